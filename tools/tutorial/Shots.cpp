/*
 * Turns lesson scripts into PNG contact sheets by playing them on the real display under a
 * simulated clock. ShotsCommand opens one ShotDisplay for the whole run, lets ScriptExplorer find
 * a path to the end of each lesson and hands that path to PlayLesson. PlayLesson feeds the actions
 * to the tutorial view and grabs frames, which Shrink and Sheet reduce and tile before they are
 * saved. The clock moves only inside ShotDisplay::Run, so an action needs a Run after it before
 * its effect can be grabbed.
 */
#include "tools/tutorial/Shots.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "board/BoardEvent.h"
#include "coaching/TutorialList.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/Image.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"
#include "tools/tutorial/ScriptExplorer.h"
#include "training/SinglePlayerTutorialView.h"
#include "training/TutorialControl.h"
#include "ui/DlgTextPane.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int kMaxShotsPerLesson = 12;
constexpr int kSheetColumns = 3;
constexpr int kIndexColumns = 6;

// A display on a real window over a scratch copy of the game's data.
class ShotDisplay {
public:
    bool Open(const fs::path &res, std::string *error)
    {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // string that already ends in them.
        std::string tmpl = (fs::temp_directory_path() / "tutorialshotsXXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            *error = "cannot make a scratch folder";
            return false;
        }
        // Set only once the folder exists; the destructor removes root_ when it is not empty, so a
        // failed mkdtemp leaves it nothing to delete.
        root_ = tmpl;
        fs::create_directories(root_ / "res");
        // The data is linked, not copied. User.ini is left out because the stream below would
        // otherwise write through the link into the caller's own settings.
        for (const fs::directory_entry &entry : fs::directory_iterator(res))
            if (entry.path().filename() != "CMakeLists.txt" && entry.path().filename() != "User.ini")
                fs::create_symlink(fs::absolute(entry.path()), root_ / "res" / entry.path().filename());
        std::ofstream(root_ / "res" / "User.ini") << "[3dSettings]\nmultisample=0\n32bit_color=1\n"
                                                     "[Settings]\nMusic=0\nSound=0\n";
        CAppLog::SetLogFileName((root_ / "log.txt").string());
        platform::SetFontFolders({(fs::absolute(res) / "Fonts").string()});
        window_ = std::make_unique<platform::Window>(pump_);
        if (!window_->Create("tutorial shots", 1024, 768, true, [](const platform::WindowMessage &) { return 0; })) {
            *error = "no window: " + window_->LastError();
            return false;
        }
        display_ = std::make_unique<CDisplay>();
        RootPaneServices services;
        // The panes read now_ instead of the system clock. The lambda holds this, so the object
        // has to stay at one address while the display lives.
        services.tickCount = [this] { return now_; };
        display_->SetRootPaneFactory(CRootPane::Factory(services));
        if (display_->Init(window_.get(), "VornalChess.ini", (root_ / "res").c_str(), "shots", "1") != 0) {
            *error = "the display did not start (see " + (root_ / "log.txt").string() + ")";
            return false;
        }
        display_->LoadStringTable((root_ / "res").c_str());
        return true;
    }
    // Goes in reverse order of Open: the display was given a pointer to the window, so it is
    // destroyed first. The log name is changed before its folder goes. remove_all deletes the
    // links themselves and does not follow them into the game's data.
    ~ShotDisplay()
    {
        display_.reset();
        window_.reset();
        CAppLog::SetLogFileName("");
        if (!root_.empty())
            fs::remove_all(root_);
    }

    CDisplay *Display() { return display_.get(); }
    // Time passes a frame at a time: ticks, deliveries and drawing.
    void Run(int ms)
    {
        // Steps are 20 ms and a remainder counts as a whole step: Run(400) draws 20 frames,
        // Run(50) draws 3 and moves the clock by 60.
        for (int passed = 0; passed < ms; passed += 20) {
            now_ += 20;
            PaneEvent tick{WM_TIMER, intptr_t(now_), 0};
            display_->ReceiveEvent(&tick);
            Pump();
            display_->Render();
        }
    }
    void Pump()
    {
        // The cap of 100 ends the loop even if handling one event keeps queueing another; what is
        // left waits for the next frame.
        for (int i = 0; i < 100 && display_->Queue().Size(); ++i)
            display_->Queue().Dispatch();
    }
    bool Grab(platform::Image *out)
    {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!display_->Device()->Device()->ReadBackBuffer(rgba, &w, &h))
            return false;
        *out = platform::Image(w, h);
        // Packs four bytes per pixel into one 0xAARRGGBB value and forces the alpha to opaque:
        // bytes 0x10, 0x20, 0x30 become 0xFF102030 whatever the fourth byte holds.
        for (size_t i = 0; i < out->pixels.size(); ++i)
            out->pixels[i] =
                0xFF000000u | uint32_t(rgba[i * 4]) << 16 | uint32_t(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
        return true;
    }

private:
    fs::path root_;
    platform::MessagePump pump_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<CDisplay> display_;
    uint32_t now_ = 1000;
};

// A smaller copy, each pixel the average of a block.
platform::Image Shrink(const platform::Image &in, int factor)
{
    // Integer division drops the columns and rows that do not fill a block. A 1024x768 frame
    // becomes 512x384 with factor 2 and 256x192 with factor 4.
    platform::Image out(in.width / factor, in.height / factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            uint32_t r = 0, g = 0, b = 0;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    uint32_t p = in.At(x * factor + dx, y * factor + dy);
                    r += p >> 16 & 0xFF, g += p >> 8 & 0xFF, b += p & 0xFF;
                }
            // Channels are summed separately and the average rounds down: reds of 10, 20, 30 and
            // 41 give 101 / 4 = 25.
            const uint32_t n = uint32_t(factor * factor);
            out.At(x, y) = 0xFF000000u | (r / n) << 16 | (g / n) << 8 | (b / n);
        }
    return out;
}

// Thumbnails in rows, with a gap between them.
platform::Image Sheet(const std::vector<platform::Image> &thumbs, int columns)
{
    constexpr int kGap = 8;
    if (thumbs.empty())
        return {};
    const int w = thumbs[0].width, h = thumbs[0].height;
    // Rounds up, so a part-filled last row still gets its space: 7 thumbs in 3 columns give (7 +
    // 2) / 3 = 3 rows.
    const int rows = (int(thumbs.size()) + columns - 1) / columns;
    // Fewer thumbs than columns make a narrower sheet, not one with blank columns.
    const int cols = std::min(columns, int(thumbs.size()));
    platform::Image sheet(cols * (w + kGap) + kGap, rows * (h + kGap) + kGap, 0xFF202020);
    // The cell size comes from the first thumb, so the thumbs should share one size. With 512x384
    // thumbs in 3 columns, index 4 is column 1, row 1 and lands at x = 8 + 520 = 528, y = 8 + 392
    // = 400.
    for (size_t i = 0; i < thumbs.size(); ++i)
        platform::BlitImage(thumbs[i], 0, 0, w, h, sheet, kGap + int(i) % columns * (w + kGap),
                            kGap + int(i) / columns * (h + kGap));
    return sheet;
}

std::string ReadText(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lesson's file names relative to the tutorial folder: the list's, then
// the trials of the adventure.
std::vector<std::string> Lessons(const fs::path &tutorials)
{
    std::vector<std::string> files;
    CIniFile list;
    list.LoadText(nullptr, ReadText(tutorials / "Tutorials.ini"), "Tutorials.ini", "", 1);
    for (const TutorialListEntry &entry : ReadTutorialList(list))
        files.push_back(entry.file);
    if (fs::is_directory(tutorials / "Adventure")) {
        std::vector<std::string> trials;
        for (const fs::directory_entry &entry : fs::directory_iterator(tutorials / "Adventure"))
            if (entry.path().extension() == ".txt")
                trials.push_back("Adventure\\" + entry.path().filename().string());
        // Directory iteration has no defined order; sorting keeps the order of the lessons the
        // same from run to run.
        std::sort(trials.begin(), trials.end());
        files.insert(files.end(), trials.begin(), trials.end());
    }
    return files;
}

// A question (two answers or more, or question lines) or a task (a move or
// a click to make): the screens worth reviewing.
bool AsksSomething(CSinglePlayerTutorialView *view)
{
    CTutorialControl *panel = view->Panel();
    if (!panel)
        return false;
    return panel->AnswerButton(1) || !panel->QuestionButtons().empty() || view->Interpreter().ExpectsMoves() ||
           view->Interpreter().ClickPending();
}

// Plays the lesson along a shortest way to its end, grabbing its first
// screen and every question and task.
std::vector<platform::Image> PlayLesson(ShotDisplay &shots, const std::string &file,
                                        const std::vector<TutorialAction> &path)
{
    std::vector<platform::Image> grabbed;
    CPane *made = CSinglePlayerTutorialView::Make(shots.Display(), nullptr);
    auto *view = dynamic_cast<CSinglePlayerTutorialView *>(made);
    if (!view)
        return grabbed;
    view->StartTutorial(file);
    // Frames past the limit and failed reads are skipped without stopping the lesson, so the
    // result may be empty.
    auto grab = [&] {
        platform::Image frame;
        if (int(grabbed.size()) < kMaxShotsPerLesson && shots.Grab(&frame))
            grabbed.push_back(frame);
    };
    shots.Run(400);
    grab();
    // The opening screen is already grabbed, so its text counts as seen and is not grabbed again
    // if it is itself a question.
    std::string lastQuestion = view->Panel() ? view->Panel()->TextPane()->FullText() : "";
    for (const TutorialAction &action : path) {
        if (!view->Panel())
            break;
        // Checked before the action is sent, while the question is still on screen. Comparing the
        // text avoids a second picture when an action leaves the same question standing.
        const std::string text = view->Panel()->TextPane()->FullText();
        if (AsksSomething(view) && text != lastQuestion) {
            lastQuestion = text;
            grab();
        }
        switch (action.kind) {
        case TutorialAction::kButton: view->ReceiveEvent({UM_COMMAND, CTutorialControl::kSenderId, action.a}); break;
        case TutorialAction::kMove:
            // Squares are single indexes from 0 to 63, split into two coordinates by eight: 28
            // gives 3 and 4.
            view->OnBoardInput(
                BoardEvent::Move(kBoardPieceDropped, action.a / 8, action.a % 8, action.b / 8, action.b % 8).Pack());
            break;
        case TutorialAction::kClick:
            view->OnBoardInput(BoardEvent::Square(kBoardSquareReleased, action.a / 8, action.a % 8).Pack());
            break;
        // Two frames more than the script's wait, so that it has run out: time:1000 runs 1040 ms.
        case TutorialAction::kTime: shots.Run(action.a + 40); break;
        case TutorialAction::kSlideEnd: shots.Run(1500); break;
        // StartTutorial above has already done this step.
        case TutorialAction::kStart: break;
        }
        // Lets the view react and redraw before the next round reads its text.
        shots.Run(300);
    }
    // The display must let go of the view before it is deleted, since the frames run afterwards go
    // on ticking and drawing its panes.
    shots.Display()->RemovePane(view);
    delete view;
    shots.Run(40);
    return grabbed;
}

} // namespace

int ShotsCommand(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tutorial shots RESFOLDER OUTFOLDER [LESSON...]\n");
        return 2;
    }
    // The command word is already stripped, so argv[0] is RESFOLDER.
    const fs::path res = argv[0], out = argv[1];
    std::vector<std::string> lessons;
    for (int i = 2; i < argc; ++i)
        lessons.push_back(argv[i]);
    if (lessons.empty())
        lessons = Lessons(res / "Tutorials");
    fs::create_directories(out);

    ShotDisplay shots;
    std::string error;
    if (!shots.Open(res, &error)) {
        std::fprintf(stderr, "tutorial shots: %s\n", error.c_str());
        return 2;
    }
    int status = 0;
    std::vector<platform::Image> firstScreens;
    for (const std::string &lesson : lessons) {
        std::string onDisk = lesson;
        // Lesson names may use backslashes, which are not separators on this platform. Only the
        // disk path is converted; the view gets the name as listed.
        std::replace(onDisk.begin(), onDisk.end(), '\\', '/');
        auto script = std::make_shared<TutorialScript>(ReadText(res / "Tutorials" / onDisk));
        ExploreReport report = ScriptExplorer(script).Explore();
        // An empty path still yields the first screen.
        std::vector<platform::Image> frames = PlayLesson(shots, lesson, report.pathToEnd);
        // One failed lesson marks the exit status and the others are still played.
        if (frames.empty()) {
            std::fprintf(stderr, "%s: no screen could be grabbed\n", lesson.c_str());
            status = 1;
            continue;
        }
        std::vector<platform::Image> thumbs;
        for (const platform::Image &frame : frames)
            thumbs.push_back(Shrink(frame, 2));
        firstScreens.push_back(Shrink(frames.front(), 4));
        // The sheet takes the bare file name: Adventure\Trial.txt is saved as Trial.png directly
        // in the output folder.
        std::string name = fs::path(onDisk).stem().string();
        const fs::path sheet = out / (name + ".png");
        if (!platform::SavePng(Sheet(thumbs, kSheetColumns), sheet.string()))
            status = 1;
        std::printf("%s: %zu screens -> %s\n", lesson.c_str(), frames.size(), sheet.c_str());
    }
    if (!firstScreens.empty() && !platform::SavePng(Sheet(firstScreens, kIndexColumns), (out / "index.png").string()))
        status = 1;
    return status;
}
