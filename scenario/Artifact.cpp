/*
 * Decides where an artifact may be used and stores it as a tagged chunk. CanApplyAt narrows the
 * answer in steps: types that need no target pass at once, then the optional squares board and the
 * piece-kind lists filter the rest, with further rules for resurrection and polymorph. Save and
 * Load handle the same fields in the same order, and Load makes the squares board through
 * MakeSquares only when the stored flag is 1.
 */
#include "scenario/Artifact.h"

#include "chess/ChessBoard.h"

ArtifactClass::ArtifactClass()
{
    // Entry 0 stays 0, so an empty kind is refused; kinds 1 to 6 start at -1, which accepts them.
    for (int kind = 0; kind < 7; ++kind)
        friendlyPieces[kind] = enemyPieces[kind] = kind ? -1 : 0;
}

// Defined here because the header only forward-declares ChessBoardClass, and unique_ptr needs the
// complete type to delete it.
ArtifactClass::~ArtifactClass() = default;

ChessBoardClass &ArtifactClass::MakeSquares()
{
    // Once the board exists, CanApplyAt starts to consult it for the types that target a square.
    if (!squares) {
        squares = std::make_unique<ChessBoardClass>();
        squares->SetChessBoardKind(ExtendedChessBoard);
    }
    return *squares;
}

int ArtifactClass::CanApplyAt(unsigned char square, ChessBoardClass const &current, ChessBoardClass const &start,
                              unsigned char colour) const
{
    switch (type) {
    case TimeSlowerArtifact:
    case MoveHintArtifact:
    case TakebackArtifact:
    case EarthquakeArtifact:
    case BefuddleArtifact:
    case AutoWinArtifact:
    case KeyArtifact:
    case NoArtifactType: return 1;
    default: break;
    }
    // OnBoard comes first so that no board is asked about an invalid square.
    if (!chess::OnBoard(square) || (squares && squares->GetPiece(square) == chess::kEmpty))
        return 0;

    if (type == ResurrectionArtifact) {
        if (current.GetPiece(square) != chess::kEmpty)
            return 0;
        // A piece returns only to a square where its kind and colour stand in the initial
        // position, and only if fewer are left than at the start: with two knights then and one
        // now, 2 > 1 allows it.
        ChessBoardClass initial;
        initial.SetupInitialPosition();
        unsigned char kind = initial.GetPiece(square);
        if (kind == chess::kEmpty || initial.GetColor(square) != colour || friendlyPieces[kind] == 0)
            return 0;
        return start.CountSpecificPieceKind(kind, colour) > current.CountSpecificPieceKind(kind, colour);
    }

    unsigned char kind = current.GetPiece(square);
    if (kind == chess::kEmpty)
        return 0;
    unsigned char owner = current.GetColor(square);
    if ((owner == colour ? friendlyPieces[kind] : enemyPieces[kind]) == 0)
        return 0;
    if (type != PolymorphArtifact)
        return 1;

    // A piece may only become a kind its owner could still get by promotion.
    int row = chess::RowOf(square);
    if (piece == chess::kPawn && (row == 0 || row == 7))
        return 0;
    // Missing pawns count as promotions still available. With 6 pawns and 2 queens, a new queen
    // has 8 - 6 + 1 - 2 = 1 to spare and is allowed.
    int spare = 8 - current.CountSpecificPieceKind(chess::kPawn, owner);
    if (piece == chess::kPawn && spare <= 0)
        return 0;
    if (piece == chess::kQueen)
        spare += 1 - current.CountSpecificPieceKind(chess::kQueen, owner);
    else if (piece == chess::kRook || piece == chess::kBishop || piece == chess::kKnight)
        spare += 2 - current.CountSpecificPieceKind(piece, owner);
    // A pawn being changed uses itself up: with 8 pawns and 1 queen, spare rises from 0 to 1. Pawn
    // to pawn was already refused above.
    if (kind == chess::kPawn)
        spare += 1;
    return spare > 0;
}

void ArtifactClass::Save(ChunkWriter &out) const
{
    out.Tag("ARTF");
    out.Int(Size());
    SaveObjectPart(out);
    SaveText(out, "LDSC", longDescription);
    SaveText(out, "SDSC", shortDescription);
    SaveText(out, "INST", instructions);
    out.Int(type);
    out.Int(hidden);
    out.Int(autoMulligan);
    SaveRetinue(out, friendlyPieces);
    SaveRetinue(out, enemyPieces);
    if (squares) {
        out.Int(1);
        SaveBoard(out, *squares);
    } else {
        out.Int(-1);
    }
    out.Byte(piece);
}

int ArtifactClass::Size() const
{
    return ObjectPartSize() + TextSize(longDescription) + TextSize(shortDescription) + TextSize(instructions) + 64 +
           21 + (squares ? kBoardSize : 4);
}

int ArtifactClass::Load(ChunkReader &in)
{
    // The size is read to move past it and is not compared with anything. A failure returns at
    // once, leaving the fields read before it changed.
    int size = 0, boardFlag = 0;
    if (int code = in.Tag("ARTF"))
        return code;
    if (int code = in.Int(size))
        return code;
    if (int code = LoadObjectPart(in))
        return code;
    if (int code = LoadText(in, "LDSC", longDescription))
        return code;
    if (int code = LoadText(in, "SDSC", shortDescription))
        return code;
    if (int code = LoadText(in, "INST", instructions))
        return code;
    if (int code = in.Int(type))
        return code;
    if (in.Int(hidden) || in.Int(autoMulligan))
        return kGroupFailure;
    if (int code = LoadRetinue(in, friendlyPieces))
        return code;
    if (int code = LoadRetinue(in, enemyPieces))
        return code;
    if (int code = in.Int(boardFlag))
        return code;
    if (boardFlag == 1)
        if (int code = LoadBoard(in, MakeSquares()))
            return code;
    if (in.Byte(piece))
        return kGroupFailure;
    return 0;
}
