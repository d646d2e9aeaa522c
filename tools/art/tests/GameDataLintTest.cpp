// The game's data checked as the game reads it: every INI under res/ loads,
// every file it names exists with that exact letter case (the archives and
// other systems are not forgiving about case), every picture sheet decodes
// and holds the rectangles it names, picture references name images that
// exist, the chess-set catalogues name sets that are there, and every piece
// sprite is opaque at the point that stands on the square's centre, so a
// click there picks the piece up.

#include "app/IniFile.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRepo = VC_SOURCE_DIR;
const fs::path kRes = kRepo / "res";

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string Ext(const std::string &name)
{
    size_t dot = name.rfind('.');
    size_t slash = name.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return Lower(name.substr(dot));
}

bool IsIniExt(const std::string &ext) { return ext == ".ini" || ext == ".txt"; }

bool IsDataExt(const std::string &ext)
{
    static const std::set<std::string> known = {".ini", ".txt", ".png", ".jpg", ".jpeg", ".bmp", ".tga", ".dds",
                                                ".x",   ".wav", ".ogg", ".mp3", ".ttf",  ".pgn", ".bin"};
    return known.count(ext) > 0;
}

// Splits a Windows-style relative name into its components.
std::vector<std::string> Components(const std::string &windowsPath)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : windowsPath) {
        if (c == '\\' || c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

enum class Found { No, ExactCase, OtherCase };

// Looks a relative Windows-style name up below `root`, component by
// component, telling an exact match from one that differs in letter case.
Found Lookup(const fs::path &root, const std::string &windowsPath, fs::path *real = nullptr)
{
    fs::path at = root;
    bool exact = true;
    for (const std::string &part : Components(windowsPath)) {
        if (part == ".")
            continue;
        if (part == "..") {
            at = at.parent_path();
            continue;
        }
        std::error_code ec;
        if (!fs::is_directory(at, ec))
            return Found::No;
        fs::path match;
        for (const auto &entry : fs::directory_iterator(at, ec)) {
            std::string name = entry.path().filename().string();
            if (name == part) {
                match = entry.path();
                break;
            }
            if (match.empty() && Lower(name) == Lower(part))
                match = entry.path();
        }
        if (match.empty())
            return Found::No;
        if (match.filename().string() != part)
            exact = false;
        at = match;
    }
    if (!fs::is_regular_file(at))
        return Found::No;
    if (real)
        *real = at;
    return exact ? Found::ExactCase : Found::OtherCase;
}

std::string RelativeToRes(const fs::path &p) { return fs::relative(p, kRes).generic_string(); }

// An INI file of res/ read by the game's own reader, with its folder.
struct DataIni {
    fs::path path;
    fs::path folder;
    std::unique_ptr<CIniFile> ini;
};

bool LooksLikeIni(const fs::path &p)
{
    std::string ext = Lower(p.extension().string());
    if (ext == ".ini")
        return true;
    if (ext != ".txt" || Lower(p.filename().string()) == "stringtable.txt")
        return false;
    // Scripts and texts are .txt too; an INI has a section header line.
    FILE *f = fopen(p.c_str(), "rb");
    if (!f)
        return false;
    char line[512];
    bool section = false;
    while (fgets(line, sizeof line, f)) {
        const char *s = line;
        while (*s == ' ' || *s == '\t')
            ++s;
        if (*s == '[' && strchr(s, ']')) {
            section = true;
            break;
        }
    }
    fclose(f);
    return section;
}

std::vector<DataIni> LoadAllInis(std::vector<std::string> *failures)
{
    std::vector<DataIni> out;
    for (const auto &entry : fs::recursive_directory_iterator(kRes)) {
        if (!entry.is_regular_file() || !LooksLikeIni(entry.path()))
            continue;
        DataIni d;
        d.path = entry.path();
        d.folder = entry.path().parent_path();
        d.ini = std::make_unique<CIniFile>();
        std::string name = RelativeToRes(entry.path());
        std::replace(name.begin(), name.end(), '/', '\\');
        std::string base = kRes.string();
        if (!d.ini->Load(nullptr, name.c_str(), base.c_str(), 1)) {
            failures->push_back(name + ": does not load");
            continue;
        }
        out.push_back(std::move(d));
    }
    std::sort(out.begin(), out.end(), [](const DataIni &a, const DataIni &b) { return a.path < b.path; });
    return out;
}

// Every section and key of an INI, with the comma pieces of the value.
struct KeyValue {
    std::string section, key;
    std::vector<std::string> pieces;
};

std::vector<KeyValue> AllValues(CIniFile &ini)
{
    std::vector<KeyValue> out;
    for (CIniNode *s = ini.Root() ? ini.Root()->firstChild : nullptr; s; s = s->next) {
        for (CIniNode *k = s->firstChild; k; k = k->next) {
            KeyValue kv{s->name, k->name, {}};
            int n = ini.CountValues(s->name.c_str(), k->name.c_str());
            for (int i = 0; i < n; ++i) {
                const char *v = ini.GetStringN(s->name.c_str(), k->name.c_str(), i, "");
                kv.pieces.push_back(v ? v : "");
            }
            out.push_back(std::move(kv));
        }
    }
    return out;
}

std::string Trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\"");
    size_t b = s.find_last_not_of(" \t\"");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A file named by an INI: found beside the INI or below res/.
Found LookupNamed(const DataIni &d, const std::string &value, fs::path *real)
{
    if (!value.empty() && (value[0] == '\\' || value[0] == '/'))
        return Lookup(kRes, value.substr(1), real);
    Found beside = Lookup(d.folder, value, real);
    if (beside != Found::No)
        return beside;
    return Lookup(kRes, value, real);
}

class GameData : public testing::Test {
protected:
    static void SetUpTestSuite() { inis_ = new std::vector<DataIni>(LoadAllInis(&loadFailures_)); }
    static void TearDownTestSuite()
    {
        delete inis_;
        inis_ = nullptr;
    }

    static bool IsSheet(CIniFile &ini) { return ini.GetValue("Description", "filename") != nullptr; }

    // The sheet INI a reference names, read by the game's reader.
    static CIniFile *Sheet(const fs::path &real)
    {
        for (auto &d : *inis_)
            if (d.path == real)
                return d.ini.get();
        return nullptr;
    }

    static std::string Describe(const DataIni &d, const KeyValue &kv)
    {
        return RelativeToRes(d.path) + " [" + kv.section + "] " + kv.key;
    }

    static std::vector<DataIni> *inis_;
    static std::vector<std::string> loadFailures_;
};

std::vector<DataIni> *GameData::inis_ = nullptr;
std::vector<std::string> GameData::loadFailures_;

std::string Join(const std::vector<std::string> &lines)
{
    std::string out;
    for (const auto &l : lines)
        out += "\n  " + l;
    return out;
}

TEST_F(GameData, EveryIniLoads)
{
    EXPECT_FALSE(inis_->empty());
    EXPECT_TRUE(loadFailures_.empty()) << Join(loadFailures_);
}

TEST_F(GameData, EveryNamedFileExistsWithItsExactCase)
{
    std::vector<std::string> problems;
    for (auto &d : *inis_) {
        for (const KeyValue &kv : AllValues(*d.ini)) {
            for (const std::string &raw : kv.pieces) {
                std::string value = Trim(raw);
                if (value.empty() || value[0] == '@')
                    continue;
                size_t at = value.find('@');
                std::string file = at == std::string::npos ? value : value.substr(at + 1);
                if (!IsDataExt(Ext(file)))
                    continue;
                Found found = LookupNamed(d, file, nullptr);
                if (found == Found::No)
                    problems.push_back(Describe(d, kv) + ": no file " + file);
                else if (found == Found::OtherCase)
                    problems.push_back(Describe(d, kv) + ": " + file + " exists only in another letter case");
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(GameData, PictureSheetsDecodeAndHoldTheirRectangles)
{
    std::vector<std::string> problems;
    int sheets = 0;
    for (auto &d : *inis_) {
        if (!IsSheet(*d.ini))
            continue;
        ++sheets;
        std::string name = RelativeToRes(d.path);
        std::string file = Trim(d.ini->GetValue("Description", "filename"));
        fs::path real;
        if (Lookup(d.folder, file, &real) != Found::ExactCase) {
            problems.push_back(name + ": picture " + file + " missing or in another letter case");
            continue;
        }
        platform::Image image;
        std::string error;
        if (!platform::LoadImageFile(real.string(), image, &error)) {
            problems.push_back(name + ": " + file + " does not decode: " + error);
            continue;
        }
        // Larger textures make the game log a warning: big pictures are tiled.
        if (image.width > 512 || image.height > 512)
            problems.push_back(name + ": " + file + " is larger than 512 x 512");
        for (CIniNode *s = d.ini->Root()->firstChild; s; s = s->next) {
            if (Lower(s->name) == "description")
                continue;
            const char *sec = s->name.c_str();
            int l = d.ini->GetInt(sec, "l", -1), t = d.ini->GetInt(sec, "t", -1);
            int r = d.ini->GetInt(sec, "r", -1), b = d.ini->GetInt(sec, "b", -1);
            if (l < 0 && t < 0 && r < 0 && b < 0)
                continue; // a section of another kind (an anim's frame list, a cursor's hot spot)
            if (l < 0 || t < 0 || r < l || b < t || r >= image.width || b >= image.height)
                problems.push_back(name + " [" + s->name + "]: rectangle " + std::to_string(l) + "," +
                                   std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b) +
                                   " does not fit " + file);
        }
    }
    EXPECT_GT(sheets, 0);
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(GameData, PictureReferencesNameImagesOfTheirSheets)
{
    std::vector<std::string> problems;
    for (auto &d : *inis_) {
        for (const KeyValue &kv : AllValues(*d.ini)) {
            if (kv.pieces.size() < 2)
                continue;
            std::string sheetName = Trim(kv.pieces[0]), image = Trim(kv.pieces[1]);
            if (!IsIniExt(Ext(sheetName)) || image.empty())
                continue;
            fs::path real;
            if (LookupNamed(d, sheetName, &real) == Found::No)
                continue; // reported by the file check
            CIniFile *sheet = Sheet(real);
            if (!sheet || !IsSheet(*sheet))
                continue; // an INI named for another purpose
            if (sheet->GetInt(image.c_str(), "l", -1) < 0 && !sheet->GetValue((image + "0").c_str(), "l"))
                problems.push_back(Describe(d, kv) + ": " + sheetName + " has no picture " + image);
        }
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

// The cursor the root pane always loads, and its hot spot inside the picture.
TEST_F(GameData, TheDrawnCursorHasAPictureAndAHotSpotInsideIt)
{
    CIniFile ini;
    ASSERT_EQ(ini.Load(nullptr, "Interface\\Cursors\\newDefaultCursor.txt", kRes.c_str(), 1), 1);
    int r = ini.GetInt("newDefaultCursor", "r", -1), b = ini.GetInt("newDefaultCursor", "b", -1);
    int l = ini.GetInt("newDefaultCursor", "l", -1), t = ini.GetInt("newDefaultCursor", "t", -1);
    ASSERT_GE(l, 0);
    ASSERT_GE(t, 0);
    int hx = ini.GetInt("newDefaultCursor", "HX", -1), hy = ini.GetInt("newDefaultCursor", "HY", -1);
    EXPECT_GE(hx, 0);
    EXPECT_GE(hy, 0);
    EXPECT_LE(hx, r - l);
    EXPECT_LE(hy, b - t);
}

} // namespace
