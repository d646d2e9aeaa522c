/*
 * Turns INI sections into anims the list owns and passes each group call on to them in the order
 * they were loaded, which is also the drawing order. LoadAnim appends an anim only once it has
 * loaded completely, so the updates, moves and state queries never meet a half-made one. DeleteAll
 * frees them and leaves the list ready for new loads.
 */
#include "display/AnimList.h"

#include "app/AppLog.h"
#include "app/IniFile.h"

#include <new>
#include <string>

CAnimList::~CAnimList() { DeleteAll(); }

int CAnimList::LoadAnim(const AnimServices &services, CIniFile *ini, const char *section, const int *offset)
{
    if (!ini || !section || !*section) {
        return 0;
    }
    const char *pathValue = ini->GetRelativePath(section, "filename", 0, nullptr);
    std::string path = pathValue ? pathValue : "";
    if (path.empty()) {
        // No key: not an anim section. A key without a usable value is a
        // mistake in the data and is reported.
        if (!ini->GetValue(section, "filename")) {
            return 0;
        }
        VC_LOG_ERROR(" CLocation:LoadAnim - failed to find anim path.", {"animpath", section});
        return 0;
    }
    DisplayPoint pos{ini->GetInt(section, "x", 0), ini->GetInt(section, "y", 0)};
    // The offset is added to the section's own position: x=10 with an offset of {100, 0} places
    // the anim at x 110.
    if (offset) {
        pos.x += offset[0];
        pos.y += offset[1];
    }
    // An unset loadIni counts as a failed load, because calling an empty std::function throws.
    CIniFile *animIni = services.loadIni ? services.loadIni(path.c_str(), ini->BaseDirectory().c_str()) : nullptr;
    CAppLog log;
    if (!animIni) {
        log.PrintfAt(kLogError, __FILE__, __LINE__,
                     "CAnimList: failed to load ini file\r\nRootDir = %s AnimPath = %s\r\n\r\n",
                     ini->BaseDirectory().c_str(), path.c_str());
        return 0;
    }
    CAnim *anim = new (std::nothrow) CAnim(services, pos);
    if (!anim) {
        log.Printf(kLogError, "CAnimList: failed to alloc anim %s\r\n\r\n", section);
        return 0;
    }
    // The anim is not in the list yet, so a failed load has to delete it here.
    if (!anim->Load(animIni, 1)) {
        log.PrintfAt(kLogError, __FILE__, __LINE__, "CAnimList: failed to create anim %s in this file:\r\n", section);
        log.PrintfAt(kLogError, animIni->FullPath().c_str(), 1, "<== File with error.\r\n");
        log.PrintfAt(kLogError, ini->FullPath().c_str(), ini->GetKeyLine(section, "filename"),
                     "<== Specified in this file.\r\n\r\n");
        delete anim;
        return 0;
    }
    m_anims.push_back(anim);
    return 1;
}

void CAnimList::Update()
{
    for (CAnim *anim : m_anims) {
        anim->Update();
    }
}

void CAnimList::Restart()
{
    for (CAnim *anim : m_anims) {
        anim->Restart();
    }
}

void CAnimList::MoveBy(int dx, int dy)
{
    for (CAnim *anim : m_anims) {
        anim->MoveBy(dx, dy);
    }
}

void CAnimList::Draw(void *context)
{
    for (CAnim *anim : m_anims) {
        anim->Draw(context);
    }
}

int CAnimList::AreAllFinished()
{
    bool anyOnce = false;
    for (CAnim *anim : m_anims) {
        if (anim->Loops()) {
            continue;
        }
        // Without this flag a list of looping anims alone would count as finished.
        anyOnce = true;
        if (!anim->IsFinished()) {
            return 0;
        }
    }
    return anyOnce ? 1 : 0;
}

int CAnimList::AreAllLooping() const
{
    for (CAnim *anim : m_anims) {
        if (!anim->Loops()) {
            return 0;
        }
    }
    return 1;
}

int CAnimList::HaveAllPlayedOnce()
{
    for (CAnim *anim : m_anims) {
        if (anim->Loops() ? !anim->HasPassedOnce() : !anim->IsFinished()) {
            return 0;
        }
    }
    return 1;
}

void CAnimList::DeleteAll()
{
    for (CAnim *anim : m_anims) {
        delete anim;
    }
    // The pointers must go too, or the destructor would delete the same anims again after an
    // explicit DeleteAll.
    m_anims.clear();
}
