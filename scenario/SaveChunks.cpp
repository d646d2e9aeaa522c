/*
 * Reads and writes the building blocks of the save format: tags, numbers, texts, counts,
 * inventories, targets and boards. A chunk is a four-character tag, a size and then its fields in
 * a fixed order, so each Load function must mirror its Save function step by step. Writing carries
 * on after an error and leaves a flag set, while loading stops at the first failure and returns a
 * code. Texts, inventories, targets and boards add a level constant to that code, which tells the
 * caller what kind of chunk failed.
 */
#include "scenario/SaveChunks.h"

#include "chess/ChessNotate.h"
#include "chess/StringUtil.h"
#include "scenario/Inventory.h"

#include <cstring>
#include <string>
#include <vector>

// ---- ChunkWriter ----------------------------------------------------------------

void ChunkWriter::Bytes(void const *data, size_t size)
{
    // The flag is set here and not cleared by later writes, so one look at it after the last write
    // covers them all. A size of 0 does not touch the stream.
    if (size && stream_.Write(data, 1, size) != size)
        failed_ = true;
}

// Exactly four characters are written, without a closing zero, so a tag must have at least four.
void ChunkWriter::Tag(char const *tag) { Bytes(tag, 4); }

void ChunkWriter::Int(int32_t value)
{
    // Low byte first on every machine: 258 is written as 2, 1, 0, 0. The unsigned copy keeps the
    // shifts well defined for negative values.
    uint32_t bits = static_cast<uint32_t>(value);
    uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
                        static_cast<uint8_t>(bits >> 24)};
    Bytes(bytes, 4);
}

void ChunkWriter::Byte(uint8_t value) { Bytes(&value, 1); }

// ---- ChunkReader ----------------------------------------------------------------

int ChunkReader::Bytes(void *data, size_t size) { return stream_.Read(data, 1, size) == size ? 0 : kTextFailure; }

int ChunkReader::Tag(char const *tag)
{
    // The four bytes are used up even when they do not match, so a caller cannot try another tag
    // at the same place.
    char bytes[4];
    if (stream_.Read(bytes, 1, 4) != 4 || std::memcmp(bytes, tag, 4) != 0)
        return kTagFailure;
    return 0;
}

int ChunkReader::Int(int &value)
{
    uint8_t bytes[4];
    if (stream_.Read(bytes, 1, 4) != 4)
        return kNumberFailure;
    // The top byte is widened before its shift, because as an int a value of 128 or more would run
    // into the sign bit.
    uint32_t bits = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    value = static_cast<int32_t>(bits);
    return 0;
}

int ChunkReader::Byte(unsigned char &value) { return stream_.Read(&value, 1, 1) == 1 ? 0 : kNumberFailure; }

int ChunkReader::Count(int &value, int limit)
{
    if (Int(value))
        return kNumberFailure;
    // The limit itself is allowed: with a limit of 20, 20 passes and 21 fails. On failure the
    // value still holds the number read, so callers must test the code before looping on it.
    return value < 0 || value > limit ? kCapacityFailure : 0;
}

// ---- Texts ------------------------------------------------------------------------

namespace {

// Gives the length as the file stores it: 0 for an absent text and -1 for one that is present but
// empty, so that the two stay apart after loading.
int Length(TaggedStringClass const &text)
{
    if (!text.Get())
        return 0;
    int length = StringUtilClass::StrLen(text.Get());
    return length ? length : -1;
}

} // namespace

int TextSize(TaggedStringClass const &text)
{
    int length = Length(text);
    return length > 0 ? length + 9 : 9;
}

void SaveText(ChunkWriter &out, char const *tag, TaggedStringClass const &text)
{
    int length = Length(text);
    out.Tag(tag);
    out.Int(TextSize(text));
    out.Int(length);
    if (length > 0)
        out.Bytes(text.Get(), static_cast<size_t>(length));
    // The closing zero is written in all cases, and LoadText counts on it: "abc" is stored as
    // length 3, the three characters and a zero.
    out.Byte(0);
}

int LoadText(ChunkReader &in, char const *tag, TaggedStringClass &text)
{
    int size = 0, length = 0;
    if (int code = in.Tag(tag))
        return code + kTextLevel;
    if (in.Int(size) || in.Int(length))
        return kNumberFailure + kTextLevel;
    // No characters follow, but the closing zero must still be read or the next tag would start
    // one byte early. A length below -1 is treated like 0 and leaves the text absent.
    if (length <= 0) {
        unsigned char end;
        if (in.Byte(end))
            return kTextLevel;
        if (length == -1)
            text.Assign("", 0);
        else
            text.Free();
        return 0;
    }
    if (length > ChunkReader::kMaxTextLength)
        return kCapacityFailure + kTextLevel;
    // Read as the bytes arrive, so a length the file cannot back costs nothing.
    std::string characters;
    char block[4096];
    // One more than the length, for the closing zero.
    size_t wanted = static_cast<size_t>(length) + 1;
    while (characters.size() < wanted) {
        // A text of 5000 characters needs 5001 bytes, read as 4096 and then 905.
        size_t step = std::min(sizeof block, wanted - characters.size());
        if (in.Bytes(block, step))
            return kTextFailure + kTextLevel;
        characters.append(block, step);
    }
    text.Assign(characters.c_str(), length);
    return 0;
}

// ---- Counts and inventories ------------------------------------------------------------

void SaveRetinue(ChunkWriter &out, int const counts[7])
{
    out.Tag("RETN");
    out.Int(kRetinueSize);
    // Slot 0 stands for no piece kind and is not stored, so six numbers follow.
    for (int kind = 1; kind < 7; ++kind)
        out.Int(counts[kind]);
}

int LoadRetinue(ChunkReader &in, int counts[7])
{
    int size = 0;
    if (int code = in.Tag("RETN"))
        return code;
    if (int code = in.Int(size))
        return code;
    // Slot 0 keeps its old value. Counts read before a failure have already replaced the old ones,
    // so a failed load leaves a mixture.
    for (int kind = 1; kind < 7; ++kind)
        if (int code = in.Int(counts[kind]))
            return code + kCountsFailure;
    return 0;
}

void SaveArtifactCounts(ChunkWriter &out, int const counts[20])
{
    out.Tag("ARTS");
    out.Int(kArtifactCountsSize);
    for (int i = 0; i < InventoryClass::kArtifacts; ++i)
        out.Int(counts[i]);
}

int LoadArtifactCounts(ChunkReader &in, int counts[20])
{
    int size = 0;
    if (int code = in.Tag("ARTS"))
        return code;
    if (int code = in.Int(size))
        return code;
    for (int i = 0; i < InventoryClass::kArtifacts; ++i)
        if (int code = in.Int(counts[i]))
            return code + kCountsFailure;
    return 0;
}

void SaveInventory(ChunkWriter &out, InventoryClass const &inventory)
{
    out.Tag("INVT");
    out.Int(kInventorySize);
    // Gold comes first, then two complete chunks with their own tags and sizes.
    out.Int(inventory.gold);
    SaveRetinue(out, inventory.retinue);
    SaveArtifactCounts(out, inventory.artifacts);
}

int LoadInventory(ChunkReader &in, InventoryClass &inventory)
{
    int size = 0;
    if (int code = in.Tag("INVT"))
        return code + kInventoryLevel;
    if (int code = in.Int(size))
        return code + kInventoryLevel;
    if (int code = in.Int(inventory.gold))
        return code + kInventoryLevel;
    if (int code = LoadRetinue(in, inventory.retinue))
        return code + kInventoryLevel;
    // Adding the level directly would turn the 0 of a successful load into a failure code, so this
    // last step goes through AtLevel.
    return AtLevel(LoadArtifactCounts(in, inventory.artifacts), kInventoryLevel);
}

void SaveTarget(ChunkWriter &out, ChallengeTargetClass const &target)
{
    out.Tag("TARG");
    out.Int(kTargetSize);
    out.Int(target.seconds);
    out.Int(target.moves);
    out.Int(target.points);
    SaveRetinue(out, target.enemyRetinue);
}

int LoadTarget(ChunkReader &in, ChallengeTargetClass &target)
{
    int size = 0;
    if (int code = in.Tag("TARG"))
        return code + kTargetLevel;
    // The size is in this list only because it comes next in the file; its value is not used
    // afterwards.
    for (int *field : {&size, &target.seconds, &target.moves, &target.points})
        if (int code = in.Int(*field))
            return code + kTargetLevel;
    return AtLevel(LoadRetinue(in, target.enemyRetinue), kTargetLevel);
}

// ---- Boards ------------------------------------------------------------------------

void SaveBoard(ChunkWriter &out, ChessBoardClass const &board)
{
    out.Tag("BORD");
    out.Int(kBoardSize);
    out.Int(board.GetChessBoardKind());
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            out.Byte(board.GetPiece(row, col));
            out.Byte(board.GetColor(row, col));
        }
    }
    // LoadBoard hands the rights back by position, so this order must stay: white 1, white 0,
    // black 1, black 0.
    out.Int(board.IsCastleMoveOK(chess::kWhite, 1));
    out.Int(board.IsCastleMoveOK(chess::kWhite, 0));
    out.Int(board.IsCastleMoveOK(chess::kBlack, 1));
    out.Int(board.IsCastleMoveOK(chess::kBlack, 0));
    out.Byte(board.GetColorToMove());
    out.Byte(board.GetEnPassantPawn());
}

namespace {

// The contents of a BORD chunk as read, kept apart from the board until they have been checked.
struct BoardBytes {
    int kind = 0;
    unsigned char squares[64][2] = {};
    int castling[4] = {};
    unsigned char colourToMove = 0;
    unsigned char enPassantPawn = 0;
};

// Every byte in range: piece kinds 0-6 with colours 1-2 (an empty square has
// colour 0), a colour to move 0-3, and an en-passant pawn that stands where a
// pawn of the side not to move has just arrived with a double step.
bool BoardBytesValid(BoardBytes const &bytes)
{
    if (bytes.kind != NormalChessBoard && bytes.kind != ExtendedChessBoard)
        return false;
    for (auto const &square : bytes.squares) {
        // The last test refuses both an empty square with a colour and a piece without one.
        unsigned char kind = square[0], colour = square[1];
        if (kind > chess::kPawn || colour > chess::kBlack || (kind == chess::kEmpty) != (colour == 0))
            return false;
    }
    if (bytes.colourToMove > chess::kNobody)
        return false;
    unsigned char pawn = bytes.enPassantPawn;
    if (pawn == chess::kNoSquare)
        return true;
    // An en-passant pawn makes sense only with a definite side to move, since the pawn must belong
    // to the other side.
    if (!chess::OnBoard(pawn) || (bytes.colourToMove != chess::kWhite && bytes.colourToMove != chess::kBlack))
        return false;
    unsigned char mover = static_cast<unsigned char>(3 - bytes.colourToMove);
    int row = chess::RowOf(pawn), col = chess::ColOf(pawn);
    unsigned char const *square = bytes.squares[row * 8 + col];
    // Row 0 is the eighth rank, so a white double step ends on row 4, the fourth rank, and a black
    // one on row 3, the fifth.
    return row == (mover == chess::kWhite ? 4 : 3) && square[0] == chess::kPawn && square[1] == mover;
}

// The position as FEN, castling left out (the rights are set one by one
// afterwards so the board's own rules decide them).
std::string BoardFen(BoardBytes const &bytes)
{
    // Indexed by piece kind, from K at 1 to P at 6; the blank fills slot 0, the empty square.
    static char const kLetters[] = " KQRBNP";
    std::string fen;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int col = 0; col < 8; ++col) {
            unsigned char const *square = bytes.squares[row * 8 + col];
            if (square[0] == chess::kEmpty) {
                ++empty;
                continue;
            }
            // A run of empty squares is written before the piece that ends it, or at the end of
            // the row: a lone white king in column 4 gives 4K3.
            if (empty)
                fen += static_cast<char>('0' + empty);
            empty = 0;
            // The index stays in range because BoardBytesValid has already refused kinds above 6.
            char letter = kLetters[square[0]];
            fen += square[1] == chess::kWhite ? letter : static_cast<char>(StringUtilClass::ToLower(letter));
        }
        if (empty)
            fen += static_cast<char>('0' + empty);
        if (row < 7)
            fen += '/';
    }
    // FEN knows only two sides, so any value other than black is written as w; LoadBoard puts the
    // stored value back afterwards.
    fen += bytes.colourToMove == chess::kBlack ? " b -" : " w -";
    if (bytes.enPassantPawn != chess::kNoSquare) {
        // The square the pawn passed over, as FEN names it.
        int row = chess::RowOf(bytes.enPassantPawn) + (bytes.colourToMove == chess::kWhite ? -1 : 1);
        fen += ' ';
        fen += static_cast<char>('a' + chess::ColOf(bytes.enPassantPawn));
        // With white to move, a black pawn on e5 is on row 3; the row behind it is 2, and 8 - 2
        // gives e6.
        fen += static_cast<char>('0' + 8 - row);
    }
    return fen;
}

} // namespace

int LoadBoard(ChunkReader &in, ChessBoardClass &board)
{
    BoardBytes bytes;
    int size = 0;
    if (int code = in.Tag("BORD"))
        return code + kBoardLevel;
    if (in.Int(size) || in.Int(bytes.kind))
        return kNumberFailure + kBoardLevel;
    for (auto &square : bytes.squares)
        if (in.Byte(square[0]) || in.Byte(square[1]))
            return kNumberFailure + kBoardLevel;
    for (int &right : bytes.castling)
        if (in.Int(right))
            return kGroupFailure + kBoardLevel;
    if (in.Byte(bytes.colourToMove) || in.Byte(bytes.enPassantPawn))
        return kNumberFailure + kBoardLevel;
    // The board has not been touched yet, so a failure up to this point leaves it as it was.
    if (!BoardBytesValid(bytes))
        return kBoardFailure + kBoardLevel;

    board.SetChessBoardKind(static_cast<ChessBoardKindType>(bytes.kind));
    int error = 0;
    char const *at = nullptr;
    std::string fen = BoardFen(bytes);
    ChessNotateClass::ConvertForsytheStringToBoard(fen.c_str(), board, error, at);
    // The conversion works on the caller's board, so after an error it is initialized again
    // instead of being left with part of a position.
    if (error != ForsytheOK) {
        board.Initialize();
        return kBoardFailure + kBoardLevel;
    }
    // Brings back a side to move of 0 or 3, which the FEN text could not carry.
    board.SetColorToMove(bytes.colourToMove);
    // The first argument is 1 for white and 0 for black, unlike the colour codes 1 and 2 stored
    // for the squares.
    board.SetCastleFlag(1, 1, bytes.castling[0]);
    board.SetCastleFlag(1, 0, bytes.castling[1]);
    board.SetCastleFlag(0, 1, bytes.castling[2]);
    board.SetCastleFlag(0, 0, bytes.castling[3]);
    return 0;
}
