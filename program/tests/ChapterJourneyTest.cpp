// Every chapter's journey, from its data: the [Journey] section of its proof
// file (program/tests/chapters/ChapterN.ini; CHAPTER_JOURNEY names it,
// one ctest chapterN.journey each). In the game as it runs, on the test
// clock: the chapter started from the chooser (the land before it won),
// its opening story taken, a walk to its first place and that place's
// challenge passed as a player passes it, the adventure saved, left and
// loaded from the chooser where it was left; then the road to its end made
// (the steps of `prepare`, as `advtool play` takes them: every challenge
// but the boss won), the retinue fit for the boss given, saved and loaded
// again, and the boss beaten: the chapter is completed, [LandCompleted] N
// and the next land enabled in User.ini, and the closing screen shows.
//
//   [Journey]
//   first=Greenwood                   ; a neighbour of the start
//   challenge=Poachers                ; passed there: a problem by the
//   standin=h7h5,g7g6,e8d8            ;   moves of its section, a game by
//   moves=g2g4,g4h5,h5g6,g6f7         ;   these moves against these replies
//   retinue=PPPP                      ; what the player holds then
//   prepare=enter A accept finish 1 ...   ; to the place beside the boss
//   boss=Warden
//   boss_retinue=PPPPPPPNNBBRRQ
//   boss_standin=a7a6,a6a5,b7b6
//   boss_moves=e2e4,f1c4,d1h5,h5f7

#include "program/tests/JourneyFixture.h"
#include "ui/DlgTextPane.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <sstream>

using journey::AdventureJourney;
namespace fs = std::filesystem;

namespace {

using Ini = std::map<std::string, std::map<std::string, std::string>>;

// The proof file: sections of keys, comments and blank lines left out.
Ini ReadProof(const fs::path &path)
{
    Ini ini;
    std::ifstream in(path);
    std::string line, section;
    while (std::getline(in, line)) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        const size_t text = line.find_first_not_of(" \t");
        if (text == std::string::npos || line[text] == ';')
            continue;
        if (line[text] == '[') {
            section = line.substr(text + 1, line.find(']') - text - 1);
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = line.substr(text, equals - text), value = line.substr(equals + 1);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        value.erase(0, value.find_first_not_of(" \t"));
        ini[section][key] = value;
    }
    return ini;
}

std::vector<std::string> Split(const std::string &text, char by)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, by);)
        if (!item.empty())
            out.push_back(item);
    return out;
}

// The chapter number in "...ChapterN.txt".
int ChapterOf(const std::string &script)
{
    const size_t at = script.rfind("Chapter");
    return at == std::string::npos ? 0 : std::atoi(script.c_str() + at + 7);
}

class ChapterJourney : public AdventureJourney {
protected:
    void SetUp() override
    {
        const char *file = std::getenv("CHAPTER_JOURNEY");
        if (!file || !*file)
            GTEST_SKIP() << "the suite runs it once a chapter (chapterN.journey), CHAPTER_JOURNEY naming its file";
        proof_ = ReadProof(file);
        chapter_ = ChapterOf(proof_["Chapter"]["script"]);
        ASSERT_GE(chapter_, 1) << file << ": [Chapter] script= names no ChapterN.txt";
        ASSERT_TRUE(proof_.count("Journey")) << file << " has no [Journey]";
        AdventureJourney::SetUp();
    }
    // The land before it won, as completing it writes User.ini.
    std::string MoreUserIni() const override
    {
        if (chapter_ <= 1)
            return {};
        return "[LandCompleted]\n" + std::to_string(chapter_ - 1) + "=1\n[LandEnabled]\n" + std::to_string(chapter_) +
               "=1\n";
    }
    std::string Journey(const char *key) { return proof_["Journey"][key]; }

    // The retinue the player holds (beyond the king), as piece letters.
    void GiveRetinue(const std::string &letters)
    {
        InventoryClass &inventory = View()->Scenario()->GetPlayerInventory();
        for (int kind = chess::kQueen; kind <= chess::kPawn; ++kind)
            inventory.retinue[kind] = 0;
        for (char c : letters)
            if (const char *at = std::strchr("KQRBNP", std::toupper(static_cast<unsigned char>(c))); at && *at)
                ++inventory.retinue[1 + (at - "KQRBNP")];
    }
    // Accepts the offer at the current place and passes its challenge: a
    // problem by its section's moves, a game by `moves` against the stand-in
    // engine's `standin` replies.
    void PassHere(const std::string &nickname, const std::string &standin, const std::string &moves)
    {
        setenv("STANDIN_MOVES", standin.c_str(), 1);
        ASSERT_NE(View()->AcceptDialog(), nullptr) << "no offer of " << nickname << "\n" << Log();
        Press(View()->AcceptDialog(), CAcceptDlg::kYesId);
        CPane *running = View()->RunningView();
        ASSERT_NE(running, nullptr) << nickname << "\n" << Log();
        if (auto *game = dynamic_cast<CChessGameView *>(running)) {
            ASSERT_NO_FATAL_FAILURE(WinGame(game, Split(moves, ',')));
        } else if (auto *problem = dynamic_cast<CChessProblemView *>(running)) {
            const std::vector<std::string> answer = Split(proof_[nickname]["moves"], ',');
            ASSERT_FALSE(answer.empty()) << "[" << nickname << "] moves= gives no answer";
            for (int i = 0; i < 10; ++i)
                Tick();
            Drop(problem, answer.front().c_str());
            ASSERT_EQ(problem->Verdict(), ChallengeProblemSolved) << nickname;
            Press(problem->ResultDialog(), IDOK);
        } else {
            FAIL() << nickname << ": a journey passes a game or a problem";
        }
        EXPECT_EQ(View()->RunningView(), nullptr);
    }
    // The steps of `prepare` on the adventure's rules, as advtool play runs them.
    void Prepare(const std::string &steps)
    {
        ScenarioClass *s = View()->Scenario();
        const std::vector<std::string> words = Split(steps, ' ');
        for (size_t i = 0; i < words.size(); ++i) {
            const std::string &step = words[i];
            if (step == "enter" && i + 1 < words.size()) {
                LocationClass *location = s->FindLocation(words[++i].c_str());
                ASSERT_NE(location, nullptr) << words[i];
                s->EnterLocation(location->GetIndex());
            } else if (step == "accept") {
                ASSERT_TRUE(s->AcceptChallenge()) << "at " << s->GetCurrentLocation()->GetNickname();
            } else if (step == "decline") {
                s->DeclineChallenge();
            } else if (step == "finish" && i + 1 < words.size()) {
                s->FinishChallenge(std::atoi(words[++i].c_str()));
            } else {
                FAIL() << "prepare: no step " << step;
            }
        }
        while (s->PopPendingGraphicEvent()) {
        }
    }

    Ini proof_;
    int chapter_ = 0;
};

} // namespace

TEST_F(ChapterJourney, FromTheChooserToTheBossBeaten)
{
    // The chooser: the chapter, open since the land before it was won.
    CChooseScreen *chooser = main_->ChooseScreen();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->IsChapterOpen(chapter_));
    Press(chooser, CChooseScreen::kFirstChapterButton + chapter_ - 1);
    EnterChapter();
    ASSERT_NE(View(), nullptr) << Log();
    // The opening story at the start, taken.
    if (View()->AcceptDialog()) {
        Press(View()->AcceptDialog(), CAcceptDlg::kYesId);
        for (int i = 0; i < 40 && !CRootPane::Of(display_.get())->MessageBoxPane(); ++i)
            Tick(50);
        if (auto *box = dynamic_cast<CDialog *>(CRootPane::Of(display_.get())->MessageBoxPane()))
            Press(box, 1);
    }

    // To the first place, its challenge passed.
    const std::string first = Journey("first"), challenge = Journey("challenge");
    if (!Journey("retinue").empty())
        GiveRetinue(Journey("retinue"));
    WalkTo(first.c_str());
    ASSERT_NO_FATAL_FAILURE(PassHere(challenge, Journey("standin"), Journey("moves")));
    ReadResult();
    ChallengeClass *now = View()->Scenario()->FindLocation(first.c_str())->GetCurrentChallenge();
    EXPECT_TRUE(!now || challenge != now->GetNickname()) << challenge << " is passed";

    // Saved, left, loaded from the chooser: where it was left.
    ASSERT_NO_FATAL_FAILURE(SaveAs("Journey"));
    ASSERT_NO_FATAL_FAILURE(LeaveToChooser());
    ASSERT_NO_FATAL_FAILURE(LoadFromChooser("Journey"));
    EXPECT_EQ(View()->Scenario()->GetCurrentLocation()->GetNickname(), first);

    // The road made to the boss's door, saved near the end and loaded again.
    ASSERT_NO_FATAL_FAILURE(Prepare(Journey("prepare")));
    const std::string door = View()->Scenario()->GetCurrentLocation()->GetNickname();
    ASSERT_NO_FATAL_FAILURE(SaveAs("NearTheEnd"));
    ASSERT_NO_FATAL_FAILURE(LeaveToChooser());
    ASSERT_NO_FATAL_FAILURE(LoadFromChooser("NearTheEnd"));
    EXPECT_EQ(View()->Scenario()->GetCurrentLocation()->GetNickname(), door);
    if (View()->AcceptDialog())
        Press(View()->AcceptDialog(), CAcceptDlg::kNoId);

    // The boss, beaten.
    ChallengeClass *boss = View()->Scenario()->FindChallenge(Journey("boss").c_str());
    ASSERT_NE(boss, nullptr) << Journey("boss");
    ASSERT_NE(boss->GetLocation(), nullptr);
    GiveRetinue(Journey("boss_retinue"));
    WalkTo(boss->GetLocation()->GetNickname());
    ASSERT_NO_FATAL_FAILURE(PassHere(Journey("boss"), Journey("boss_standin"), Journey("boss_moves")));

    // The finale, and the chapter is over: the land flags and the closing screen.
    CDialog *finale = nullptr;
    for (int i = 0; i < 400 && !(finale = dynamic_cast<CDialog *>(CRootPane::Of(display_.get())->MessageBoxPane()));
         ++i)
        Tick(50);
    ASSERT_NE(finale, nullptr) << Log();
    // The score names its parts.
    auto *finaleText = finale->GetControlAs<CDlgTextPane>(kMessageBoxTextId);
    ASSERT_NE(finaleText, nullptr);
    EXPECT_NE(finaleText->FullText().find("Chapter score:"), std::string::npos) << finaleText->FullText();
    EXPECT_NE(finaleText->FullText().find("start: "), std::string::npos) << finaleText->FullText();
    EXPECT_NE(finaleText->FullText().find("(par "), std::string::npos) << finaleText->FullText();
    // The won place stands whole above the frame under the box.
    CMapControl *map = View()->Map();
    ASSERT_NE(map, nullptr);
    for (int i = 0; i < 40 && (map->PendingScroll().x || map->PendingScroll().y); ++i)
        Tick(50);
    CLocation *won = map->FindLocation(boss->GetLocation()->GetIndex());
    ASSERT_NE(won, nullptr);
    EXPECT_GE(won->Y(), 0);
    EXPECT_LE(won->Bottom(), map->ViewBottom());
    EXPECT_GE(won->X(), 0);
    EXPECT_LE(won->Right(), 1024);
    Press(finale, IDOK);
    for (int i = 0; i < 20 && View(); ++i)
        Tick(50);
    ASSERT_EQ(View(), nullptr) << Log();
    CIniFile *user = display_->GetUserIni();
    EXPECT_EQ(user->GetInt("LandCompleted", std::to_string(chapter_).c_str(), 0), 1);
    if (chapter_ < 8) {
        EXPECT_EQ(user->GetInt("LandEnabled", std::to_string(chapter_ + 1).c_str(), 0), 1);
        EXPECT_EQ(user->GetInt("LandEnabled", "CurrentScenario", 0), chapter_ + 1);
    }
    // The closing screen says which land is open now.
    ASSERT_NE(main_->ExitDialog(), nullptr);
    auto *closing = main_->ExitDialog()->GetControlAs<CDlgTextPane>(CMainScreen::kExitTextId);
    ASSERT_NE(closing, nullptr);
    if (chapter_ < 8 && CChooseScreen::NextLand(display_.get()) == chapter_ + 1) {
        const std::string land = CChooseScreen::ChapterCaption(display_.get(), chapter_ + 1);
        ASSERT_FALSE(land.empty());
        EXPECT_NE(closing->FullText().find("open: " + land), std::string::npos) << closing->FullText();
    }
    ExpectCleanLog();
}
