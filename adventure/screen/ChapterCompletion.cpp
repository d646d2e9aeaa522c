// A chapter's completion recorded (ChapterCompletion.h).

#include "adventure/screen/ChapterCompletion.h"

#include "adventure/screen/ChapterScores.h"
#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/Display.h"
#include "views/screens/ChooseScreen.h"

#include <ctime>
#include <string>

namespace {

void AppendScore(CDisplay *display, int chapter, int score)
{
    const std::string name = CChooseScreen::ReadPlayerName(display->GetUserIni());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const ChapterScore entry{name, chapter_scores::FormatDate(local), chapter, score};
    CIniFile *scores = display->LoadIni(chapter_scores::kFileName, display->AppBaseDirectory().c_str(), 1);
    if (!scores)
        return;
    chapter_scores::Append(scores, entry);
    if (!scores->Save())
        VC_LOG_ERROR("the chapter's score cannot be written", {"FileName", chapter_scores::kFileName});
}

} // namespace

void RecordChapterCompleted(CDisplay *display, int chapter, int score)
{
    if (!display)
        return;
    AppendScore(display, chapter, score);
    CIniFile *user = display->GetUserIni();
    if (!user)
        return;
    user->SetValue("LandCompleted", std::to_string(chapter).c_str(), "1");
    if (chapter >= 1 && chapter <= 7) {
        user->SetValue("LandEnabled", std::to_string(chapter + 1).c_str(), "1");
        user->SetValue("LandEnabled", "CurrentScenario", std::to_string(chapter + 1).c_str());
    }
    user->Save();
}
