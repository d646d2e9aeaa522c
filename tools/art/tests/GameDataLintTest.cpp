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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <strings.h>
#include <utility>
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

bool IsPictureExt(const std::string &ext)
{
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".tga" || ext == ".dds";
}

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

// A file named by an INI: found beside the INI or below res/; a name that
// starts with "res\" is played by name from the game's folder (a map
// place's sound).
Found LookupNamed(const DataIni &d, const std::string &value, fs::path *real)
{
    if (value.size() > 4 && strncasecmp(value.c_str(), "res", 3) == 0 && (value[3] == '\\' || value[3] == '/'))
        return Lookup(kRepo, value, real);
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

    // A picture sheet names a picture in [Description] filename (a pieces.ini
    // names sheets there).
    static bool IsSheet(CIniFile &ini)
    {
        const char *file = ini.GetValue("Description", "filename");
        return file && IsPictureExt(Ext(Trim(file)));
    }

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
                // An adventure's lesson is named below the tutorials' folder.
                if (found == Found::No && Lower(kv.key) == "tutorialfile")
                    found = Lookup(kRes, "Tutorials\\" + file, nullptr);
                if (found == Found::No)
                    problems.push_back(Describe(d, kv) + ": no file " + file);
                else if (found == Found::OtherCase)
                    problems.push_back(Describe(d, kv) + ": " + file + " exists only in another letter case");
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

// An included name with a folder part moves the folder that later includes
// and path values of the same file resolve against, so an include placed
// after it finds its file elsewhere: each #include must name a file that is
// there by that rule.
TEST_F(GameData, IncludesNameFilesThatAreThere)
{
    std::vector<std::string> problems;
    for (auto &d : *inis_) {
        std::string sub = RelativeToRes(d.folder);
        if (sub == ".")
            sub.clear();
        FILE *f = fopen(d.path.c_str(), "rb");
        char line[1024];
        while (f && fgets(line, sizeof line, f)) {
            if (strncmp(line, "#include", 8) != 0)
                continue;
            const char *q0 = strchr(line, '"');
            const char *q1 = q0 ? strchr(q0 + 1, '"') : nullptr;
            if (!q1)
                continue;
            std::string name(q0 + 1, q1);
            size_t slash = name.rfind('\\');
            if (slash != std::string::npos) {
                sub = name.substr(0, slash);
                name = name.substr(slash + 1);
            }
            std::string full = sub.empty() ? name : sub + "\\" + name;
            if (Lookup(kRes, full) != Found::ExactCase)
                problems.push_back(RelativeToRes(d.path) + ": #include \"" + std::string(q0 + 1, q1) + "\" finds no " +
                                   full);
        }
        if (f)
            fclose(f);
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

namespace {

// The application INI as the game reads it (with its included files).
struct AppIni {
    CIniFile ini;
    AppIni() { ini.Load(nullptr, "VornalChess.ini", kRes.c_str(), 1); }
    std::vector<std::string> List(const char *section, const char *key)
    {
        std::vector<std::string> out;
        int n = ini.CountValues(section, key);
        for (int i = 0; i < n; ++i)
            out.push_back(Trim(ini.GetStringN(section, key, i, "")));
        return out;
    }
    std::string First(const char *section, const char *key) { return Trim(ini.GetString(section, key, "")); }
};

// A picture sheet and its picture, read by the game's readers.
struct Sheet {
    CIniFile ini;
    platform::Image image;
    bool ok = false;
};

std::string ToWindows(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A folder below res/ named the Windows way ("ChessSets\\2d").
fs::path ResFolder(std::string windowsPath)
{
    std::replace(windowsPath.begin(), windowsPath.end(), '\\', '/');
    return kRes / windowsPath;
}

bool LoadSheet(const fs::path &sheetPath, Sheet &sheet, std::string *problem)
{
    if (!sheet.ini.Load(nullptr, ToWindows(RelativeToRes(sheetPath)).c_str(), kRes.c_str(), 1)) {
        *problem = RelativeToRes(sheetPath) + ": does not load";
        return false;
    }
    fs::path picture;
    std::string file = Trim(sheet.ini.GetString("Description", "filename", ""));
    if (Lookup(sheetPath.parent_path(), file, &picture) != Found::ExactCase ||
        !platform::LoadImageFile(picture.string(), sheet.image)) {
        *problem = RelativeToRes(sheetPath) + ": no picture " + file;
        return false;
    }
    sheet.ok = true;
    return true;
}

// The alpha at an image's anchor, or -1 when the sheet lacks the image.
int AnchorAlpha(Sheet &sheet, const std::string &name)
{
    const char *n = name.c_str();
    int l = sheet.ini.GetInt(n, "l", -1), t = sheet.ini.GetInt(n, "t", -1);
    int r = sheet.ini.GetInt(n, "r", -1), b = sheet.ini.GetInt(n, "b", -1);
    if (l < 0 || t < 0 || r < l || b < t)
        return -1;
    int ox = sheet.ini.GetIntN(n, "off", 0, 0), oy = sheet.ini.GetIntN(n, "off", 1, 0);
    int x = l + ox, y = t + oy;
    if (ox < 0 || oy < 0 || x > r || y > b)
        return 0;
    return int(sheet.image.At(x, y) >> 24);
}

const char *const kKindWords[] = {"king", "queen", "rook", "bishop", "knight", "pawn"};

// Every picture a piece set must hold, by the names the boards look up.
std::vector<std::string> PieceImageNames(bool perspective)
{
    std::vector<std::string> names;
    for (const char *kind : kKindWords) {
        for (const char *colour : {"white", "black"}) {
            if (!perspective) {
                names.push_back(std::string("2d") + (colour[0] == 'w' ? "Wht" : "Blk") + kind);
                continue;
            }
            for (const char *variant : {"_normal_", "_glow_", "_no_shadow_"})
                for (int block = 1; block <= 16; ++block)
                    names.push_back(std::string(colour) + "_" + kind + variant + std::to_string(block));
        }
    }
    return names;
}

// The sheets of a piece set, as the 2D board finds them from pieces.ini.
std::vector<fs::path> PieceSheets(const fs::path &folder, std::string *problem)
{
    CIniFile pieces;
    std::vector<fs::path> out;
    if (!pieces.Load(nullptr, ToWindows(RelativeToRes(folder / "pieces.ini")).c_str(), kRes.c_str(), 1)) {
        *problem = RelativeToRes(folder) + ": no pieces.ini";
        return out;
    }
    std::string name = Trim(pieces.GetString("Description", "filename", ""));
    int count = pieces.GetInt("Description", "fileCount", 0);
    for (int i = 1; i <= count; ++i)
        out.push_back(folder / (count == 1 ? name : name + "_" + std::to_string(i) + ".txt"));
    if (out.empty())
        *problem = RelativeToRes(folder) + ": pieces.ini names no sheet";
    return out;
}

TEST(ChessSets, CataloguesNameBoardsAndPieceSetsThatAreThere)
{
    AppIni app;
    std::vector<std::string> problems;
    for (const char *mode : {"3d", "2d", "pers"}) {
        std::string dir = app.First("ChessSet", (std::string("dir_") + mode).c_str());
        ASSERT_FALSE(dir.empty()) << mode;
        for (const std::string &board : app.List("ChessSet", (std::string("board_") + mode).c_str()))
            if (Lookup(kRes, dir + "\\" + board + "\\board.ini") != Found::ExactCase)
                problems.push_back(std::string(mode) + " board " + board + " has no board.ini");
        for (const std::string &set : app.List("ChessSet", (std::string("pieces_") + mode).c_str()))
            if (Lookup(kRes, dir + "\\" + set + "\\pieces.ini") != Found::ExactCase)
                problems.push_back(std::string(mode) + " piece set " + set + " has no pieces.ini");
        EXPECT_FALSE(app.List("ChessSet", (std::string("board_") + mode).c_str()).empty()) << mode;
        EXPECT_FALSE(app.List("ChessSet", (std::string("pieces_") + mode).c_str()).empty()) << mode;
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

// The chooser offers the chapters [Chapters] names: every chapter that is
// in res/ (its script res/Adventure/ChapterN.txt and its map
// res/Adventure/ChapterN/Map.ini) is named there, with its script and map,
// and every chapter named there is in res/ (a chapter left out of the list
// could never be played, one listed without its files would not start).
TEST(Chapters, EveryChapterInResIsListedWithItsScriptAndMap)
{
    AppIni app;
    std::vector<std::string> problems;
    for (int n = 1; n <= 8; ++n) {
        const std::string key = std::to_string(n);
        const std::string script = "Adventure\\Chapter" + key + ".txt";
        const std::string map = "Adventure\\Chapter" + key + "\\Map.ini";
        const bool there = Lookup(kRes, script) == Found::ExactCase && Lookup(kRes, map) == Found::ExactCase;
        const std::string listed = app.First("Chapters", key.c_str());
        const std::string listedMap = app.First("Chapters", ("Map" + key).c_str());
        if (there && (listed != script || listedMap != map))
            problems.push_back("chapter " + key + " is in res/: [Chapters] in res/Interface/Chapters.ini needs " + key +
                               "=" + script + " and Map" + key + "=" + map);
        if (!there && (!listed.empty() || !listedMap.empty()))
            problems.push_back("[Chapters] names chapter " + key + ", but " + script + " or " + map + " is missing");
    }
    EXPECT_FALSE(app.First("Chapters", "1").empty()) << "chapter 1 is always there";
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

// The 2D view steps boards and piece sets in pairs of sizes: a board's
// "_small" variant follows it, and so does the piece set's.
TEST(ChessSets, FlatBoardsAndPieceSetsComeInPairsOfSizes)
{
    AppIni app;
    for (const char *key : {"board_2d", "pieces_2d"}) {
        std::vector<std::string> list = app.List("ChessSet", key);
        ASSERT_EQ(list.size() % 2, 0u) << key;
        for (size_t i = 0; i < list.size(); i += 2)
            EXPECT_EQ(list[i] + "_small", list[i + 1]) << key;
    }
}

TEST(ChessSets, EveryPieceSpriteIsOpaqueWhereItStandsOnTheSquareCentre)
{
    AppIni app;
    std::vector<std::string> problems;
    int checked = 0;
    for (const char *mode : {"2d", "pers"}) {
        fs::path root = ResFolder(app.First("ChessSet", (std::string("dir_") + mode).c_str()));
        for (const std::string &set : app.List("ChessSet", (std::string("pieces_") + mode).c_str())) {
            std::string problem;
            std::vector<fs::path> sheetPaths = PieceSheets(root / set, &problem);
            if (!problem.empty()) {
                problems.push_back(problem);
                continue;
            }
            std::vector<std::unique_ptr<Sheet>> sheets;
            for (const fs::path &p : sheetPaths) {
                sheets.push_back(std::make_unique<Sheet>());
                if (!LoadSheet(p, *sheets.back(), &problem))
                    problems.push_back(problem);
            }
            for (const std::string &name : PieceImageNames(std::string(mode) == "pers")) {
                int alpha = -1;
                for (auto &s : sheets)
                    if (s->ok && (alpha = AnchorAlpha(*s, name)) >= 0)
                        break;
                ++checked;
                if (alpha < 0)
                    problems.push_back(std::string(mode) + " " + set + ": no picture " + name);
                else if (alpha < 172 && name.find("_glow_") == std::string::npos)
                    problems.push_back(std::string(mode) + " " + set + ": " + name + " is transparent (alpha " +
                                       std::to_string(alpha) + ") at its anchor");
            }
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

// Where a perspective picture's piece (alpha 172 or more) lies round its
// anchor, and whether anything shows on the picture's outermost pixels.
struct PiecePlacement {
    bool found = false;
    int left = 0, top = 0, right = 0, bottom = 0; // relative to the anchor
    bool touchesEdge = false;
};

PiecePlacement PlacePiece(std::vector<std::unique_ptr<Sheet>> &sheets, const std::string &name)
{
    PiecePlacement out;
    for (auto &s : sheets) {
        const char *n = name.c_str();
        int l = s->ini.GetInt(n, "l", -1), t = s->ini.GetInt(n, "t", -1);
        int r = s->ini.GetInt(n, "r", -1), b = s->ini.GetInt(n, "b", -1);
        if (!s->ok || l < 0 || t < 0 || r < l || b < t || r >= s->image.width || b >= s->image.height)
            continue;
        int ox = l + s->ini.GetIntN(n, "off", 0, 0), oy = t + s->ini.GetIntN(n, "off", 1, 0);
        out.found = true;
        out.left = out.top = 1 << 20;
        out.right = out.bottom = -(1 << 20);
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) {
                int alpha = int(s->image.At(x, y) >> 24);
                if (alpha > 0 && (x == l || x == r || y == t || y == b))
                    out.touchesEdge = true;
                if (alpha >= 172) {
                    out.left = std::min(out.left, x - ox);
                    out.right = std::max(out.right, x - ox);
                    out.top = std::min(out.top, y - oy);
                    out.bottom = std::max(out.bottom, y - oy);
                }
            }
        return out;
    }
    return out;
}

// The perspective pieces are rendered through a window round their block and
// each colour may be rendered again on its own: a piece or shadow cut off by
// the window shows on the picture's edge, and a colour rendered with another
// camera, mesh or anchor no longer stands where the other colour stands.
TEST(ChessSets, PerspectivePiecesAreWholeAndBothColoursStandAlike)
{
    AppIni app;
    fs::path root = ResFolder(app.First("ChessSet", "dir_pers"));
    std::vector<std::string> problems;
    int compared = 0;
    for (const std::string &set : app.List("ChessSet", "pieces_pers")) {
        std::string problem;
        std::vector<std::unique_ptr<Sheet>> sheets;
        for (const fs::path &p : PieceSheets(root / set, &problem)) {
            sheets.push_back(std::make_unique<Sheet>());
            LoadSheet(p, *sheets.back(), &problem);
        }
        for (const char *kind : kKindWords)
            for (const char *variant : {"_normal_", "_no_shadow_"})
                for (int block = 1; block <= 16; ++block) {
                    std::string tail = std::string("_") + kind + variant + std::to_string(block);
                    PiecePlacement white = PlacePiece(sheets, "white" + tail);
                    PiecePlacement black = PlacePiece(sheets, "black" + tail);
                    if (!white.found || !black.found)
                        continue; // missing pictures are the anchor test's
                    for (const auto &[colour, p] : {std::pair{"white", white}, std::pair{"black", black}})
                        if (p.touchesEdge)
                            problems.push_back(set + ": " + colour + tail + " is cut off at its edge");
                    int apart = std::max({std::abs(white.left - black.left), std::abs(white.top - black.top),
                                          std::abs(white.right - black.right), std::abs(white.bottom - black.bottom)});
                    ++compared;
                    if (apart > 2)
                        problems.push_back(set + ": " + tail.substr(1) + ": white and black stand " +
                                           std::to_string(apart) + " pixels apart round the anchor");
                }
    }
    EXPECT_GT(compared, 0);
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST(ChessSets, CapturedPiecesHaveBothColoursSheets)
{
    AppIni app;
    fs::path folder = ResFolder(app.First("ChessSet", "dir_2d")) / "captured_pieces";
    CIniFile ini;
    ASSERT_EQ(ini.Load(nullptr, ToWindows(RelativeToRes(folder / "Pieces.ini")).c_str(), kRes.c_str(), 1), 1);
    for (const char *key : {"wFilename", "bFilename"}) {
        Sheet sheet;
        std::string problem;
        ASSERT_TRUE(LoadSheet(folder / Trim(ini.GetString("Description", key, "")), sheet, &problem)) << problem;
        std::string abbrev = key[0] == 'w' ? "Wht" : "Blk";
        for (const char *kind : kKindWords)
            EXPECT_GE(AnchorAlpha(sheet, "2d" + abbrev + kind), 172) << key << " " << kind;
    }
}

TEST(ChessSets, ThreeDimensionalSetsNameTheirMeshesAndTextures)
{
    AppIni app;
    std::string dir = ToWindows(app.First("ChessSet", "dir_3d"));
    std::vector<std::string> problems;
    for (const std::string &set : app.List("ChessSet", "pieces_3d")) {
        std::string folder = dir + "\\" + set;
        CIniFile ini;
        ASSERT_EQ(ini.Load(nullptr, (folder + "\\pieces.ini").c_str(), kRes.c_str(), 1), 1) << set;
        for (const char *kind : {"Rook", "Knight", "Bishop", "Queen", "King", "Pawn"}) {
            for (const char *key : {"Hi%sW", "Med%sW", "Lo%sW", "Hi%sB", "Lo%sB"}) {
                char name[32];
                snprintf(name, sizeof name, key, kind);
                std::string mesh = Trim(ini.GetString("Pieces", name, ""));
                if (mesh.empty() || Lookup(kRes, folder + "\\" + mesh) != Found::ExactCase)
                    problems.push_back(set + " [Pieces] " + name + ": no mesh '" + mesh + "'");
            }
        }
    }
    for (const std::string &board : app.List("ChessSet", "board_3d")) {
        std::string folder = dir + "\\" + board;
        CIniFile ini;
        ASSERT_EQ(ini.Load(nullptr, (folder + "\\board.ini").c_str(), kRes.c_str(), 1), 1) << board;
        for (auto [section, key] : {std::pair{"hilite", "white"},
                                    {"hilite", "black"},
                                    {"board", "model"},
                                    {"BoardTexture", "normal"},
                                    {"BoardTexture", "flipped"}}) {
            std::string file = Trim(ini.GetString(section, key, ""));
            if (file.empty() || Lookup(kRes, folder + "\\" + file) != Found::ExactCase)
                problems.push_back(board + " [" + section + "] " + key + ": no file '" + file + "'");
        }
        EXPECT_GT(ini.GetFloat("board", "squaresize", 0), 0) << board;
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

// A piece mesh's texture is looked up in White\ and Black\ beside it, first
// with its extension replaced by ".DDS", then as named.
TEST(ChessSets, PieceTexturesExistForBothColours)
{
    AppIni app;
    std::string dir = ToWindows(app.First("ChessSet", "dir_3d"));
    std::vector<std::string> problems;
    for (const std::string &set : app.List("ChessSet", "pieces_3d")) {
        for (const auto &entry : fs::directory_iterator(ResFolder(dir) / set)) {
            if (Lower(entry.path().extension().string()) != ".x")
                continue;
            FILE *f = fopen(entry.path().c_str(), "rb");
            ASSERT_NE(f, nullptr);
            std::string text;
            char buf[65536];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, f)) > 0)
                text.append(buf, n);
            fclose(f);
            for (size_t at = text.find("TextureFilename"); at != std::string::npos;
                 at = text.find("TextureFilename", at + 1)) {
                size_t q0 = text.find('"', at), q1 = text.find('"', q0 + 1);
                std::string tex = text.substr(q0 + 1, q1 - q0 - 1);
                std::string dds = tex.substr(0, tex.find('.')) + ".DDS";
                for (const char *colour : {"White", "Black"}) {
                    std::string base = dir + "\\" + set + "\\" + colour + "\\";
                    if (Lookup(kRes, base + dds) != Found::ExactCase && Lookup(kRes, base + tex) != Found::ExactCase)
                        problems.push_back(RelativeToRes(entry.path()) + ": no " + colour + " texture " + tex);
                }
            }
        }
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST(Backdrops, EveryCataloguedBackdropHasItsDescriptionAndForms)
{
    AppIni app;
    std::vector<std::string> problems;
    auto need = [&](const std::string &name) {
        if (Lookup(kRes, "Tactical\\Backgrounds\\" + name + ".txt") != Found::ExactCase)
            problems.push_back("no backdrop Tactical\\Backgrounds\\" + name + ".txt");
    };
    for (const char *mode : {"3d", "2d", "pers"}) {
        std::vector<std::string> list = app.List("Tactical_backs", (std::string(mode) + "_backs").c_str());
        EXPECT_FALSE(list.empty()) << mode;
        for (const std::string &name : list) {
            need(name);
            if (std::string(mode) != "3d")
                need(name + "_noboard");
            if (std::string(mode) == "pers")
                need(name + "_r");
        }
    }
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST(Avatars, EveryListedAvatarHasAPictureAndTheAdventuresEightStandTogether)
{
    AppIni app;
    std::vector<std::string> names = app.List("Avatar", "Name");
    ASSERT_GE(names.size(), 20u);
    for (const std::string &name : names)
        EXPECT_NE(app.ini.GetValue("Avatar", name.c_str()), nullptr) << name;
    for (const char *fixed : {"Avatar9", "Avatar10", "Avatar11", "AvatarRed"})
        EXPECT_NE(std::find(names.begin(), names.end(), fixed), names.end()) << fixed;
    std::vector<std::string> adventure = app.List("AdvAvatars", "avatars");
    ASSERT_EQ(adventure.size(), 8u);
    auto first = std::find(names.begin(), names.end(), adventure[0]);
    ASSERT_NE(first, names.end());
    ASSERT_LE(size_t(first - names.begin()) + 8, names.size());
    EXPECT_TRUE(std::equal(adventure.begin(), adventure.end(), first));
}

// The player panels show their side by a king on the colour button, which
// is disabled outside editing: a white king must read lighter than a black
// one in every state, the disabled one too.
TEST(Skin, TheColourButtonsKingKeepsItsColourInEveryState)
{
    Sheet sheet;
    std::string problem;
    ASSERT_TRUE(LoadSheet(kRes / "Interface" / "Skin" / "Buttons.txt", sheet, &problem)) << problem;
    // The mean brightness of the king's body, a small block at its middle.
    auto body = [&](const std::string &name) {
        const int l = sheet.ini.GetInt(name.c_str(), "l", -1), t = sheet.ini.GetInt(name.c_str(), "t", -1);
        if (l < 0 || t < 0 || l + 16 >= sheet.image.width || t + 19 >= sheet.image.height)
            return -1;
        int sum = 0, n = 0;
        for (int y = t + 13; y <= t + 19; ++y)
            for (int x = l + 12; x <= l + 16; ++x, ++n) {
                const uint32_t c = sheet.image.At(x, y);
                sum += int((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) / 3;
            }
        return sum / n;
    };
    for (const char *state : {"Up", "Dn", "Hover", "Dis"}) {
        const int white = body(std::string("IconWhite_") + state), black = body(std::string("IconBlack_") + state);
        ASSERT_GE(white, 0) << state;
        ASSERT_GE(black, 0) << state;
        EXPECT_GT(white, black + 80) << state << ": the white king " << white << ", the black " << black;
    }
}

} // namespace
