// The online view's received messages: taken from the receiver and handed
// to their handlers by message code, then by the type of their record;
// replies are matched to their requests by the request tag.

#include "display/StringIds.h"
#include "online/lobby/OnlineGameView.h"

#include "online/lobby/LobbyController.h"
#include "online/lobby/LobbyText.h"
#include "online/lobby/LoginController.h"
#include "online/lobby/PatchUpdater.h"
#include "ui/dialogs/MessageBox.h"

// By message code first (the login's answers, a draw offered, a takeback
// asked), then by the type of the record.
bool COnlineGameView::Dispatch(Message &message)
{
    switch (message.message_code) {
    case Message::MessageOfTheDay: m_login->RcvMessageOfTheDay(message); break;
    case Message::LoginSuccessful: m_login->RcvLoginSuccessful(message); break;
    case Message::DrawOffer: m_game.OnDrawOffered(); break;
    case Message::TakebackRequest: m_game.OnTakebackAsked(message.nbr); break;
    case Message::Error: m_login->RcvError(message); break;
    default: break;
    }
    Aggregate *record = message.message_data;
    if (!record)
        return false;
    switch (record->GetType()) {
    case AT_GameState:
        if (message.message_code == Message::GameUpdate)
            m_game.RcvGameUpdate(*static_cast<GameState *>(record));
        break;
    case AT_Advertisement: m_lobby->RcvAdvertisement(message); break;
    case AT_Challenge: m_lobby->RcvChallenge(message); break;
    case AT_UserData: m_lobby->RcvUserData(message); break;
    case AT_UserExtendedData:
        if (COnlineSession::TagIs(message, COnlineSession::kTagBlackProfile) ||
            COnlineSession::TagIs(message, COnlineSession::kTagWhiteProfile))
            m_game.RcvSideProfile(message, COnlineSession::TagIs(message, COnlineSession::kTagWhiteProfile));
        else
            m_lobby->RcvUserExtendedData(message);
        break;
    case AT_GameData: m_lobby->RcvGameData(message); break;
    case AT_ActionResponse: m_lobby->RcvActionResponse(message); break;
    case AT_ChatMessage:
        if (m_lobby->Windows().Chat())
            m_lobby->RcvChatMessage(message);
        break;
    case AT_PatchData: m_updater->OnPatchData(message); break;
    default: break;
    }
    return true;
}
