/*
 * Runs the adventure chooser. The constructor prepares the chapter buttons, the name field and the
 * music; ReceiveEvent and OnChar then turn clicks and keys into messages posted to the parent, or
 * open one of two child dialogs. Those dialogs report back through ReceiveEvent, which deletes
 * them. The static functions work from the INI files alone and need no screen. The scores maker
 * has to be installed before a screen is built, because the constructor decides then whether its
 * button is enabled.
 */
#include "views/screens/ChooseScreen.h"

#include "app/FileSet.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "platform/Messages.h"
#include "ui/RootPane.h"
#include "ui/controls/Button.h"
#include "ui/controls/EditPane.h"
#include "views/GameSetup.h"
#include "views/dialogs/FileDlg.h"

namespace {

CChooseScreen::ScoresMaker g_scoresMaker = nullptr;
constexpr const char *kDefaultName = "Player";
// ReceiveEvent puts the back button back on this layer whenever it finds it on another.
constexpr int kBackLayer = 9992;

} // namespace

void CChooseScreen::SetScoresMaker(ScoresMaker maker) { g_scoresMaker = maker; }

bool CChooseScreen::HasChapter(int chapter) const
{
    CIniFile *app = m_display ? m_display->AppIni() : nullptr;
    const char *script = app ? app->GetString("Chapters", std::to_string(chapter).c_str(), "") : "";
    return script && *script;
}

// HasChapter comes first, so the sandbox opens no chapter that lacks a script. Chapter 1 needs no
// user INI at all.
bool CChooseScreen::IsChapterOpen(int chapter) const
{
    if (!HasChapter(chapter))
        return false;
    CIniFile *user = m_display ? m_display->GetUserIni() : nullptr;
    const std::string key = std::to_string(chapter);
    return chapter == 1 || (user && (user->GetInt("LandEnabled", key.c_str(), 0) != 0 ||
                                     user->GetInt("LandCompleted", key.c_str(), 0) != 0 ||
                                     user->GetInt("TestFeatures", "Sandbox", 0) != 0));
}

// Scans the script line by line instead of loading it as an INI file. For chapter 2, a [Scenario]
// section with Name="The Frostpeak Passes" gives "II. The Frostpeak Passes". Every failure gives
// an empty string, which tells the constructor to keep the layout's caption.
std::string CChooseScreen::ChapterCaption(CDisplay *display, int chapter)
{
    static const char *const kRoman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII"};
    CIniFile *app = display ? display->AppIni() : nullptr;
    const char *script = app ? app->GetString("Chapters", std::to_string(chapter).c_str(), "") : "";
    // The range check also guards the index into kRoman, which has one entry for each of the
    // kChapters chapters.
    if (chapter < 1 || chapter > kChapters || !script || !*script || !display->FileSet())
        return {};
    // The script as the adventure reads it (loose in res\ or in an archive):
    // the Name= of its [Scenario], the section that opens it.
    CMemTextFile file(display->FileSet());
    if (!file.Open((display->AppBaseDirectory() + "\\" + script).c_str()))
        return {};
    char buffer[CStream::kLineBuffer];
    bool inScenario = false;
    while (const char *line = file.ReadLine(buffer)) {
        std::string text = line;
        // The line end and trailing blanks go first, so that a closing quote is the last character
        // when it is tested below.
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
        if (!text.empty() && text[0] == '[') {
            // The next heading after [Scenario] ends the search, so a Name= of another section is
            // never taken.
            if (inScenario)
                break;
            inScenario = text.rfind("[Scenario]", 0) == 0;
            continue;
        }
        // The key must start the line and match in case; an indented "Name=" is passed over.
        if (!inScenario || text.rfind("Name=", 0) != 0)
            continue;
        // 5 is the length of "Name=". The size test below keeps a lone quote mark from counting as
        // both the opening and the closing one. The first Name= decides, even when it is empty.
        std::string name = text.substr(5);
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        return name.empty() ? std::string() : std::string(kRoman[chapter - 1]) + ". " + name;
    }
    return {};
}

// Stops at the first chapter that has a script and is not completed. With 1 and 2 completed it
// returns 3 if that one is enabled, and otherwise 0 without looking at 4. Unlike IsChapterOpen it
// takes no account of the sandbox.
int CChooseScreen::NextLand(CDisplay *display)
{
    CIniFile *app = display ? display->AppIni() : nullptr;
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    for (int chapter = 1; chapter <= kChapters; ++chapter) {
        const std::string key = std::to_string(chapter);
        const char *script = app ? app->GetString("Chapters", key.c_str(), "") : "";
        if (!script || !*script)
            continue;
        if (user && user->GetInt("LandCompleted", key.c_str(), 0) != 0)
            continue;
        const bool open = chapter == 1 || (user && user->GetInt("LandEnabled", key.c_str(), 0) != 0);
        return open ? chapter : 0;
    }
    return 0;
}

// The outer quotes come off before unescaping, so a quote mark belonging to the name itself is not
// mistaken for one of them. A stored pair of quotes with nothing between them ends as "Player".
std::string CChooseScreen::ReadPlayerName(CIniFile *user)
{
    std::string name = user ? user->GetString("User", "Name", kDefaultName) : kDefaultName;
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    name = CGameSetup::Unescape(name);
    return name.empty() ? kDefaultName : name;
}

void CChooseScreen::WritePlayerName(CIniFile *user, const std::string &name)
{
    // Escaping comes before quoting, the reverse of the order in ReadPlayerName; the two must
    // change together.
    if (user)
        user->SetValue("User", "Name", ("\"" + CGameSetup::Escape(name, true) + "\"").c_str());
}

CChooseScreen::CChooseScreen(CDisplay *display, CPane *parent, const char *section, int id)
    : CDialog(display, parent, section, id, nullptr, nullptr)
{
    for (int chapter = 0; chapter < kChapters; ++chapter) {
        auto *button = GetControlAs<CButton>(kFirstChapterButton + chapter);
        if (!button)
            continue;
        button->SetNotifyHover(1);
        // Button ids and the loop count from 0 but chapters from 1: button 5702 is chapter 1 and
        // 5709 is chapter 8.
        const int n = chapter + 1;
        if (const std::string caption = ChapterCaption(n); !caption.empty())
            button->SetCaption(caption.c_str());
        // A chapter this version of the game does not have, or one whose
        // land before it is not won yet, stays in sight, disabled.
        if (!IsChapterOpen(n)) {
            button->SetState(CButton::kDisabled, 1);
            button->SetCaptionOpacity(120);
            button->ApplyAlpha(button->Opacity());
            // A chapter 1 that exists is always open, so the chapter named in this text is never
            // 0.
            const std::string why = HasChapter(n) ? "Complete chapter " + std::to_string(n - 1) + " to open this land"
                                                  : std::string("This land is not in this version of the game");
            button->SetTooltip(why.c_str(), "TooltipFrame");
        }
    }
    if (auto *scores = GetControlAs<CButton>(kScoresButton); scores && !g_scoresMaker)
        scores->SetState(CButton::kDisabled, 1);
    CIniFile *user = display ? display->GetUserIni() : nullptr;
    if (auto *name = GetControlAs<CEditPane>(kNameId)) {
        name->SetText(ReadPlayerName(user).c_str());
        name->MoveCaretToEnd();
    }
    if (Root())
        Root()->Activate(this);
    SetLayer(1);
    SetFadeStep(255);
    SetAlpha(255);
    if (display && LoadChooserMusic(&m_music))
        display->CreateMP3(&m_music);
}

// An emptied name field leaves the stored name as it was. The child dialogs are deleted here,
// while the screen they have as parent still exists.
CChooseScreen::~CChooseScreen()
{
    CIniFile *user = m_display ? m_display->GetUserIni() : nullptr;
    if (auto *name = GetControlAs<CEditPane>(kNameId); name && !name->GetText().empty())
        WritePlayerName(user, name->GetText());
    if (user)
        user->Save();
    DeleteLoadDialog();
    DeleteScoresDialog();
    if (m_display)
        m_display->DeleteMP3(&m_music);
}

// The Music entry is a list: the file, the volume (-100 if absent) and the loop value. On failure
// the track is left unchanged and 0 tells the constructor to start nothing.
int CChooseScreen::LoadChooserMusic(MusicTrack *track)
{
    CIniFile *app = m_display ? m_display->AppIni() : nullptr;
    const std::string named = app ? app->GetStringN("AdventureChooserMusic", "Music", 0, "") : "";
    if (!track || named.empty())
        return 0;
    const char *path = app->GetPath("AdventureChooserMusic", "Music", 0, nullptr);
    track->file = path ? path : named;
    track->volume = app->GetIntN("AdventureChooserMusic", "Music", 1, -100);
    track->loop = app->GetIntN("AdventureChooserMusic", "Music", 2, 0);
    track->hold = -1;
    track->fadeDown = track->quiet = track->fadeUp = 0;
    track->player = nullptr;
    return 1;
}

void CChooseScreen::DeleteLoadDialog() { m_fileDialog.reset(); }

void CChooseScreen::DeleteScoresDialog() { m_scoresDialog.reset(); }

// The chooser hides only once a dialog has been made, so a failure leaves it in view. ReceiveEvent
// shows it again when the dialog reports back.
int CChooseScreen::ShowScores()
{
    DeleteScoresDialog();
    CDialog *scores = g_scoresMaker ? g_scoresMaker(m_display, this, kScoresDialogId) : nullptr;
    if (!scores)
        return 0;
    m_scoresDialog.reset(scores);
    Show(0);
    return 1;
}

int CChooseScreen::ShowLoadDialog()
{
    DeleteLoadDialog();
    if (!m_display)
        return 0;
    // The local pointer owns the dialog until the end, so the early return below also destroys it.
    // The raw pointer taken later stays valid after the move into m_fileDialog, which passes on
    // ownership but not the object.
    auto made = MakePane<CFileDlg>(m_display, this);
    if (!made->Create(m_display->AppIni(), kLoadDialogId, "FileDlg", CFileDlg::kOpen))
        return 0;
    CFileDlg *dialog = made.get();
    char folder[261] = "";
    m_display->GetLastFileFolder(folder, sizeof folder, 1);
    // The file dialog's own caption speaks of games; here it is an adventure.
    if (const char *caption = CDisplay::GetString(IDS_CAPTION_LOADADVENTURE); caption && *caption)
        dialog->SetCaption(caption);
    dialog->SetShowFolders(0);
    dialog->SetShowExtensions(0);
    dialog->SetExtension(".vcg");
    dialog->CentreOnScreen();
    // The star follows the folder text directly, so any separator has to come from the folder
    // itself. If no folder was written, the pattern is just "*".
    dialog->FillList((std::string(folder) + "*").c_str());
    if (Root())
        Root()->SetPaneLayer(dialog, kLayerFrontWindow);
    m_display->AddPane(dialog);
    if (Root())
        Root()->Activate(dialog);
    m_fileDialog = std::move(made);
    return 1;
}

int CChooseScreen::OnChar(int character, intptr_t lParam)
{
    switch (character) {
    case platform::VK_ESCAPE: PostToParent(UM_MSGBOX_CLOSED, m_id, 0); return 1;
    // Enter counts as handled even when no chapter starts. The sandbox goes to chapter 9 without
    // asking whether chapter 2 is open.
    case '\r': {
        CIniFile *user = m_display ? m_display->GetUserIni() : nullptr;
        const int sandbox = user && user->GetInt("TestFeatures", "Sandbox", 0) != 0;
        if (sandbox || IsChapterOpen(2)) // (nor does a game without chapter 2, or before it is open)
            PostToParent(UM_COMMAND, m_id, sandbox ? kSandboxChapter : 2);
        return 1;
    }
    default: return CDialog::OnChar(character, lParam);
    }
}

int CChooseScreen::ReceiveEvent(const PaneEvent &event)
{
    if (CPane *back = GetControl(kBackButton); back && back->Layer() != kBackLayer)
        back->SetLayer(kBackLayer);
    // Keys go to the back button (Space presses it), except while a name is
    // typed: a blank in a name is no "back".
    if ((event.message == WM_KEYDOWN || event.message == WM_KEYUP) &&
        !(Root() && Root()->FocusPane() == GetControl(kNameId))) {
        // A key the back button does not take goes on to the ordinary handling below.
        if (CPane *back = GetControl(kBackButton); back && back->ReceiveEvent(event))
            return 1;
    }
    if (event.message == UM_COMMAND) {
        const int sender = int(event.wParam);
        if (sender == kLoadDialogId) {
            if (event.lParam == IDOK) {
                // The path is copied before the dialog that holds it is deleted.
                m_savedGamePath = m_fileDialog ? m_fileDialog->ChosenPath() : std::string();
                DeleteLoadDialog();
                // An empty path is treated like one ending in a separator: the dialog closes, but
                // the parent is told nothing. A path ending in a file name posts 0, and the parent
                // can then read SavedGamePath.
                const char last = m_savedGamePath.empty() ? '\\' : m_savedGamePath.back();
                if (last != '\\' && last != '/')
                    PostToParent(UM_COMMAND, m_id, 0);
            } else if (event.lParam == IDCANCEL) {
                DeleteLoadDialog();
            }
            return 0;
        }
        if (sender == kScoresDialogId) {
            // Any notice from the scores dialog counts as its end, whatever its lParam.
            Show(1);
            DeleteScoresDialog();
            return 0;
        }
        if (event.lParam == CButton::kClickedNotice) {
            if (sender == kScoresButton) {
                ShowScores();
                return 0;
            }
            if (sender == kLoadButton) {
                ShowLoadDialog();
                return 0;
            }
            if (sender >= kFirstChapterButton && sender < kFirstChapterButton + kChapters) {
                // Button 5704 gives 5704 - 5701 = 3. IsChapterOpen is not asked again here; the
                // constructor has disabled the buttons of closed chapters.
                PostToParent(UM_COMMAND, m_id, sender - (kFirstChapterButton - 1));
                return 0;
            }
            if (sender == kBackButton) {
                PostToParent(UM_MSGBOX_CLOSED, m_id, 0);
                return 0;
            }
        }
    }
    return CDialog::ReceiveEvent(event);
}
