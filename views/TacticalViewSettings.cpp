#include "views/TacticalViewSettings.h"

#include "app/IniFile.h"
#include "display/Display.h"

#include <cstring>

namespace {

constexpr const char *kBackdropSection = "Tactical_backs";
constexpr const char *kSetSection = "ChessSet";

} // namespace

CTacticalViewSettings &CTacticalViewSettings::operator=(const CTacticalViewSettings &other)
{
    if (this == &other)
        return *this;
    m_display = other.m_display;
    m_viewMode = other.m_viewMode;
    m_section = other.m_section;
    m_modeSection = other.m_modeSection;
    m_backdrop = other.m_backdrop;
    m_boardName = other.m_boardName;
    m_pieces = other.m_pieces;
    m_whiteOnTop = other.m_whiteOnTop;
    return *this;
}

CIniFile *CTacticalViewSettings::UserIni() const { return m_display ? m_display->GetUserIni() : nullptr; }

CIniFile *CTacticalViewSettings::AppIni() const { return m_display ? m_display->AppIni() : nullptr; }

void CTacticalViewSettings::Write(const char *key, const char *value)
{
    if (CIniFile *user = UserIni())
        user->SetValueAndSave(GetSection(), key, value);
}

void CTacticalViewSettings::ShareViewMode(const char *section)
{
    m_modeSection = section ? section : "";
    m_viewMode = kNotRead;
}

void CTacticalViewSettings::SetSection(const char *section)
{
    m_section = section ? section : "Tactical";
    m_backdrop.clear();
    m_boardName.clear();
    m_pieces.clear();
    m_whiteOnTop = -1;
    m_viewMode = kNotRead;
}

const char *CTacticalViewSettings::ModeName(int mode)
{
    switch (mode) {
    case k3d: return "3d";
    case k2d: return "2d";
    default: return "pers";
    }
}

int CTacticalViewSettings::GetViewMode()
{
    if (m_viewMode != kNotRead)
        return m_viewMode;
    CIniFile *user = UserIni();
    // A shared board kind not chosen yet: the view's own older choice.
    const char *text = user && !m_modeSection.empty() ? user->GetStringN(m_modeSection.c_str(), "ViewMode", 0, "") : "";
    if (!text || !*text)
        text = user ? user->GetStringN(GetSection(), "ViewMode", 0, "pers") : "pers";
    std::string name = text ? text : "";
    if (name == "3d")
        m_viewMode = k3d;
    else if (name == "2d")
        m_viewMode = k2d;
    else if (name == "pers")
        m_viewMode = kPerspective;
    else {
        m_viewMode = k2d;
        SaveViewMode();
    }
    return m_viewMode;
}

void CTacticalViewSettings::SetViewMode(int mode)
{
    m_viewMode = mode;
    m_backdrop.clear();
    m_boardName.clear();
    m_pieces.clear();
    SaveViewMode();
}

void CTacticalViewSettings::SaveViewMode()
{
    const char *name = ModeName(GetViewMode());
    if (CIniFile *user = UserIni(); user && !m_modeSection.empty())
        user->SetValueAndSave(m_modeSection.c_str(), "ViewMode", name);
    else
        Write("ViewMode", name);
}

int CTacticalViewSettings::GetWhiteOnTop()
{
    if (m_whiteOnTop >= 0)
        return m_whiteOnTop;
    CIniFile *user = UserIni();
    int value = user ? user->GetInt(GetSection(), "WhiteOnTop", -1) : -1;
    if (value >= 0)
        return m_whiteOnTop = value;
    m_whiteOnTop = 0;
    SaveWhiteOnTop();
    return m_whiteOnTop;
}

void CTacticalViewSettings::SetWhiteOnTopFlag(int flag)
{
    m_whiteOnTop = flag ? 1 : 0;
    SaveWhiteOnTop();
}

void CTacticalViewSettings::SaveWhiteOnTop() { Write("WhiteOnTop", std::to_string(m_whiteOnTop).c_str()); }

const char *CTacticalViewSettings::BackdropListKey()
{
    static const char *const keys[] = {"3d_backs", "2d_backs", "pers_backs"};
    return keys[GetViewMode()];
}

const char *CTacticalViewSettings::BoardListKey()
{
    static const char *const keys[] = {"board_3d", "board_2d", "board_pers"};
    return keys[GetViewMode()];
}

const char *CTacticalViewSettings::PiecesListKey()
{
    static const char *const keys[] = {"pieces_3d", "pieces_2d", "pieces_pers"};
    return keys[GetViewMode()];
}

const char *CTacticalViewSettings::ReadChoice(std::string *field, int which, const char *section,
                                              const char *catalogueKey)
{
    if (!field->empty())
        return field->c_str();
    const char *modeKey = ModeName(GetViewMode());
    if (CIniFile *user = UserIni()) {
        const char *value = user->GetStringN(GetSection(), modeKey, which, "");
        *field = value ? value : "";
    }
    if (field->empty()) {
        if (CIniFile *app = AppIni()) {
            const char *value = app->GetStringN(section, catalogueKey, 0, "");
            *field = value ? value : "";
        }
    }
    return field->c_str();
}

const char *CTacticalViewSettings::GetBackdrop()
{
    return ReadChoice(&m_backdrop, 0, kBackdropSection, BackdropListKey());
}

const char *CTacticalViewSettings::GetPieces() { return ReadChoice(&m_pieces, 1, kSetSection, PiecesListKey()); }

const char *CTacticalViewSettings::GetBoardName() { return ReadChoice(&m_boardName, 2, kSetSection, BoardListKey()); }

void CTacticalViewSettings::SetBackdrop(const char *name)
{
    if (name)
        m_backdrop = name;
    SaveSetChoice();
}

void CTacticalViewSettings::SetBoard(const char *name)
{
    if (name)
        m_boardName = name;
    SaveSetChoice();
}

void CTacticalViewSettings::SetPieces(const char *name)
{
    if (name)
        m_pieces = name;
    SaveSetChoice();
}

void CTacticalViewSettings::SaveSetChoice()
{
    // Backdrop, pieces, board: the order the value has always had.
    std::string value = std::string(GetBackdrop()) + "," + GetPieces() + "," + GetBoardName();
    Write(ModeName(GetViewMode()), value.c_str());
}

void CTacticalViewSettings::Cycle(std::string *field, const char *current, const char *section,
                                  const char *catalogueKey, int forward)
{
    CIniFile *app = AppIni();
    int n = app ? app->CountValues(section, catalogueKey) : 0;
    int i = -1;
    for (int k = 0; k < n; ++k) {
        const char *value = app->GetStringN(section, catalogueKey, k, "");
        if (value && std::strcmp(value, current) == 0) {
            i = k;
            break;
        }
    }
    i += forward ? 1 : -1;
    if (i < 0)
        i = n - 1;
    if (i > n - 1)
        i = 0;
    const char *value = n > 0 ? app->GetStringN(section, catalogueKey, i, "") : "";
    std::string chosen = value ? value : "";
    // The other two are read before the field changes, so that an empty
    // choice is stored as empty rather than read again.
    std::string backdrop = field == &m_backdrop ? chosen : std::string(GetBackdrop());
    std::string pieces = field == &m_pieces ? chosen : std::string(GetPieces());
    std::string board = field == &m_boardName ? chosen : std::string(GetBoardName());
    *field = chosen;
    Write(ModeName(GetViewMode()), (backdrop + "," + pieces + "," + board).c_str());
}

void CTacticalViewSettings::CycleBackdrop(int forward)
{
    std::string current = GetBackdrop();
    Cycle(&m_backdrop, current.c_str(), kBackdropSection, BackdropListKey(), forward);
}

bool CTacticalViewSettings::IsCatalogueBackdrop(const char *name)
{
    CIniFile *app = AppIni();
    const int n = app && name ? app->CountValues(kBackdropSection, BackdropListKey()) : 0;
    for (int k = 0; k < n; ++k) {
        const char *value = app->GetStringN(kBackdropSection, BackdropListKey(), k, "");
        if (value && std::strcmp(value, name) == 0)
            return true;
    }
    return false;
}

void CTacticalViewSettings::CycleBoard(int forward)
{
    std::string current = GetBoardName();
    Cycle(&m_boardName, current.c_str(), kSetSection, BoardListKey(), forward);
}

void CTacticalViewSettings::CyclePieces(int forward)
{
    std::string current = GetPieces();
    Cycle(&m_pieces, current.c_str(), kSetSection, PiecesListKey(), forward);
}

const char *CTacticalViewSettings::GetBackdropPath()
{
    m_pathBuffer = std::string("Tactical\\Backgrounds\\") + GetBackdrop();
    if (GetViewMode() == kPerspective && GetWhiteOnTop() == 1)
        m_pathBuffer += "_r";
    m_pathBuffer += ".txt";
    return m_pathBuffer.c_str();
}

const char *CTacticalViewSettings::GetSetDir()
{
    static const char *const keys[] = {"dir_3d", "dir_2d", "dir_pers"};
    CIniFile *app = AppIni();
    const char *value = app ? app->GetStringN(kSetSection, keys[GetViewMode()], 0, "") : "";
    m_pathBuffer = value ? value : "";
    return m_pathBuffer.c_str();
}

const char *CTacticalViewSettings::GetBoardIniPath()
{
    std::string dir = GetSetDir();
    std::string base = m_display ? m_display->AppBaseDirectory() : std::string("res");
    m_pathBuffer = base + "\\" + dir + "\\" + GetBoardName() + "\\board.ini";
    return m_pathBuffer.c_str();
}

const char *CTacticalViewSettings::GetPiecesIniPath()
{
    std::string dir = GetSetDir();
    std::string base = m_display ? m_display->AppBaseDirectory() : std::string("res");
    m_pathBuffer = base + "\\" + dir + "\\" + GetPieces() + "\\pieces.ini";
    return m_pathBuffer.c_str();
}
