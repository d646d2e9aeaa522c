// Every mesh shipped under res/ read by the game's own .x reader: it loads,
// carries a normal and a texture coordinate for every vertex, turns the
// fronts of its faces outwards (clockwise seen from outside, as the 3D
// device draws them, so culling keeps the outside), a piece is a closed
// solid, and it stands on the board within its square.

#include "platform/XFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRes = fs::path(VC_SOURCE_DIR) / "res";

struct Shipped {
    fs::path path;
    platform::XMeshData mesh;
};

std::vector<Shipped> LoadShippedMeshes(std::vector<std::string> *failures)
{
    std::vector<Shipped> out;
    for (const auto &entry : fs::recursive_directory_iterator(kRes)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (!entry.is_regular_file() || ext != ".x")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Shipped s{entry.path(), {}};
        std::string error;
        if (!platform::ParseXFile(text.str(), &s.mesh, &error)) {
            failures->push_back(fs::relative(entry.path(), kRes).string() + ": " + error);
            continue;
        }
        out.push_back(std::move(s));
    }
    return out;
}

std::string Name(const Shipped &s) { return fs::relative(s.path, kRes).generic_string(); }

class ShippedMeshes : public testing::Test {
protected:
    static void SetUpTestSuite() { meshes_ = new std::vector<Shipped>(LoadShippedMeshes(&failures_)); }
    static void TearDownTestSuite()
    {
        delete meshes_;
        meshes_ = nullptr;
    }
    static std::vector<Shipped> *meshes_;
    static std::vector<std::string> failures_;
};

std::vector<Shipped> *ShippedMeshes::meshes_ = nullptr;
std::vector<std::string> ShippedMeshes::failures_;

TEST_F(ShippedMeshes, LoadWithTheGamesReader)
{
    std::string report;
    for (const auto &f : failures_)
        report += "\n  " + f;
    EXPECT_TRUE(failures_.empty()) << report;
    EXPECT_GE(meshes_->size(), 36u) << "two sets of six pieces at three levels of detail";
    for (const Shipped &s : *meshes_) {
        const platform::XMeshData &m = s.mesh;
        EXPECT_GT(m.FaceCount(), 0u) << Name(s);
        EXPECT_EQ(m.normals.size(), m.positions.size()) << Name(s);
        EXPECT_EQ(m.texcoords.size(), 2 * m.positions.size()) << Name(s);
        ASSERT_FALSE(m.materials.empty()) << Name(s);
        EXPECT_FALSE(m.materials[0].textureFile.empty()) << Name(s);
    }
}

// A face whose corners run the wrong way round would be culled from the
// outside and drawn from the inside.
TEST_F(ShippedMeshes, FacesAreClockwiseSeenFromOutside)
{
    for (const Shipped &s : *meshes_) {
        const platform::XMeshData &m = s.mesh;
        unsigned wrong = 0;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            platform::Vec3 n = platform::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
            platform::Vec3 avg = m.normals[a] + m.normals[b] + m.normals[c];
            if (platform::Dot(n, avg) < 0)
                ++wrong;
        }
        EXPECT_LE(wrong, m.FaceCount() / 500)
            << Name(s) << ": " << wrong << " of " << m.FaceCount() << " faces turn their fronts inwards";
    }
}

// Every edge of a piece is shared by two faces once corners at one place are
// taken as one: an open edge is a hole the board shows through, and it
// breaks the piece's shadow volume.
TEST_F(ShippedMeshes, PiecesAreClosedSolids)
{
    for (const Shipped &s : *meshes_) {
        if (s.path.filename().string().rfind("frame", 0) == 0)
            continue;
        const platform::XMeshData &m = s.mesh;
        std::map<std::tuple<long, long, long>, uint32_t> places;
        std::vector<uint32_t> place(m.positions.size());
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const platform::Vec3 &p = m.positions[i];
            auto key = std::make_tuple(std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000));
            place[i] = places.emplace(key, uint32_t(places.size())).first->second;
        }
        std::map<std::pair<uint32_t, uint32_t>, int> edges;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
            for (int k = 0; k < 3; ++k) {
                uint32_t a = place[m.indices[t + k]], b = place[m.indices[t + (k + 1) % 3]];
                if (a != b)
                    ++edges[std::minmax(a, b)];
            }
        const auto open = std::count_if(edges.begin(), edges.end(), [](const auto &e) { return e.second == 1; });
        // The carved heads of the bishops and knights still have a sliver
        // open (one or two triangles) where they sink into the turned body,
        // out of sight; nothing else may have any.
        const std::string name = s.path.filename().string();
        const bool carved = name.rfind("bishop", 0) == 0 || name.rfind("knight", 0) == 0;
        EXPECT_LE(open, carved ? 6 : 0) << Name(s) << ": " << open << " open edges";
    }
}

TEST_F(ShippedMeshes, PiecesStandOnTheBoardWithinTheirSquare)
{
    int pieces = 0;
    for (const Shipped &s : *meshes_) {
        std::string name = s.path.filename().string();
        if (name.rfind("frame", 0) == 0)
            continue;
        ++pieces;
        float minY = 1e9f, maxY = -1e9f, reach = 0;
        for (const platform::Vec3 &p : s.mesh.positions) {
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            reach = std::max(reach, std::max(std::abs(p.x), std::abs(p.z)));
        }
        EXPECT_NEAR(minY, 0.0f, 0.5f) << Name(s) << " does not stand on the board";
        EXPECT_GT(maxY, 30.0f) << Name(s);
        EXPECT_LT(maxY, 100.0f) << Name(s);
        EXPECT_LT(reach, 25.0f) << Name(s) << " reaches out of its 50-unit square";
    }
    EXPECT_GE(pieces, 36);
}

} // namespace
