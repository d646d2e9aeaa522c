// The game managers: one nick per game ("GM" and eight digits) that the
// players send their moves and requests to. Moves are judged with the
// chess library; the server keeps both clocks itself, finds mates,
// stalemates and dead positions, and sends every player and observer the
// state (S, with the history before it in H chunks), the opponent's move
// (G), the echo and the observers' copy (W), requests (R), takebacks
// (ACTION) and the result (RESULT). Positions are written with the
// en-passant square after every double step, as the client expects. A
// game adjourned (a player left, the server stopped, or both agreed)
// between two players who come back goes to the accounts file at once
// and stays there until it ends; a server started on the file takes it
// up again (StoredGame).

#include "tools/devserver/ServerCore.h"

#include "chess/ChessMove.h"
#include "chess/ChessTypes.h"
#include "chess/HistoryMove.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace devserver {

namespace {

constexpr int kRated = 0x100;

char PieceLetter(unsigned char kind, unsigned char colour)
{
    static const char letters[] = " KQRBNP";
    char c = kind <= 6 ? letters[kind] : ' ';
    return colour == chess::kBlack ? char(std::tolower(static_cast<unsigned char>(c))) : c;
}

} // namespace

std::string DevServer::Core::GameNick(int gid) const
{
    char nick[16];
    std::snprintf(nick, sizeof nick, "GM%08d", gid);
    return nick;
}

int DevServer::Core::Elapsed(const ServerGame &game) const
{
    using namespace std::chrono;
    return int(duration_cast<milliseconds>(Clock::now() - game.turnStart).count() / 10);
}

std::string DevServer::Core::Fen(const ServerGame &g) const
{
    const ChessBoardClass &board = g.model.GetBoard();
    std::string fen;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int col = 0; col < 8; ++col) {
            unsigned char kind = board.GetPiece(row, col);
            if (!kind) {
                ++empty;
                continue;
            }
            if (empty)
                fen += char('0' + empty);
            empty = 0;
            fen += PieceLetter(kind, board.GetColor(row, col));
        }
        if (empty)
            fen += char('0' + empty);
        if (row < 7)
            fen += '/';
    }
    fen += g.WhiteToMove() ? " w " : " b ";
    // A right counts while king and rook stand at home and it was not lost.
    auto home = [&](int row, int col, unsigned char kind, unsigned char colour) {
        return board.GetPiece(row, col) == kind && board.GetColor(row, col) == colour;
    };
    std::string castling;
    if (home(7, 4, chess::kKing, chess::kWhite)) {
        if (board.IsCastleMoveOK(chess::kWhite, 1) && home(7, 7, chess::kRook, chess::kWhite))
            castling += 'K';
        if (board.IsCastleMoveOK(chess::kWhite, 0) && home(7, 0, chess::kRook, chess::kWhite))
            castling += 'Q';
    }
    if (home(0, 4, chess::kKing, chess::kBlack)) {
        if (board.IsCastleMoveOK(chess::kBlack, 1) && home(0, 7, chess::kRook, chess::kBlack))
            castling += 'k';
        if (board.IsCastleMoveOK(chess::kBlack, 0) && home(0, 0, chess::kRook, chess::kBlack))
            castling += 'q';
    }
    fen += castling.empty() ? "-" : castling;
    fen += ' ';
    if (g.enPassant >= 0) {
        fen += char('a' + (g.enPassant & 7));
        fen += char('8' - (g.enPassant >> 4));
    } else {
        fen += '-';
    }
    return fen + " " + std::to_string(g.halfMoves) + " " + std::to_string(g.fullMoves);
}

ServerGame &DevServer::Core::StartGame(const std::string &white, const std::string &black,
                                       const PendingChallenge &terms)
{
    auto game = std::make_unique<ServerGame>();
    ServerGame &g = *game;
    g.gid = m_nextGid++;
    g.white = white;
    g.black = black;
    g.uidWhite = FindUser(white) ? FindUser(white)->uid : -1;
    g.uidBlack = FindUser(black) ? FindUser(black)->uid : -1;
    g.tcBase = terms.tcBase > 0 ? terms.tcBase : 0;
    g.tcIncrement = terms.tcBase > 0 && terms.tcIncrement > 0 ? terms.tcIncrement : 0;
    g.rtype = terms.rtype;
    g.cmask = terms.cmask;
    g.ratingWhite = RatingOf(white, RatingTypeOf(g.rtype));
    g.ratingBlack = RatingOf(black, RatingTypeOf(g.rtype));
    g.timeWhite = g.timeBlack = g.tcBase;
    g.model.Reset();
    g.turnStart = Clock::now();
    Event("game " + std::to_string(g.gid) + ": " + white + " - " + black);
    m_games[g.gid] = std::move(game);
    return g;
}

void DevServer::Core::SendGameTo(const std::string &nick, ServerGame &g)
{
    const int colour = g.ColourOf(nick);
    const std::string service = GameNick(g.gid);
    for (size_t i = 0; i < g.moves.size(); i += 5) {
        PduText history("G", "H");
        history.Int("GI", g.gid);
        for (size_t j = i; j < g.moves.size() && j < i + 5; ++j)
            history.Word("M", g.moves[j]);
        for (size_t j = i; j < g.moves.size() && j < i + 5; ++j)
            history.Int("T", g.clocksAfter[j].first).Int("T", g.clocksAfter[j].second);
        SendPdu(nick, service, history.Str());
    }
    int timeWhite = g.timeWhite, timeBlack = g.timeBlack;
    if (g.status == ServerGame::kPlaying && g.tcBase > 0)
        (g.WhiteToMove() ? timeWhite : timeBlack) -= Elapsed(g);
    PduText state("G", "S");
    state.Int("GI", g.gid).Word("Variant", "S").Word("MRIG", colour == 1 ? "PW" : colour == 2 ? "PB" : "O");
    state.Word("RT", g.rtype).Clock(g.tcBase, g.tcIncrement).Text("UL", g.white).Text("UL", g.black);
    state.Int("UI", g.uidWhite).Int("UI", g.uidBlack).Int("Rating", g.ratingWhite).Int("Rating", g.ratingBlack);
    state.Int("T", timeWhite).Int("T", timeBlack).Int("C", g.Ply()).Int("CM", g.cmask).Text("P", Fen(g));
    if (g.status != ServerGame::kPlaying)
        state.Word("RC", g.resultCode.empty() ? "A" : g.resultCode).Text("Result", g.result);
    SendPdu(nick, service, state.Str());
}

void DevServer::Core::ToGame(ServerGame &g, const std::string &text, bool observers, const std::string &except)
{
    const std::string service = GameNick(g.gid);
    for (const std::string &who : {g.white, g.black})
        if (who != except)
            SendPdu(who, service, text);
    if (observers)
        for (const std::string &who : g.observers)
            if (who != except)
                SendPdu(who, service, text);
}

void DevServer::Core::ObserveGame(const std::string &nick, int gid)
{
    auto found = m_games.find(gid);
    if (found == m_games.end() || found->second->ColourOf(nick) || found->second->observers.count(nick))
        return;
    found->second->observers.insert(nick);
    Event(nick + " observes game " + std::to_string(gid));
    SendGameTo(nick, *found->second);
}

ServerGame *DevServer::Core::AdjournedBetween(const std::string &a, const std::string &b)
{
    for (auto &[gid, g] : m_games)
        if (g->status == ServerGame::kAdjourned && g->ColourOf(a) && g->ColourOf(b))
            return g.get();
    return nullptr;
}

void DevServer::Core::ResumeGame(ServerGame &g)
{
    g.status = ServerGame::kPlaying;
    g.result = "*";
    g.resultCode.clear();
    g.adjournBy = g.drawOfferBy = g.takebackBy = 0;
    g.turnStart = Clock::now();
    Event("game " + std::to_string(g.gid) + " resumed");
    SendGameTo(g.white, g);
    SendGameTo(g.black, g);
}

void DevServer::Core::AdjournGamesOf(const std::string &nick)
{
    for (auto &[gid, g] : m_games) {
        if (g->status != ServerGame::kPlaying || !g->ColourOf(nick))
            continue;
        Event("game " + std::to_string(gid) + " adjourned: " + nick + " left");
        Adjourn(*g, nick);
    }
}

void DevServer::Core::Adjourn(ServerGame &g, const std::string &except)
{
    if (g.tcBase > 0) {
        // A flag that fell in the grace before it is judged stands at
        // nothing left (a kept line with a clock below zero is refused).
        int &clock = g.WhiteToMove() ? g.timeWhite : g.timeBlack;
        clock = std::max(clock - Elapsed(g), 0);
    }
    g.status = ServerGame::kAdjourned;
    g.result = "*";
    g.resultCode = "A";
    KeepAdjourned(g);
    PduText result("G", "RESULT");
    result.Int("GI", g.gid).Int("T", g.timeWhite).Int("T", g.timeBlack).Text("Result", "Adjourned");
    result.Word("RC", "A");
    ToGame(g, result.Str(), true, except);
}

void DevServer::Core::KeepAdjourned(ServerGame &g)
{
    if (!m_accountsFile)
        return;
    // A guest never comes back under the name: its games end as it goes.
    for (const std::string &who : {g.white, g.black})
        if (const User *user = FindUser(who); user && user->guest)
            return;
    StoredGame stored;
    stored.gid = g.gid;
    stored.white = g.white;
    stored.black = g.black;
    stored.uidWhite = g.uidWhite;
    stored.uidBlack = g.uidBlack;
    stored.ratingWhite = g.ratingWhite;
    stored.ratingBlack = g.ratingBlack;
    stored.tcBase = g.tcBase;
    stored.tcIncrement = g.tcIncrement;
    stored.rtype = g.rtype;
    stored.cmask = g.cmask;
    stored.timeWhite = g.timeWhite;
    stored.timeBlack = g.timeBlack;
    stored.moves = g.moves;
    stored.clocksAfter = g.clocksAfter;
    m_accountsFile->Put(StoredGameKey(g.gid), StoredGameLine(stored));
    g.onFile = true;
}

void DevServer::Core::ForgetKept(ServerGame &g)
{
    if (!g.onFile || !m_accountsFile)
        return;
    m_accountsFile->Remove(StoredGameKey(g.gid));
    g.onFile = false;
}

bool DevServer::Core::RestoreGame(const StoredGame &stored, std::string *why)
{
    if (m_games.count(stored.gid)) {
        *why = "game " + std::to_string(stored.gid) + " is kept twice";
        return false;
    }
    auto game = std::make_unique<ServerGame>();
    ServerGame &g = *game;
    g.gid = stored.gid;
    g.white = stored.white;
    g.black = stored.black;
    // The players' ids as they are now (an account's is kept with it, a
    // bot's is its own); the ids kept for a name this server does not know.
    auto uidOf = [this](const std::string &name, int kept) {
        if (const Account *account = m_accounts.Find(name))
            return account->uid;
        const User *user = FindUser(name);
        return user ? user->uid : kept;
    };
    g.uidWhite = uidOf(g.white, stored.uidWhite);
    g.uidBlack = uidOf(g.black, stored.uidBlack);
    g.ratingWhite = stored.ratingWhite;
    g.ratingBlack = stored.ratingBlack;
    g.tcBase = stored.tcBase;
    g.tcIncrement = stored.tcIncrement;
    g.rtype = stored.rtype;
    g.cmask = stored.cmask;
    g.model.Reset();
    std::string played;
    for (size_t i = 0; i < stored.moves.size(); ++i)
        if (!ApplyMove(g, stored.moves[i], played)) {
            *why = "move " + std::to_string(i + 1) + " \"" + stored.moves[i] + "\" is not legal";
            return false;
        }
    switch (g.model.GetGameStatus()) {
    case GameStatusWhiteMated:
    case GameStatusBlackMated:
    case GameStatusStalemate:
    case GameStatusDrawMaterial:
    case GameStatusDraw100Moves: *why = "its moves end the game"; return false;
    default: break;
    }
    g.clocksAfter = stored.clocksAfter;
    g.timeWhite = stored.timeWhite;
    g.timeBlack = stored.timeBlack;
    g.status = ServerGame::kAdjourned;
    g.result = "*";
    g.resultCode = "A";
    g.onFile = true;
    g.turnStart = Clock::now();
    m_nextGid = std::max(m_nextGid, g.gid + 1);
    m_games[g.gid] = std::move(game);
    return true;
}

void DevServer::Core::EndGamesOfGuest(const std::string &nick)
{
    for (auto &[gid, g] : m_games) {
        const int colour = g->ColourOf(nick);
        if (!colour || g->status == ServerGame::kFinished)
            continue;
        Event("game " + std::to_string(gid) + " ends: guest " + nick + " left");
        if (g->status == ServerGame::kPlaying && g->tcBase > 0)
            (g->WhiteToMove() ? g->timeWhite : g->timeBlack) -= Elapsed(*g);
        if (g->Ply() < 2 || g->status == ServerGame::kAdjourned)
            EndGame(*g, "UNKNOWN", "*", "", 0);
        else
            EndGame(*g, colour == 1 ? "BWF" : "WWF", colour == 1 ? "0-1" : "1-0", "", 0);
    }
}

bool DevServer::Core::ApplyMove(ServerGame &g, const std::string &text, std::string &played)
{
    if (text.size() != 4 && text.size() != 5)
        return false;
    const int fromFile = std::tolower(static_cast<unsigned char>(text[0])) - 'a', fromRank = text[1] - '1';
    const int toFile = std::tolower(static_cast<unsigned char>(text[2])) - 'a', toRank = text[3] - '1';
    for (int v : {fromFile, fromRank, toFile, toRank})
        if (v < 0 || v > 7)
            return false;
    int promotion = 0;
    if (text.size() == 5) {
        switch (std::tolower(static_cast<unsigned char>(text[4]))) {
        case 'q': promotion = chess::kQueen; break;
        case 'r': promotion = chess::kRook; break;
        case 'b': promotion = chess::kBishop; break;
        case 'n': promotion = chess::kKnight; break;
        default: return false;
        }
    }
    const unsigned char from = chess::MakeSquare(7 - fromRank, fromFile), to = chess::MakeSquare(7 - toRank, toFile);
    ChessMoveClass chosen;
    bool found = false;
    for (int i = 0, n = g.model.GetLegalMoveCount(); i < n && !found; ++i) {
        ChessMoveClass m;
        g.model.GetLegalMove(i, m);
        if (m.GetFromSquare() != from || m.GetToSquare() != to)
            continue;
        if (m.GetPiecePromotedTo() && m.GetPiecePromotedTo() != (promotion ? promotion : chess::kQueen))
            continue;
        chosen = m;
        found = true;
    }
    if (!found)
        return false;
    const ChessBoardClass &board = g.model.GetBoard();
    const bool pawn = board.GetPiece(from) == chess::kPawn;
    const bool capture = board.GetPiece(to) != 0 || (pawn && fromFile != toFile);
    const bool whiteMoved = g.WhiteToMove();
    if (!g.model.AddMove(HistoryMoveClass(chosen)))
        return false;
    g.halfMoves = pawn || capture ? 0 : g.halfMoves + 1;
    if (!whiteMoved)
        ++g.fullMoves;
    g.enPassant =
        pawn && std::abs(toRank - fromRank) == 2 ? chess::MakeSquare(7 - (fromRank + toRank) / 2, fromFile) : -1;
    played = text.substr(0, 4);
    for (char &c : played)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (unsigned char p = chosen.GetPiecePromotedTo()) {
        char letter = " KQRBN"[p];
        played += toRank == 7 ? letter : char(std::tolower(static_cast<unsigned char>(letter)));
    }
    g.moves.push_back(played);
    return true;
}

void DevServer::Core::Rebuild(ServerGame &g, int keep)
{
    std::vector<std::string> moves(g.moves.begin(), g.moves.begin() + keep);
    std::vector<std::pair<int, int>> clocks(g.clocksAfter.begin(), g.clocksAfter.begin() + keep);
    g.model.Reset();
    g.moves.clear();
    g.halfMoves = 0;
    g.fullMoves = 1;
    g.enPassant = -1;
    std::string played;
    for (const std::string &m : moves)
        ApplyMove(g, m, played);
    g.clocksAfter = clocks;
    // The clocks as the client sets them: each side's time after its last
    // kept move, the base time before it.
    g.timeWhite = g.timeBlack = g.tcBase;
    for (int i = 0; i < keep; ++i)
        (i % 2 == 0 ? g.timeWhite : g.timeBlack) = i % 2 == 0 ? clocks[size_t(i)].first : clocks[size_t(i)].second;
    g.turnStart = Clock::now();
}

void DevServer::Core::EndGame(ServerGame &g, const std::string &code, const std::string &result,
                              const std::string &move, int plyBefore)
{
    g.status = ServerGame::kFinished;
    g.result = result;
    g.resultCode = code;
    ForgetKept(g);
    // Ratings of rated games between two rated players: accounts and bots
    // (a guest plays unrated).
    const int type = RatingTypeOf(g.rtype);
    RatingRecord *white = RatingRecordOf(g.white, type), *black = RatingRecordOf(g.black, type);
    if ((g.cmask & kRated) && white && black && (result == "1-0" || result == "0-1" || result == "1/2-1/2")) {
        RatingRecord &w = *white, &b = *black;
        const double score = result == "1-0" ? 1.0 : result == "0-1" ? 0.0 : 0.5;
        const double expected = 1.0 / (1.0 + std::pow(10.0, (b.rating - w.rating) / 400.0));
        const int change = int(std::lround(32 * (score - expected)));
        w.rating += change;
        b.rating -= change;
        ++w.played;
        ++b.played;
        (score == 1.0 ? w.won : score == 0.0 ? w.lost : w.drawn)++;
        (score == 0.0 ? b.won : score == 1.0 ? b.lost : b.drawn)++;
        g.ratingWhite = w.rating;
        g.ratingBlack = b.rating;
        AccountChanged(g.white); // nothing for a bot, whose ratings live as long as the server
        AccountChanged(g.black);
    }
    Event("game " + std::to_string(g.gid) + " ended " + result + " " + code);
    PduText pdu("G", "RESULT");
    pdu.Int("GI", g.gid).Int("T", g.timeWhite).Int("T", g.timeBlack).Text("Result", result).Word("RC", code);
    pdu.Int("Rating", g.ratingWhite).Int("Rating", g.ratingBlack);
    if (!move.empty())
        pdu.Word("M", move).Int("C", plyBefore);
    ToGame(g, pdu.Str(), true);
}

void DevServer::Core::CheckFlags()
{
    for (auto &[gid, g] : m_games) {
        if (g->status != ServerGame::kPlaying || g->tcBase <= 0)
            continue;
        const int left = (g->WhiteToMove() ? g->timeWhite : g->timeBlack) - Elapsed(*g);
        if (left < -50) {
            (g->WhiteToMove() ? g->timeWhite : g->timeBlack) = 0;
            EndGame(*g, g->WhiteToMove() ? "BWF" : "WWF", g->WhiteToMove() ? "0-1" : "1-0", "", 0);
        }
    }
}

void DevServer::Core::GamePdu(const std::string &nick, int gid, const WirePdu &pdu)
{
    auto found = m_games.find(gid);
    if (found == m_games.end() || pdu.Int("GI", gid) != gid) {
        Event("game PDU for no game from " + nick);
        return;
    }
    ServerGame &g = *found->second;
    if (!g.ColourOf(nick) || g.status != ServerGame::kPlaying) {
        if (g.ColourOf(nick) || g.observers.count(nick))
            SendGameTo(nick, g);
        return;
    }
    if (pdu.verb == "M")
        GameMove(nick, g, pdu);
    else if (pdu.verb == "R")
        GameRequest(nick, g, pdu);
}

void DevServer::Core::GameMove(const std::string &nick, ServerGame &g, const WirePdu &pdu)
{
    const int colour = g.ColourOf(nick);
    const int plyBefore = g.Ply();
    std::string played;
    const std::string *move = pdu.Get("M");
    if ((colour == 1) != g.WhiteToMove() || pdu.Int("C", -1) != plyBefore || !move || !ApplyMove(g, *move, played)) {
        Event("move refused from " + nick + ": " + (move ? *move : "(none)"));
        SendGameTo(nick, g); // the state as it is, to set the client right
        return;
    }
    int &clock = colour == 1 ? g.timeWhite : g.timeBlack;
    if (g.tcBase > 0) {
        clock -= Elapsed(g);
        if (clock < 0) {
            clock = 0;
            EndGame(g, colour == 1 ? "BWF" : "WWF", colour == 1 ? "0-1" : "1-0", played, plyBefore);
            return;
        }
        clock += g.tcIncrement;
    }
    g.clocksAfter.emplace_back(g.timeWhite, g.timeBlack);
    g.turnStart = Clock::now();
    if (g.drawOfferBy != colour) // an offer stands until the other side moves
        g.drawOfferBy = 0;
    g.takebackBy = 0;

    switch (g.model.GetGameStatus()) {
    case GameStatusWhiteMated: EndGame(g, "BWM", "0-1", played, plyBefore); return;
    case GameStatusBlackMated: EndGame(g, "WWM", "1-0", played, plyBefore); return;
    case GameStatusStalemate: EndGame(g, "DS", "1/2-1/2", played, plyBefore); return;
    case GameStatusDrawMaterial: EndGame(g, "DI", "1/2-1/2", played, plyBefore); return;
    case GameStatusDraw100Moves: EndGame(g, "D50M", "1/2-1/2", played, plyBefore); return;
    default: break;
    }
    const std::string service = GameNick(g.gid);
    PduText go("G", "G");
    go.Int("GI", g.gid).Word("M", played).Int("C", plyBefore).Int("T", g.timeWhite).Int("T", g.timeBlack);
    SendPdu(g.Opponent(nick), service, go.Str());
    PduText wait("G", "W");
    wait.Int("GI", g.gid).Word("M", played).Int("C", plyBefore).Int("T", g.timeWhite).Int("T", g.timeBlack);
    SendPdu(nick, service, wait.Str());
    for (const std::string &who : g.observers)
        SendPdu(who, service, wait.Str());
}

void DevServer::Core::GameRequest(const std::string &nick, ServerGame &g, const WirePdu &pdu)
{
    const int colour = g.ColourOf(nick);
    const std::string request = pdu.Text("R");
    const std::string opponent = g.Opponent(nick);
    const std::string service = GameNick(g.gid);
    const bool whiteAsks = colour == 1;
    if (request == "D") {
        if (g.drawOfferBy == 3 - colour) {
            EndGame(g, "DM", "1/2-1/2", "", 0);
        } else if (EGameStatus s = g.model.GetGameStatus();
                   s == GameStatusDrawRepetition || s == GameStatusDraw50Moves) {
            EndGame(g, s == GameStatusDrawRepetition ? "DR" : "D50M", "1/2-1/2", "", 0);
        } else {
            g.drawOfferBy = colour;
            SendPdu(opponent, service, PduText("G", "R").Int("GI", g.gid).Word("R", "D").Str());
        }
    } else if (request == "Resign") {
        EndGame(g, whiteAsks ? "BWR" : "WWR", whiteAsks ? "0-1" : "1-0", "", 0);
    } else if (request == "F") {
        (whiteAsks ? g.timeWhite : g.timeBlack) = 0;
        EndGame(g, whiteAsks ? "BWF" : "WWF", whiteAsks ? "0-1" : "1-0", "", 0);
    } else if (request == "A" || request == "Abort") {
        int &asked = request == "A" ? g.adjournBy : g.abortBy;
        if (asked == 3 - colour || (request == "Abort" && g.Ply() < 2)) {
            if (request == "A") {
                Event("game " + std::to_string(g.gid) + " adjourned by agreement");
                Adjourn(g);
            } else {
                EndGame(g, "UNKNOWN", "*", "", 0);
            }
        } else {
            asked = colour;
            SendPdu(opponent, service, PduText("G", "R").Int("GI", g.gid).Word("R", request).Str());
        }
    } else if (request == "R") {
        SendGameTo(nick, g);
    } else if (request == "T") {
        const int ply = pdu.Int("C", -1);
        if (ply < 0 || ply >= g.Ply())
            return;
        if (g.takebackBy == 3 - colour && g.takebackPly == ply) {
            g.takebackBy = 0;
            Rebuild(g, ply);
            Event("game " + std::to_string(g.gid) + " taken back to ply " + std::to_string(ply));
            ToGame(g, PduText("G", "ACTION").Int("GI", g.gid).Word("A", "T").Int("C", ply).Str(), true);
        } else {
            g.takebackBy = colour;
            g.takebackPly = ply;
            SendPdu(opponent, service, PduText("G", "R").Int("GI", g.gid).Word("R", "T").Int("C", ply).Str());
        }
    } else if (request == "DT") {
        if (g.takebackBy == 3 - colour) {
            const int ply = g.takebackPly;
            g.takebackBy = 0;
            SendPdu(opponent, service, PduText("G", "ACTION").Int("GI", g.gid).Word("A", "DT").Int("C", ply).Str());
        }
    }
}

} // namespace devserver
