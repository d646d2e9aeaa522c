#pragma once

// The grid of a shipped board in design pixels, as the board control places
// it: its [Description] pos added to the geometry of res/ChessSets/<set>
// ("2d/Wood", "pers/Perspective").

#include "app/IniFile.h"
#include "board/BoardGeometry.h"

#include <gtest/gtest.h>

#include <string>

inline CBoardGeometry ShippedGrid(const char *set)
{
    CIniFile ini;
    const std::string folder = std::string(VC_SOURCE_DIR) + "/res/ChessSets/" + set;
    EXPECT_EQ(ini.Load(nullptr, "board.ini", folder.c_str(), 1), 1) << folder;
    CBoardGeometry grid;
    EXPECT_EQ(grid.LoadGeometry(&ini), 1);
    grid.Offset(ini.GetIntN("Description", "pos", 0, 0), ini.GetIntN("Description", "pos", 1, 0));
    return grid;
}
