/*
 * Plays an animation whose frames are described by an INI file. Load reads the description and
 * builds one picture per frame through the callbacks in m_services, and the anim owns these
 * pictures. m_timeline decides from the clock which frame is current: Update advances it, and Draw
 * shows that frame and starts the sound. Position and alpha are kept in the anim as well as passed
 * to the pictures, so they also hold for frames loaded later.
 */
#include "display/Anim.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/ElementFactory.h"
#include "display/PictureDX8.h"
#include "platform/Audio.h"
#include "platform/Time.h"
#include "platform/Trace.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>

namespace {

// Only the text is put into lower case, so word must already be lower case to match.
bool ContainsNoCase(const std::string &text, const char *word)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(word) != std::string::npos;
}

void TraceText(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Messages longer than 1023 characters are cut to fit the buffer.
void TraceText(const char *format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    DebugTrace(buffer);
}

} // namespace

CAnim::CAnim(AnimServices services, DisplayPoint position)
    : CDisplayElement(kElementAnim, position.x, position.y), m_services(std::move(services))
{
    m_timeline.SetFrameStart(Now());
}

CAnim::~CAnim() { FreeFrames(); }

// All timeline calls take their time from here, so they share one clock, and a caller can supply
// its own through m_services.now.
uint32_t CAnim::Now() const { return m_services.now ? m_services.now() : platform::TickCount(); }

void CAnim::FreeFrames()
{
    for (CPictureDX8 *frame : m_frames) {
        delete frame;
    }
    m_frames.clear();
}

// Returns 1 on success and 0 for a null INI or at the first frame that fails. After a failure the
// pictures already made stay in m_frames until the next Load or the destructor, but the frame
// count remains 0, so Draw shows none of them.
int CAnim::Load(CIniFile *animIni, int silent)
{
    FreeFrames();
    m_timeline.SetFrameCount(0);
    if (!animIni) {
        return 0;
    }
    bool loop = animIni->GetInt("Description", "loop", 0) != 0;
    int idleMin = animIni->GetIntN("Description", "idle", 0, 0);
    int idleMax = animIni->GetIntN("Description", "idle", 1, 0);
    int frameRate = animIni->GetInt("Description", "frameRate", 24);
    bool useAlignPt = animIni->GetInt("Description", "useAlignPt", 0) != 0;
    std::string frameName = animIni->GetString("Description", "frameName", "Frame");
    int frameCount = animIni->GetInt("Description", "frameCount", 0);
    // Fewer than two frames never loop.
    m_timeline.Configure(frameCount, frameRate, loop, idleMin, idleMax);
    // Configure needs the count from the INI, but the timeline must not offer frames that are not
    // loaded yet. The real count is set after the loop.
    m_timeline.SetFrameCount(0);

    const char *sound = animIni->GetPath("Description", "sound", 0, "nosound");
    m_sound = sound ? sound : "";
    // "nosound" is searched for anywhere in the path and in any letter case, because the value is
    // read as a path and need not be the bare word.
    m_soundPending = !m_sound.empty() && !ContainsNoCase(m_sound, "nosound") && !silent;
    m_timeline.SetSoundPlayed(false);

    std::string sheetName;
    CIniFile *sheet = nullptr;
    // Section names count from 1 while m_frames counts from 0: Frame1 becomes index 0. With a
    // count of 0 or less the loop does not run, and Load succeeds with no frames and a size of 0
    // by 0.
    for (int n = 1; n <= frameCount; ++n) {
        if (!LoadFrame(animIni, frameName + std::to_string(n), useAlignPt, &sheetName, &sheet)) {
            return 0;
        }
    }
    m_timeline.SetFrameCount(static_cast<int>(m_frames.size()));
    CacheFrameSize();
    return 1;
}

// One frame: the picture of [section] image (sheet INI, image name), placed
// by the section's x and y or, with useAlignPt, by the image's align point.
int CAnim::LoadFrame(CIniFile *animIni, const std::string &section, bool useAlignPt, std::string *sheetName,
                     CIniFile **sheet)
{
    const char *imageValue = animIni->GetStringN(section.c_str(), "image", 1, nullptr);
    std::string image = imageValue ? imageValue : "";
    const char *sheetValue = animIni->GetRelativePath(section.c_str(), "image", 0, nullptr);
    std::string sheetFile = sheetValue ? sheetValue : "";
    if (image.empty() || sheetFile.empty()) {
        return 0;
    }
    // Frames of one sheet usually follow each other: load it once for them.
    if (!*sheet || sheetFile != *sheetName) {
        *sheet = m_services.loadIni ? m_services.loadIni(sheetFile.c_str(), animIni->BaseDirectory().c_str()) : nullptr;
        *sheetName = sheetFile;
        if (!*sheet) {
            return 0;
        }
    }
    const char *fileValue = (*sheet)->GetPath("Description", "filename", 0, nullptr);
    std::string imageFile = fileValue ? fileValue : "";
    if (imageFile.empty()) {
        return 0;
    }
    DisplayRect rect;
    if (!CElementFactory::ReadImageRect(&rect, *sheet, image.c_str())) {
        TraceText("%s(%d) : error : CAnim: failed to find offset rect for %s in following file:\n",
                  animIni->FullPath().c_str(), animIni->GetKeyLine(section.c_str(), "image"), image.c_str());
        TraceText("res\\%s(1) : error : File had error listed above.\n", (*sheet)->FullPath().c_str());
        TraceText("%s(%d) : error : <= File image was specified in.\n\n", animIni->FullPath().c_str(),
                  animIni->GetKeyLine(section.c_str(), "image"));
        return 0;
    }
    DisplayPoint pos{0, 0};
    // The section's x and y are relative to the anim: x=10 with the anim at 100 gives 110. With
    // useAlignPt the picture is made at 0,0 and moved once its align point is known.
    if (!useAlignPt) {
        pos.x = animIni->GetInt(section.c_str(), "x", 0) + m_x;
        pos.y = animIni->GetInt(section.c_str(), "y", 0) + m_y;
    }
    CPictureDX8 *picture = nullptr;
    // A missing callback, a failed call and a null picture all count as failure.
    if (!m_services.createPictureFromFile ||
        !m_services.createPictureFromFile(&picture, pos, imageFile.c_str(), rect) || !picture) {
        TraceText("%s(%d) : error : CAnim: failed to create picture %s from following file:\n",
                  animIni->FullPath().c_str(), animIni->GetKeyLine(section.c_str(), "image"), image.c_str());
        TraceText("res\\%s(1) : error : File had error listed above.\n", (*sheet)->FullPath().c_str());
        return 0;
    }
    if (useAlignPt) {
        DisplayPoint align{(*sheet)->GetIntN(image.c_str(), "off", 0, 0),
                           (*sheet)->GetIntN(image.c_str(), "off", 1, 0)};
        // An offset of 0,0 counts as not given, so the picture is searched for a pixel of
        // kAlignPointColor. If there is none, the align point stays at 0,0. With the anim at
        // 200,150 and an align point of 12,30 the picture moves by 188,120.
        if (align.x == 0 && align.y == 0) {
            DisplayPoint found{0, 0};
            if (picture->FindPixelOfColor(&found, kAlignPointColor)) {
                align = found;
            }
        }
        // The align point lands on the anim's position; later moves of the
        // anim carry the frame along.
        picture->MoveBy(m_x - align.x, m_y - align.y);
    }
    if (m_alpha != 255) {
        picture->SetAlpha(m_alpha);
    }
    // From here FreeFrames is responsible for deleting the picture.
    m_frames.push_back(picture);
    return 1;
}

// Stores the size of the current frame, or 0 by 0 when there is none. It reads the timeline, so it
// has to run after the frame has changed.
void CAnim::CacheFrameSize()
{
    int frame = m_timeline.Frame();
    if (frame >= 0 && frame < static_cast<int>(m_frames.size()) && m_frames[frame]) {
        m_frameSize = {m_frames[frame]->GetWidth(), m_frames[frame]->GetHeight()};
    } else {
        m_frameSize = {0, 0};
    }
}

void CAnim::Update()
{
    if (m_timeline.Update(Now())) {
        CacheFrameSize();
    }
}

void CAnim::SetFrame(int frame) { m_timeline.SetFrame(frame, Now()); }

void CAnim::NextFrame()
{
    m_timeline.NextFrame(Now());
    CacheFrameSize();
}

int CAnim::IsFinished() { return m_timeline.IsFinished(Now()) ? 1 : 0; }

void CAnim::Restart()
{
    m_timeline.Restart(Now());
    CacheFrameSize();
}

void CAnim::Draw(void *context)
{
    int frame = m_timeline.Frame();
    // Both limits are needed: after a failed Load the frame count is 0 although m_frames may hold
    // pictures.
    if (frame < 0 || frame >= m_timeline.FrameCount() || frame >= static_cast<int>(m_frames.size())) {
        return;
    }
    if (!m_frames[frame]) {
        platform::Trace("CAnim: frame %d has no picture\n", frame);
        return;
    }
    // The sound starts with the first frame drawn, not in Load. It is marked as played even
    // without a playWav callback, so later draws do not try again.
    if (m_soundPending && !m_timeline.SoundPlayed()) {
        if (m_services.playWav) {
            m_services.playWav(m_sound.c_str(), platform::SND_FILENAME | platform::SND_NOWAIT |
                                                    platform::SND_NODEFAULT | platform::SND_ASYNC);
        }
        m_timeline.SetSoundPlayed(true);
    }
    m_frames[frame]->Draw(context);
}

// Moves by the difference, so each frame keeps its own offset from the anim: going from 100,50 to
// 120,40 shifts them all by 20,-10.
void CAnim::SetPos(int x, int y) { MoveBy(x - m_x, y - m_y); }

void CAnim::MoveBy(int dx, int dy)
{
    m_x += dx;
    m_y += dy;
    for (CPictureDX8 *frame : m_frames) {
        frame->MoveBy(dx, dy);
    }
}

void CAnim::SetAlpha(int alpha)
{
    // Kept for LoadFrame, which applies it to pictures made after this call.
    m_alpha = alpha;
    for (CPictureDX8 *frame : m_frames) {
        frame->SetAlpha(alpha);
    }
}
