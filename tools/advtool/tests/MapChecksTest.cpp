// advtool validate's map checks: a small sound chapter, then one defect at
// a time and the finding it gives.

#include "tools/advtool/MapChecks.h"

#include "app/AppLog.h"
#include "app/Stream.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs CheckMap on a two-place chapter whose map files are written to a temporary folder. SoundMap
// gives the files as a map from name to text, a test alters that copy, and Check writes it out,
// parses the script and returns the findings, which Joined turns into one string. The script and
// the files depend on each other: places, links, the graphic event and the challenges named here
// need their counterparts in Map.ini, so a change to one side usually needs the other.
const char *kScript = R"([Scenario]
Map=Maps\Land\Map.ini
Start=Home
[Location]
Nickname=Home
Link=Hill
DefaultChallenge=Sign
[Location]
Nickname=Hill
Link=Home
DefaultChallenge=Duel
[SignpostChallenge]
Nickname=Sign
Location=Home
Text=Hello.
SuccessTrigger=GraphicEvent=Dawn
[GameChallenge]
Nickname=Duel
Location=Hill
Personality=Pip
)";

// The files of a sound map, by name under res ('/' as folder separator).
std::map<std::string, std::string> SoundMap()
{
    // Pictures, music and sounds are empty files, which is enough for a map without findings. The
    // one section [Home_Hill] serves the links in both directions. Dawn has loop=0 because a
    // graphic event that loops is a finding, while Smoke and Birds may loop. The bell's key starts
    // with ".." but still lands in the res folder, since Check puts the names under res.
    return {
        {"VornalChess.ini", "[App]\n"},
        {"Maps/Land/Map.ini", "[Back]\nimages=T1\n[T1]\nimage=Land.txt,Tile\n[Description]\nMusic=\\Music\\Land.ogg\n"
                              "bkgdanimsA=Birds\n[Birds]\nfilename=Anims\\Birds.txt\n"
                              "[Home]\nImgUp=HomeUp\nImgHover=HomeHi\nanimsA=Smoke\nchal_pic=Land.txt,Tile\n"
                              "soundE=res\\Sounds\\bell.wav\n[HomeUp]\nimage=Maps\\Land\\Places.txt,Home\n"
                              "[HomeHi]\nimage=Maps\\Land\\Places.txt,Home\n[Smoke]\nfilename=Anims\\Smoke.txt\n"
                              "[Hill]\nImgUp=HillUp\nchal_pic=Land.txt,Tile\nBackground=Hall\n[HillUp]\n"
                              "image=Maps\\Land\\Places.txt,Hill\n[Home_Hill]\nPt1=1,1\nPt2=2,2\n"
                              "[Dawn]\nfilename=Anims\\Dawn.txt\n"},
        {"Maps/Land/Land.txt", "[Description]\nfilename=Land.png\n[Tile]\nl=0\nt=0\nr=255\nb=255\n"},
        {"Maps/Land/Land.png", ""},
        {"Maps/Land/Places.txt",
         "[Description]\nfilename=Places.png\n[Home]\nl=0\nt=0\nr=40\nb=30\n[Hill]\nl=50\nt=0\nr=90\nb=30\n"},
        {"Maps/Land/Places.png", ""},
        {"Maps/Land/Anims/Smoke.txt",
         "[Description]\nloop=1\nframeCount=2\n[Frame1]\nimage=F.txt,A\n[Frame2]\nimage=F.txt,B\n"},
        {"Maps/Land/Anims/Birds.txt", "[Description]\nloop=1\nframeCount=1\n[Frame1]\nimage=F.txt,A\n"},
        {"Maps/Land/Anims/Dawn.txt",
         "[Description]\nloop=0\nframeCount=2\n[Frame1]\nimage=F.txt,A\n[Frame2]\nimage=F.txt,B\n"},
        {"Maps/Land/Anims/F.txt",
         "[Description]\nfilename=F.png\n[A]\nl=0\nt=0\nr=9\nb=9\n[B]\nl=10\nt=0\nr=19\nb=9\n"},
        {"Maps/Land/Anims/F.png", ""},
        {"Music/Land.ogg", ""},
        {"../res/Sounds/bell.wav", ""},
    };
}

// Gives each test a folder of its own and a log file beside it; Check may be called several times
// in one test.
class MapChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's files.
        root_ = fs::path(testing::TempDir()) / ("mapchecks_" + std::to_string(getpid()));
        // The log lies next to root_, not in it, because Check deletes root_ at every call.
        CAppLog::SetLogFileName((root_.parent_path() / "mapchecks_log.txt").string());
    }
    void TearDown() override
    {
        fs::remove_all(root_);
        CAppLog::SetLogFileName("");
    }
    // Writes the files and runs the checks on the script.
    std::vector<std::string> Check(const std::map<std::string, std::string> &files, const std::string &script = kScript)
    {
        // Starts from nothing, so a file written by an earlier call can't stand in for one this
        // call leaves out.
        fs::remove_all(root_);
        for (const auto &[name, text] : files) {
            fs::path p = root_ / "res" / name;
            fs::create_directories(p.parent_path());
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before CheckMap reads it.
            std::ofstream(p, std::ios::binary) << text;
        }
        ScenarioClass scenario;
        CByteStream stream(script.data(), script.size());
        ScenarioParserClass parser;
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void; after a parse
        // error CheckMap therefore still runs.
        EXPECT_EQ(parser.Parse(&scenario, &stream, "chapter.txt"), 0) << parser.GetErrorText();
        return CheckMap(scenario, (root_ / "res").string());
    }
    // Ends every line with a newline, so no findings give an empty string and tests can compare or
    // search the whole list at once.
    static std::string Joined(const std::vector<std::string> &lines)
    {
        std::string out;
        for (const std::string &line : lines)
            out += line + "\n";
        return out;
    }

    fs::path root_;
};

} // namespace

// The baseline for the defects below: with no finding here, what a changed copy reports comes from
// its change.
TEST_F(MapChecksTest, ASoundMapGivesNoFinding) { EXPECT_EQ(Joined(Check(SoundMap())), ""); }

TEST_F(MapChecksTest, EachDefectGivesItsFinding)
{
    // Changes only the first match in its own copy of the text. A pattern that isn't found fails
    // the test and returns the text as it was, since replace at npos would throw.
    auto replace = [](std::string text, const std::string &from, const std::string &to) {
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Where a line stands more than once, the pattern takes in its neighbour: both places have the
    // same chal_pic, and the Background after it picks Hill's. In Places.txt, r=90 becomes 290,
    // past the limit of 256.
    struct Case {
        const char *file, *from, *to;
        const char *finding;
    } cases[] = {
        {"Maps/Land/Map.ini", "[Hill]\n", "[Hillock]\n", "place Hill: the map has no section [Hill]"},
        {"Maps/Land/Map.ini", "[Dawn]\n", "[Dusk]\n", "graphic event Dawn: the map has no section [Dawn]"},
        {"Maps/Land/Map.ini", "[Home_Hill]\n", "[Home_Hall]\n", "link Home - Hill: no route"},
        {"Maps/Land/Map.ini", "Places.txt,Home\n[HomeHi]", "places.txt,Home\n[HomeHi]",
         "\"places.txt\" differs in letter case"},
        {"Maps/Land/Places.txt", "r=90", "r=290", "the picture reaches past 256 in its sheet (r=290"},
        {"Maps/Land/Places.txt", "[Hill]", "[Hills]", "has no image \"Hill\""},
        {"Maps/Land/Anims/Dawn.txt", "loop=0", "loop=1", "graphic event Dawn: its animation loops"},
        {"Maps/Land/Anims/F.txt", "filename=F.png", "filename=G.png",
         "picture file \"Maps\\Land\\Anims\\G.png\" is missing"},
        {"Maps/Land/Map.ini", "filename=Anims\\Smoke.txt", "filename=Anims\\Fire.txt",
         "animation \"Maps\\Land\\Anims\\Fire.txt\" is missing"},
        {"Maps/Land/Map.ini", "chal_pic=Land.txt,Tile\nBackground=Hall", "Background=Hall",
         "place Hill (challenge Duel): no chal_pic"},
        {"Maps/Land/Map.ini", "Background=Hall\n", "", "place Hill (challenge Duel): no Background"},
        {"Maps/Land/Map.ini", "Music=\\Music\\Land.ogg", "Music=\\Music\\Lost.ogg",
         "the map: music \"Music\\Lost.ogg\" is missing"},
        {"Maps/Land/Map.ini", "soundE=res\\Sounds\\bell.wav", "soundE=res\\Sounds\\Bell.wav",
         "sound \"Bell.wav\" differs"},
        {"Maps/Land/Map.ini", "image=Land.txt,Tile", "image=Land.txt,Tiles", "background tile T1: sheet"},
    };
    for (const Case &c : cases) {
        auto files = SoundMap();
        // A mistyped file name would make an empty entry here, which replace then reports as a
        // pattern not found.
        files[c.file] = replace(files[c.file], c.from, c.to);
        std::string findings = Joined(Check(files));
        // Looks for a part of the output, so a defect may cause further findings without failing
        // its case.
        EXPECT_NE(findings.find(c.finding), std::string::npos) << c.finding << "\n---\n" << findings;
    }
}

// Compares the whole output: without Map.ini the check must stop at that one finding and not add
// one for each place, link and event.
TEST_F(MapChecksTest, AMissingMapIsOneFinding)
{
    auto files = SoundMap();
    files.erase("Maps/Land/Map.ini");
    EXPECT_EQ(Joined(Check(files)), "the map: \"Maps\\Land\\Map.ini\" is missing\n");
}

// The script's own folder Adventure has no VornalChess.ini, so the search must go up one level to
// res. A path with none above it gives an empty string, which ValidateFile reports as a missing
// res folder.
TEST(FindResFolderTest, TheNearestFolderWithTheApplicationIni)
{
    fs::path root = fs::path(testing::TempDir()) / ("findres_" + std::to_string(getpid()));
    fs::create_directories(root / "res" / "Adventure");
    // An empty file will do, as the search goes by its presence.
    std::ofstream(root / "res" / "VornalChess.ini") << "";
    EXPECT_EQ(FindResFolder((root / "res" / "Adventure" / "Chapter.txt").string()), (root / "res").string());
    EXPECT_EQ(FindResFolder("/nowhere/at/all.txt"), "");
    fs::remove_all(root);
}
