#pragma once

// The single-player profile the profile dialog shows: one section of
// User.ini per player, "<name>SPProfile", kept up by the single-player
// view whenever a game between the player and a computer opponent, played
// from the start position, ends (a set-up or a loaded game is not rated).
//
//   [AnnSPProfile]
//   record=12,7          games won, games lost (draws count in games)
//   games=21
//   opponents=27300      the sum of the opponents' ratings
//   rating=1340          their average, 400 up for each win more than losses
//   AIName=Hazel         the last opponent, its clock and the player's avatar
//   TCType=Game in
//   TCBase=5
//   TCBonus=0
//   avatar=Avatar9

#include "chess/ChessModel.h"

#include <string>

class CIniFile;
class PGNHeaderClass;

// "<name>SPProfile" for [User] Name, the name kept to the characters a
// section name can hold (letters, digits, blank, "_", "-", ".").
std::string SinglePlayerProfileSection(CIniFile *user);

// Adds the result of a finished game to the profile of [User] Name; only
// games of a person against a computer opponent count. 1 when counted (the
// caller saves User.ini).
int RecordSinglePlayerResult(CIniFile *user, const PGNHeaderClass &header, EGameStatus status);
