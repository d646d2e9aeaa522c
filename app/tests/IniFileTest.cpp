/*
 * Checks how CIniFile parses, looks up, changes and saves settings, with CFileSet supplying the
 * files and CAppLog receiving the error reports. The fixture ties these to one temporary folder:
 * Parse() feeds text straight into the shared ini object, while the load and save tests write real
 * files, placed with Abs(), and read them back. A CIniFile needs a load that clears it before
 * values can be set or saved, even if that load finds no file. The later tests save, then load
 * into a new object, to show what really reached the disk.
 */
#include "app/IniFile.h"
#include "app/AppLog.h"
#include "app/FileSet.h"
#include "app/IniPeek.h"
#include "app/tests/TestFiles.h"
#include "tools/fspack/ArchiveWriter.h"

#include <array>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CAppLog::SetLogFileName(dir / "test_log.txt");
        // Names are resolved below this folder, so res\Test.ini means the file res/Test.ini inside
        // dir.
        files.SetLooseFolder(dir.Path());
    }
    void TearDown() override { CAppLog::SetLogFileName(""); }

    // Parses text as the file res\<name>.
    CIniFile &Parse(const std::string &text, const char *name = "Test.ini")
    {
        // The final 1 asks for a clear, so a second Parse in a test starts from an empty tree.
        ini.LoadText(&files, text, name, "res", 1);
        return ini;
    }
    std::string Log() { return ReadFile(dir / "test_log.txt"); }
    // Tests name files with backslashes, as the program does, but the disk needs '/': res\Main.ini
    // becomes res/Main.ini inside dir.
    std::string Abs(const std::string &windowsName)
    {
        std::string s = windowsName;
        for (char &c : s)
            if (c == '\\')
                c = '/';
        return dir / s;
    }

    // Declared first and so destroyed last, after files and ini.
    TempFolder dir;
    CFileSet files;
    CIniFile ini;
};

} // namespace

TEST_F(IniFileTest, ValuesListsAndDefaults)
{
    Parse("key=1\n" // before any section: ignored
          "[Main]\n"
          "List=1,2,3\n"
          "Single=5\n"
          "Quoted=\"a;b\" ; a comment\n"
          "Pieces=a,\"b,c\", d\n"
          "Trailing=x,\n"
          "Float=2.5,0.25\n"
          "  Indented=ignored as a comment line\n"
          "Spaced = value\n"
          "NoEquals\n"
          "[ Second   extra text ]\n"
          "MixedCase=yes\n");
    EXPECT_EQ(ini.GetValue("", "key"), nullptr);
    // Section and key names match in any case, and GetString returns the whole list as it was
    // written.
    EXPECT_STREQ(ini.GetString("main", "LIST", "d"), "1,2,3");
    EXPECT_EQ(ini.GetInt("Main", "List", -1), 1);
    EXPECT_EQ(ini.CountValues("Main", "List"), 3);
    // List positions count from 0, so 2 is the last of three values and 3 gives the default.
    EXPECT_EQ(ini.GetIntN("Main", "List", 2, -1), 3);
    EXPECT_EQ(ini.GetIntN("Main", "List", 3, -1), -1);

    EXPECT_EQ(ini.CountValues("Main", "Single"), 1);
    // A value without commas acts as a list of one: position 0 is the value itself.
    EXPECT_STREQ(ini.GetStringN("Main", "Single", 0, "d"), "5");
    EXPECT_STREQ(ini.GetStringN("Main", "Single", 1, "d"), "d");

    // The semicolon inside the quotes is kept and the one after them starts a comment. The quotes
    // and the blank before the comment stay in the value.
    EXPECT_STREQ(ini.GetString("Main", "Quoted", nullptr), "\"a;b\" ");

    // A comma inside quotes does not split, so there are three pieces, and the blank after a
    // separating comma is dropped.
    EXPECT_EQ(ini.CountValues("Main", "Pieces"), 3);
    EXPECT_STREQ(ini.GetStringN("Main", "Pieces", 0, nullptr), "a");
    EXPECT_STREQ(ini.GetStringN("Main", "Pieces", 1, nullptr), "\"b,c\"");
    EXPECT_STREQ(ini.GetStringN("Main", "Pieces", 2, nullptr), "d");
    // A comma at the end adds an empty last value, which comes back as "" and not as the default.
    EXPECT_EQ(ini.CountValues("Main", "Trailing"), 2);
    EXPECT_STREQ(ini.GetStringN("Main", "Trailing", 1, nullptr), "");

    EXPECT_DOUBLE_EQ(ini.GetFloat("Main", "Float", 0), 2.5);
    EXPECT_DOUBLE_EQ(ini.GetFloatN("Main", "Float", 1, 0), 0.25);
    EXPECT_DOUBLE_EQ(ini.GetFloatN("Main", "Float", 2, 9.5), 9.5);
    EXPECT_EQ(ini.GetValue("Main", "Indented"), nullptr);
    EXPECT_STREQ(ini.GetValue("Main", "Spaced "), " value"); // blanks around '=' belong to key and value
    EXPECT_EQ(ini.GetValue("Main", "Spaced"), nullptr);
    // List, Single, Quoted, Pieces, Trailing, Float and "Spaced " make seven; the indented line
    // and the one without '=' add no key.
    EXPECT_EQ(ini.CountKeys("Main"), 7);
    // The section name is the first word between the brackets; blanks before it and words after it
    // are dropped.
    EXPECT_STREQ(ini.GetString("SECOND", "mixedcase", nullptr), "yes");
    // Lines count from 1 and include ignored ones: key=1, [Main] and List come before Single.
    EXPECT_EQ(ini.GetKeyLine("Main", "Single"), 4);
    // An absent key also gives 1, so the result does not tell whether a key exists.
    EXPECT_EQ(ini.GetKeyLine("Main", "Missing"), 1);

    EXPECT_STREQ(ini.GetString("Nope", "Nope", "fallback"), "fallback");
    EXPECT_EQ(ini.GetString("Nope", "Nope", nullptr), nullptr);
    EXPECT_EQ(ini.GetInt("Nope", "Nope", 42), 42);
    EXPECT_EQ(ini.CountKeys("Nope"), 0);
    EXPECT_EQ(ini.CountValues("Main", "Nope"), 0);
}

TEST_F(IniFileTest, RepeatedSectionsAndKeys)
{
    // [a] reopens [A], so its x=3 replaces the value of the existing x, and z becomes the second
    // key.
    Parse("[A]\nx=1\n[B]\ny=2\n[a]\nx=3\nz=4\n");
    EXPECT_EQ(ini.CountKeys("A"), 2);
    EXPECT_STREQ(ini.GetValue("A", "x"), "3");
    EXPECT_EQ(ini.GetKeyLine("A", "X"), 2); // first line, last value
}

TEST_F(IniFileTest, FindSectionAndPaths)
{
    Parse("[ButtonOne]\nk=1\n[Other]\nk=1\n[ButtonTwo]\nk=1\n[MyButton]\nk=1\n"
          "[Paths]\ncursor=Cursors\\a.txt\nsound=\\Sounds\\b.wav\nlist=a.png,,c.png\nempty=\n",
          "Interface\\Layout.ini");
    // A star at the end matches the start of a name and a star in front matches its end, in any
    // case. Without a star the whole name must match, so "Othe" finds nothing. "ButtonTwo*" has
    // ten characters against the nine of ButtonTwo, and so fails.
    struct Case {
        const char *pattern, *expected;
    } cases[] = {
        {"button*", "ButtonTwo"}, // the one created last comes first
        {"*BUTTON", "MyButton"},
        {"other", "Other"},
        {"Othe", nullptr},
        {"ButtonTwo*", nullptr}, // a name shorter than the pattern never matches
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const char *found = ini.FindSection(c.pattern);
        if (c.expected) {
            EXPECT_STREQ(found, c.expected) << c.pattern;
        } else {
            EXPECT_EQ(found, nullptr) << (c.pattern ? c.pattern : "(null)");
        }
    }

    // The folder part of the name given to the load; relative paths in the file are resolved
    // against it.
    EXPECT_EQ(ini.SubDirectory(), "Interface");
    EXPECT_STREQ(ini.GetPath("Paths", "cursor", 0, nullptr), "res\\Interface\\Cursors\\a.txt");
    // A leading backslash starts from the base folder res and skips Interface.
    EXPECT_STREQ(ini.GetPath("Paths", "sound", 0, nullptr), "res\\Sounds\\b.wav");
    EXPECT_STREQ(ini.GetPath("Paths", "list", 2, nullptr), "res\\Interface\\c.png");
    // The middle entry of a.png,,c.png is empty, so the default is used, and it gets the same
    // folders in front as a value would.
    EXPECT_STREQ(ini.GetPath("Paths", "list", 1, "def.png"), "res\\Interface\\def.png");
    EXPECT_EQ(ini.GetPath("Paths", "list", 1, nullptr), nullptr);
    // An empty default gives the base folder alone, without Interface.
    EXPECT_STREQ(ini.GetPath("Paths", "missing", 0, ""), "res\\");
    // Same resolution as GetPath, but without the base folder in front.
    EXPECT_STREQ(ini.GetRelativePath("Paths", "cursor", 0, nullptr), "Interface\\Cursors\\a.txt");
    EXPECT_STREQ(ini.GetRelativePath("Paths", "empty", 0, ""), "");
    EXPECT_EQ(ini.GetRelativePath("Paths", "empty", 0, nullptr), nullptr);
    EXPECT_EQ(ini.ResolvePath(""), nullptr);
    // The key has a value, so the overlong default does not matter.
    EXPECT_STREQ(ini.GetPath("Paths", "cursor", 0, std::string(400, 'x').c_str()), "res\\Interface\\Cursors\\a.txt");
    // "res\Interface\" has 14 characters, so the full path would have 414; it is cut to 259.
    EXPECT_EQ(std::string(ini.GetPath("Paths", "missing", 0, std::string(400, 'x').c_str())).size(), 259u);
}

TEST_F(IniFileTest, ChangesAndVariables)
{
    CIniFile fresh;
    EXPECT_EQ(fresh.SetValue("A", "b", "c"), nullptr); // never loaded with clear: no tree

    Parse("[Variables]\nname=Ostrel\nlevel=5\n[Text]\nk=v\n");
    ini.SetVariable("wins", 12);
    // Blanks inside the braces are ignored. An unknown name leaves "{}" and ends the expansion, so
    // a later {name} stays as written. An unclosed brace or an empty pair ends the result at that
    // point, and the rest of the text is dropped.
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"no braces", "no braces"},
        {"{name} at {level}", "Ostrel at 5"},
        {"{ name } with blanks", "Ostrel with blanks"},
        {"{wins} wins", "12 wins"},
        {"{missing} rest {name}", "{} rest {name}"},
        {"open { name", "open "},
        {"empty {} name", "empty "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.ExpandVariables(c.in), c.out) << c.in;
    // SetVariable stores the number as text in the [Variables] section, where a normal lookup
    // finds it.
    EXPECT_STREQ(ini.GetValue("Variables", "wins"), "12");

    CIniNode *node = ini.SetValue("Text", "k", "1, 2");
    ASSERT_NE(node, nullptr);
    // A new value is split into a list again, and the single value set next has to leave no second
    // item behind.
    EXPECT_EQ(ini.CountValues("Text", "k"), 2);
    ini.SetValue("Text", "k", "single");
    EXPECT_EQ(ini.CountValues("Text", "k"), 1);
    ini.DeleteKey("Text", "K");
    EXPECT_EQ(ini.GetValue("Text", "k"), nullptr);
    ini.DeleteSection("variables");
    // With the section gone, name is unknown and gives the same "{}" as a name that never existed.
    EXPECT_EQ(ini.ExpandVariables("{name}"), "{}");
}

TEST_F(IniFileTest, IncludesJoinTheTreeAndCyclesAreRefused)
{
    // Main.ini names its part through a subfolder, while Part.ini names Deeper.ini without one, so
    // each name has to be resolved from the file that contains it.
    WriteFile(Abs("res\\Main.ini"), "[Top]\na=1\n#include \"Sub\\Part.ini\"\nb=2\n#include \"Missing.ini\"\n");
    WriteFile(Abs("res\\Sub\\Part.ini"), "ignored=before any section\n[Part]\n\nc=3\n#include \"Deeper.ini\"\n");
    WriteFile(Abs("res\\Sub\\Deeper.ini"), "[Deep]\nd=4\n");
    // The load succeeds even though one of the includes does not exist.
    ASSERT_EQ(ini.Load(&files, "Main.ini", "res", 1), 1);
    EXPECT_STREQ(ini.GetValue("Top", "b"), "2"); // the including file's section stays current
    EXPECT_STREQ(ini.GetValue("Part", "c"), "3");
    EXPECT_EQ(ini.GetKeyLine("Part", "c"), 4);    // the included file's own line numbers
    EXPECT_STREQ(ini.GetValue("Deep", "d"), "4"); // resolved against the included file's folder
    EXPECT_EQ(ini.GetValue("Part", "ignored"), nullptr);
    EXPECT_EQ(ini.FullPath(), "res\\Main.ini");
    EXPECT_STREQ(ini.ResolvePath("Pic.ini"), "Pic.ini"); // relative to Main.ini's folder again
    // The report carries the line of the #include itself: it is the fifth line of Main.ini.
    EXPECT_NE(Log().find("res\\Main.ini(5) : error : #include \"Missing.ini\" not found"), std::string::npos) << Log();

    // A file that includes itself, and a loop through two files.
    WriteFile(Abs("res\\Self.ini"), "[S]\nx=1\n#include \"Self.ini\"\ny=2\n");
    ASSERT_EQ(ini.Load(&files, "Self.ini", "res", 1), 1);
    // Only the include is refused; the lines after it are still read.
    EXPECT_STREQ(ini.GetValue("S", "y"), "2");
    EXPECT_NE(Log().find("res\\Self.ini(3) : error : #include \"Self.ini\" includes itself"), std::string::npos);
    // Both includes spell the file name in another case than the disk does, and the load still
    // finds B.ini and comes to an end.
    WriteFile(Abs("res\\A.ini"), "[A]\na=1\n#include \"b.INI\"\n");
    WriteFile(Abs("res\\B.ini"), "[B]\nb=1\n#include \"a.ini\"\n");
    ASSERT_EQ(ini.Load(&files, "A.ini", "res", 1), 1);
    EXPECT_STREQ(ini.GetValue("B", "b"), "1");

    // A chain deeper than the limit stops there.
    for (int i = 0; i < 30; ++i)
        WriteFile(Abs("res\\Chain" + std::to_string(i) + ".ini"),
                  "[C" + std::to_string(i) + "]\nk=1\n#include \"Chain" + std::to_string(i + 1) + ".ini\"\n");
    ASSERT_EQ(ini.Load(&files, "Chain0.ini", "res", 1), 1);
    // Chain0 to Chain15 are the 16 files allowed; Chain16 would be the seventeenth.
    EXPECT_STREQ(ini.GetValue("C15", "k"), "1");
    EXPECT_EQ(ini.GetValue("C16", "k"), nullptr);
    EXPECT_NE(Log().find("nested deeper than 16 files"), std::string::npos);
}

TEST_F(IniFileTest, LoadsThroughTheArchivesAndReportsMissingFiles)
{
    // The entry ends right after the 7, so the last line has to be read without a line break.
    WriteBytes(dir / "fs.dat", fspack::BuildArchive({{"res\\Packed.ini", {'[', 'P', ']', '\n', 'k', '=', '7'}}},
                                                    fspack::Signatures::Alternative));
    ASSERT_EQ(files.Open((dir / "fs.dat").c_str(), 1), 1);
    ASSERT_EQ(ini.Load(&files, "packed.ini", "res", 1), 1);
    EXPECT_EQ(ini.GetInt("p", "K", 0), 7);

    EXPECT_EQ(ini.Load(&files, "Nothing.ini", "res", 1), 0);
    // A failed load returns 0, yet the section from the load before is gone.
    EXPECT_EQ(ini.CountKeys("P"), 0); // cleared anyway, and usable
    EXPECT_NE(ini.SetValue("New", "k", "v"), nullptr);
    EXPECT_EQ(ini.Load(&files, "\\\\", "res", 1), 0);
}

TEST_F(IniFileTest, SaveKeepsLayoutAndComments)
{
    const std::string original = "; Player settings\r\n"
                                 "Orphan = before any section\r\n"
                                 "\r\n"
                                 "[App]   trailing words\r\n"
                                 "// how the window opens\r\n"
                                 "Windowed=1\r\n"
                                 "Blank=\r\n"
                                 "Volume = 80 ; loud\r\n"
                                 "\r\n"
                                 "\r\n"
                                 "[Gone]\r\n"
                                 "; kept with its header\r\n"
                                 "old=1\r\n"
                                 "[Last]\r\n"
                                 "x=1\r\n";
    WriteFile(Abs("res\\User.ini"), original);
    ASSERT_EQ(ini.Load(&files, "User.ini", "res", 1), 1);
    // A new key goes in after the last key of its section, ahead of the blank lines that separate
    // it from the next one.
    ini.SetValue("App", "Engine", "engine\\Ostrel");
    ini.SetValue("App", "Windowed", "0");
    // Removes the keys only: the saved file still has the [Gone] header and the comment below it.
    ini.DeleteSection("Gone");
    // A section the file does not have yet is added at the end, after a blank line.
    ini.SetValue("Fresh", "a", "1,2");
    ASSERT_EQ(ini.Save(&files), 1);
    // Unchanged lines lose some text as well: the words after [App], the comment behind Volume and
    // the whole of Blank=, whose value is empty. The blank after 80 stays because it stood before
    // a comment and not at the end of its line.
    EXPECT_EQ(ReadFile(Abs("res\\User.ini")), "; Player settings\r\n"
                                              "Orphan = before any section\r\n" // kept as written
                                              "\r\n"
                                              "[App]\r\n"
                                              "// how the window opens\r\n"
                                              "Windowed=0\r\n"
                                              "Volume = 80 \r\n"
                                              "Engine=engine\\Ostrel\r\n"
                                              "\r\n"
                                              "\r\n"
                                              "[Gone]\r\n"
                                              "; kept with its header\r\n"
                                              "[Last]\r\n"
                                              "x=1\r\n"
                                              "\r\n"
                                              "[Fresh]\r\n"
                                              "a=1,2\r\n");

    // Saving what was saved changes nothing but the blank the reload trims
    // from the end of a line; the copy reads back the same.
    CIniFile again;
    ASSERT_EQ(again.Load(&files, "User.ini", "res", 1), 1);
    EXPECT_STREQ(again.GetValue("App", "Engine"), "engine\\Ostrel");
    EXPECT_STREQ(again.GetValue("Fresh", "a"), "1,2");
    std::string saved = ReadFile(Abs("res\\User.ini"));
    // The blank is now last on its line, so the reload trims it. Five characters, "80 " and the
    // line break, are replaced by four.
    saved.replace(saved.find("80 \r\n"), 5, "80\r\n");
    ASSERT_EQ(again.Save(&files), 1);
    EXPECT_EQ(ReadFile(Abs("res\\User.ini")), saved);
    // No temporary file is left behind.
    int count = 0;
    // rfind with position 0 tests whether the name starts with the prefix, and each match adds 1.
    for (auto &e : std::filesystem::directory_iterator(dir / "res"))
        count += e.path().filename().string().rfind("Temp$$$$", 0) == 0;
    EXPECT_EQ(count, 0);
}

TEST_F(IniFileTest, SaveCreatesMissingFilesAndKeepsTheOldOneOnFailure)
{
    // Save creates a missing file but not a missing folder, as the case further down shows, so res
    // has to exist first.
    std::filesystem::create_directories(dir / "res");
    // The load reports the missing file with 0 but leaves the object ready, with the path that
    // Save will write to.
    EXPECT_EQ(ini.Load(&files, "New.ini", "res", 1), 0);
    ini.SetValue("App", "FPS", "1");
    ASSERT_EQ(ini.Save(&files), 1);
    // The blank line that goes before an added section is written even when the file starts with
    // it.
    EXPECT_EQ(ReadFile(Abs("res\\New.ini")), "\r\n[App]\r\nFPS=1\r\n");

    // A folder that does not exist: failure, reported and logged.
    CIniFile nowhere;
    // The base is a full path here and no file set is given, so Save() works from the path alone.
    // It fails because the folder Missing does not exist.
    nowhere.LoadText(nullptr, "[A]\nb=1\n", "Missing\\x.ini", (dir / "res").c_str(), 1);
    EXPECT_EQ(nowhere.Save(), 0);
    EXPECT_NE(Log().find("failed to save ini file"), std::string::npos);

    // A folder we may not write to: the old file stays as it was.
    if (geteuid() != 0) {
        // Root may write whatever the mode bits say, so this part runs for other users only.
        WriteFile(Abs("ro\\Keep.ini"), "[A]\nb=1\n");
        // Files in the folder can still be read, but none can be created or renamed there.
        chmod((dir / "ro").c_str(), 0555);
        CIniFile keep;
        ASSERT_EQ(keep.Load(&files, "Keep.ini", "ro", 1), 1);
        keep.SetValue("A", "b", "2");
        EXPECT_EQ(keep.Save(&files), 0);
        EXPECT_EQ(ReadFile(Abs("ro\\Keep.ini")), "[A]\nb=1\n");
        // Nothing inside the folder could be deleted without write permission on it.
        chmod((dir / "ro").c_str(), 0755);
    }
}

TEST_F(IniFileTest, ValueSetAndSavedSurvivesARestart)
{
    // A setting changed through the one-call helper is on disk at once:
    // a fresh object (the next start of the program) reads it back, also
    // when the file did not exist before and when it was loaded through a
    // file set whose loose files live in another folder.
    WriteFile(Abs("res\\User.ini"), "; the player's settings\r\n[Settings]\r\nSound=1\r\n");
    for (const char *name : {"User.ini", "Fresh.ini"}) {
        SCOPED_TRACE(name);
        {
            // The inner block destroys this object before the reload, so the values below can come
            // only from the disk.
            CIniFile running;
            // The result is not checked, because Fresh.ini does not exist yet and its load returns
            // 0.
            running.Load(&files, name, "res", 1);
            ASSERT_EQ(running.SetValueAndSave("Settings", "Sound", "0"), 1);
            ASSERT_EQ(running.SetValueAndSave("Board", "Style", "3D,2"), 1);
        }
        CIniFile restarted;
        ASSERT_EQ(restarted.Load(&files, name, "res", 1), 1);
        EXPECT_EQ(restarted.GetInt("Settings", "Sound", -1), 0);
        // "3D,2" is saved as a list and must be split again on reading: position 1 is 2.
        EXPECT_EQ(restarted.GetIntN("Board", "Style", 1, -1), 2);
    }
    // The comment above the first section is still the start of the file after two saves.
    EXPECT_EQ(ReadFile(Abs("res\\User.ini")).rfind("; the player's settings\r\n", 0), 0u);

    // Nothing to set a value in: no file is written and 0 says so.
    CIniFile never;
    EXPECT_EQ(never.SetValueAndSave("A", "b", "1"), 0);
}

TEST_F(IniFileTest, DamagedLinesAreSkippedAndTheDamagedFileIsKept)
{
    using namespace std::string_literals;
    struct Case {
        const char *what;
        std::string text;
        // Counted from 1, as in the log message that the test puts together from it.
        int damagedLine;
        // section, key, value expected ("" for none)
        std::vector<std::array<const char *, 3>> values;
    };
    // Follows the damage in each case, to show that the reader goes on and keeps the later
    // sections.
    const std::string tail = "[App]\r\nWindowed=1\r\n\r\n[Personalities]\r\nTom=Tester Tom,3\r\n";
    // The s suffix keeps the NUL bytes in the text; built from a plain literal, the first string
    // would end after "Al". In the case with the damaged header, Avatar=9 must not overwrite
    // Avatar=4, so the keys below such a header are dropped with it.
    const Case cases[] = {
        {"a NUL inside a value",
         "[Player]\r\nName=Al\0ice\r\nAvatar=4\r\n"s + tail,
         2,
         {{"Player", "Name", ""},
          {"Player", "Avatar", "4"},
          {"App", "Windowed", "1"},
          {"Personalities", "Tom", "Tester Tom,3"}}},
        {"a control byte in a key",
         "[Player]\r\nNa\x01me=Alice\r\nAvatar=4\r\n"s + tail,
         2,
         {{"Player", "Avatar", "4"}, {"App", "Windowed", "1"}, {"Personalities", "Tom", "Tester Tom,3"}}},
        {"a damaged section header: its keys are not the previous section's",
         "[Player]\r\nAvatar=4\r\n[Op\0tions]\r\nAvatar=9\r\n"s + tail,
         3,
         {{"Player", "Avatar", "4"}, {"App", "Windowed", "1"}, {"Personalities", "Tom", "Tester Tom,3"}}},
        {"a run of NULs where a crash cut a write",
         "[Player]\r\nAvatar=4\r\n"s + std::string(40, '\0') + "\r\n" + tail,
         3,
         {{"Player", "Avatar", "4"}, {"App", "Windowed", "1"}, {"Personalities", "Tom", "Tester Tom,3"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Also removes the .damaged copy made by the case before.
        std::filesystem::remove_all(dir / "res");
        WriteFile(Abs("res\\User.ini"), c.text);
        // Starts each case with an empty log, since the report may appear only once in it.
        WriteFile(dir / "test_log.txt", "");
        // A peek before the real load (the window mode at start) reads the
        // same values and leaves the report to the load: one line, not two.
        EXPECT_EQ(PeekIniInt(&files, "User.ini", "res", "App", "Windowed", 0), 1);
        EXPECT_EQ(Log().find("damaged line"), std::string::npos) << Log();
        ASSERT_EQ(ini.Load(&files, "User.ini", "res", 1), 1);
        for (auto const &[section, key, value] : c.values)
            EXPECT_STREQ(ini.GetString(section, key, ""), value) << section << " " << key;
        const std::string report = "User.ini(" + std::to_string(c.damagedLine) + ") : error : damaged line";
        EXPECT_NE(Log().find(report), std::string::npos) << Log();
        // Searches again from one character past the first report; finding nothing proves there is
        // no second.
        EXPECT_EQ(Log().find(report, Log().find(report) + 1), std::string::npos) << "reported once\n" << Log();

        // The next save writes every section the reader kept, leaves the
        // damaged line out and keeps the old bytes beside the new file.
        ini.SetValue("Player", "Avatar", "5");
        ASSERT_EQ(ini.Save(&files), 1);
        std::string saved = ReadFile(Abs("res\\User.ini"));
        EXPECT_EQ(saved.find('\0'), std::string::npos);
        EXPECT_EQ(saved.find('\x01'), std::string::npos);
        EXPECT_NE(saved.find("Avatar=5"), std::string::npos);
        // The keys below a damaged header are left out of the saved file too.
        EXPECT_EQ(saved.find("Avatar=9"), std::string::npos);
        EXPECT_NE(saved.find("Tom=Tester Tom,3"), std::string::npos);
        // The copy must match the damaged text byte for byte, NULs included.
        EXPECT_EQ(ReadFile(Abs("res\\User.ini.damaged")), c.text);
        EXPECT_NE(Log().find("User.ini.damaged"), std::string::npos);

        CIniFile restarted;
        ASSERT_EQ(restarted.Load(&files, "User.ini", "res", 1), 1);
        for (auto const &[section, key, value] : c.values) {
            // The save changed Avatar to 5, so the expected value from the table no longer holds
            // and is checked separately below. string_view compares the characters, where two char
            // pointers would compare addresses.
            if (std::string_view(key) != "Avatar") {
                EXPECT_STREQ(restarted.GetString(section, key, ""), value) << section << " " << key;
            }
        }
        EXPECT_EQ(restarted.GetInt("Player", "Avatar", 0), 5);

        // A file without damage saved again makes no damaged copy.
        std::filesystem::remove(Abs("res\\User.ini.damaged"));
        // This object loaded the file after the damage was gone, so its save has nothing to keep a
        // copy of.
        ASSERT_EQ(restarted.SetValueAndSave("Player", "Avatar", "6"), 1);
        EXPECT_FALSE(Exists(Abs("res\\User.ini.damaged")));
    }
}
