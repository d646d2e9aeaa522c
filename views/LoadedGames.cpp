// Games read from PGN files and the famous games, with their players as a
// loaded game shows them.

#include "views/LoadedGames.h"

#include "chess/PGNImpEx.h"
#include "display/Display.h"
#include "display/StringIds.h"
#include "platform/Paths.h"
#include "views/PlayerSetupEditor.h"

#include <cstdio>

namespace {

constexpr const char *kLoadedAvatar = "Avatar11";

} // namespace

void CLoadedGames::StartFileLoad(const PGNHeaderClass &shown)
{
    // Emptied so that nothing of an earlier load remains in the scratch model when the dialog
    // starts.
    m_scratchModel = CChessModel();
    m_scratchHeader = shown;
}

void CLoadedGames::TakeFileGame(CChessModel *model, PGNHeaderClass *header)
{
    *model = m_scratchModel;
    *header = m_scratchHeader;
    // The game now lives in the caller's model, so the scratch one is emptied; the scratch header
    // keeps its values until the next StartFileLoad.
    m_scratchModel = CChessModel();
    for (PlayerSetup *player : {&header->white, &header->black}) {
        // The lookup by name comes before the test of isComputer because it works on the same
        // record and may change that flag.
        m_players.RefreshComputerPlayer(player->name.c_str(), player);
        if (!player->isComputer)
            player->avatar = kLoadedAvatar;
    }
}

bool CLoadedGames::ReadFamousGame(int index, const PGNHeaderClass &shown, CChessModel *model, PGNHeaderClass *header,
                                  std::string *error)
{
    error->clear();
    CIniFile *app = m_display ? m_display->AppIni() : nullptr;
    const std::string file = app ? app->GetString("HistoricalGameFile", "filename", "") : "";
    if (file.empty())
        return false;
    // m_display needs no test here: a file name can only have come from its INI.
    const std::string path = platform::JoinPath(m_display->AppBaseDirectory(), file);
    // The file is read into locals and copied out only on success, which keeps the caller's model
    // and header untouched when reading fails.
    CChessModel read;
    PGNHeaderClass readHeader = shown;
    const int result = LoadPGNGame(m_display->FileSet(), path.c_str(), read, readHeader, index, 1);
    if (result != 0) {
        if (result == kPGNNoFile) {
            const char *text = CDisplay::GetString(IDS_FILE_UNREADABLE);
            *error = text && *text ? text : "The file could not be read.";
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "Error loading game at line %d", -result);
            *error = text;
        }
        return false;
    }
    *model = read;
    *header = readHeader;
    for (PlayerSetup *player : {&header->white, &header->black}) {
        player->avatar = kLoadedAvatar;
        player->timeControlKind = TimeNone;
    }
    return true;
}

void CLoadedGames::Rewind(CChessModel *model, const PGNHeaderClass &header)
{
    // The first position is judged as it stands; a game that ended by
    // agreement, resignation or a clock says so again at its last move.
    const EGameStatus end = model->GetGameStatus();
    const bool flagFell =
        model->IsEndOfRecord() && (end == GameStatusWhiteOutOfTime || end == GameStatusBlackOutOfTime);
    while (model->Takeback()) {
    }
    // Drops the status of the last position so that the first one is judged anew.
    model->SetGameStatus(GameStatusNotComputed);
    CPlayerSetupEditor::TimeControlsOnto(header, model);
    if (flagFell) {
        // Its end shows the clock that ran out.
        while (model->Forward()) {
        }
        // The clock to empty is that of the side to move in the final position, so the game is
        // played forward to its end first and taken back again afterwards. This follows
        // TimeControlsOnto, which would otherwise set the clocks over it.
        model->RunOutTimeOnTheMove();
        while (model->Takeback()) {
        }
    }
    if (!model->IsPaused())
        model->Pause(1);
}
