/*
 * Checks the log by writing entries through CAppLog and comparing the resulting file, byte for
 * byte where the text is predictable. The fixture gives each test its own temporary log file and
 * collects the debugger echo in a string. Most tests keep the CAppLog in an inner block, so that
 * it is destroyed before the file is read back. The rest cover log file names, result code texts
 * and the fatal error box.
 */
#include "app/AppLog.h"
#include "app/FatalError.h"
#include "app/ResultCodes.h"
#include "app/tests/TestFiles.h"
#include "platform/Trace.h"

#include <chrono>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <thread>

namespace {

class AppLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CAppLog::SetLogFileName(dir / "game_log.txt");
        platform::SetDebugSink([this](std::string_view t) { debugger += t; });
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it has to go before the fixture does.
        platform::SetDebugSink(nullptr);
        CAppLog::SetLogFileName("");
    }
    std::string Log() { return ReadFile(dir / "game_log.txt"); }

    TempFolder dir;
    std::string debugger;
};

} // namespace

TEST(AppLogName, ExtensionOfTheFileNameIsReplaced)
{
    // Only a dot in the last path part starts an extension, after '/' or '\\' alike: the one in
    // "my.games" stays. Of several dots the last counts, so "game.v1.bin" keeps "game.v1".
    struct Case {
        const char *program, *log;
    } cases[] = {
        {"/opt/game/VornalChess", "/opt/game/VornalChess_log.txt"},
        {"/opt/game/VornalChess.exe", "/opt/game/VornalChess_log.txt"},
        {"/opt/my.games/VornalChess", "/opt/my.games/VornalChess_log.txt"},
        {"C:\\Games\\VornalChess.exe", "C:\\Games\\VornalChess_log.txt"},
        {"game.v1.bin", "game.v1_log.txt"},
        {"", "_log.txt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CAppLog::LogFileNameFor(c.program), c.log) << c.program;
}

TEST_F(AppLogTest, ThresholdTruncationAndAppend)
{
    {
        CAppLog log;
        log.Printf(kLogError, "kept %d\r\n", 1);
        log.Printf(kLogWarning, "dropped\r\n");
        // Until here only the error entry passes. The new threshold lets warnings through but
        // still holds back kLogInfo.
        log.SetThreshold(kLogWarning);
        log.Printf(kLogWarning, "warning now kept\r\n");
        log.Printf(kLogInfo, "still dropped\r\n");
    }
    EXPECT_EQ(Log(), "kept 1\r\nwarning now kept\r\n");
    EXPECT_EQ(debugger, Log()); // the echo sees exactly what the file gets

    {
        // A second log object adds to the existing file; emptying it takes an explicit Truncate.
        CAppLog().Printf(kLogError, "appended\r\n");
    }
    EXPECT_EQ(Log(), "kept 1\r\nwarning now kept\r\nappended\r\n");

    {
        CAppLog log;
        log.Truncate();
        EXPECT_TRUE(log.IsOpen());
        log.Printf(kLogError, "VORNAL CHESS ADVENTURE LOG %s\r\n\r\n", "1.10.0.0");
    }
    EXPECT_EQ(Log(), "VORNAL CHESS ADVENTURE LOG 1.10.0.0\r\n\r\n");

    // Echo off: the file still gets the entry, the debugger does not.
    debugger.clear();
    {
        CAppLog log;
        log.SetDebuggerEcho(false);
        log.Printf(kLogError, "quiet");
    }
    EXPECT_EQ(debugger, "");
    EXPECT_NE(Log().find("quiet"), std::string::npos);
}

TEST_F(AppLogTest, EntriesAreCutAt499Characters)
{
    std::string longText(600, 'a');
    {
        CAppLog log;
        log.Truncate();
        log.Printf(kLogError, "%s", longText.c_str());
        // Exactly 499 characters is the longest entry that passes uncut, which checks the limit
        // from its other side.
        log.Printf(kLogError, "%s", std::string(499, 'b').c_str());
    }
    EXPECT_EQ(Log(), std::string(499, 'a') + std::string(499, 'b'));
}

// A cut entry that was a line, or a block's last line, still ends it.
TEST_F(AppLogTest, ACutEntryKeepsItsLineEnd)
{
    {
        CAppLog log;
        log.Truncate();
        // The line end counts towards the 499: "\r\n" leaves 497 letters, and the lone "\n" below
        // leaves 498.
        log.Printf(kLogError, "%s\r\n", std::string(600, 'a').c_str());
        log.Printf(kLogError, "%s\n", std::string(600, 'b').c_str());
        log.Printf(kLogError, "next\r\n");
    }
    EXPECT_EQ(Log(), std::string(497, 'a') + "\r\n" + std::string(498, 'b') + "\nnext\r\n");
}

TEST_F(AppLogTest, TwoLogsAliveAtOnceKeepBothEntries)
{
    CAppLog().Truncate();
    {
        CAppLog outer;
        outer.Printf(kLogError, "first\n");
        {
            CAppLog inner;
            inner.Printf(kLogError, "second\n");
        }
        // Written after the inner log has added to the file, so this entry must land behind
        // "second" and not on top of it.
        outer.Printf(kLogError, "third\n");
    }
    EXPECT_EQ(Log(), "first\nsecond\nthird\n");
}

TEST_F(AppLogTest, BlocksAndCompilerStyleErrors)
{
    CAppLog().Truncate();
    // The three statements from here must stay on consecutive lines, with no comment or blank line
    // between them. The expected text takes the first macro to be on the next line and the second
    // one line further down.
    int line = __LINE__ + 1;
    VC_LOG_ERROR("failed to load ini", {"Section", "App"}, {"Key", std::string("Engine")}, {"HRESULT", -5});
    VC_LOG_BLOCK("WARNING", "no details");
    // The two compiler-style forms differ by a space: this call gives "error : ", while PrintfAt
    // below gives "error: ".
    LogDataError("res\\VornalChess.ini", 12, "unknown key %s\n", "Foo");
    {
        CAppLog log;
        log.PrintfAt(kLogError, "res\\a.ini", 3, "bad value\n");
    }
    std::string expected =
        "\r\n[ERROR]\r\ndescription = failed to load ini\r\nSection = App\r\nKey = Engine\r\n"
        "HRESULT = -5\r\nfile = " __FILE__ "\r\nline = " +
        std::to_string(line) + "\r\n" + "\r\n[WARNING]\r\ndescription = no details\r\nfile = " + __FILE__ +
        "\r\nline = " + std::to_string(line + 1) + "\r\n" + "res\\VornalChess.ini(12) : error : unknown key Foo\n" +
        "res\\a.ini(3) : error: bad value\n";
    EXPECT_EQ(Log(), expected);

    // A long description cannot push the place of the report out of the block.
    CAppLog().Truncate();
    // The description alone is longer than the 499 characters of a plain entry, yet the file and
    // line fields must still follow it.
    VC_LOG_ERROR(std::string(800, 'd'));
    std::string log = Log();
    EXPECT_NE(log.find("\r\nfile = "), std::string::npos);
    EXPECT_NE(log.find("\r\nline = "), std::string::npos);
}

TEST_F(AppLogTest, ResultCodesAndSystemErrors)
{
    // The character after '&' is replaced, not added to: "A & B" loses the space behind the '&'
    // and keeps the one before it. In "&&" the second '&' is itself that character, so one '&' and
    // a line break remain.
    struct Case {
        const char *name, *description, *expected;
    } cases[] = {
        {"D3DERR_INVALIDCALL", "Invalid call",
         "\nHRESULT Str: D3DERR_INVALIDCALL\r\nHRESULT Description: Invalid call"},
        {"DIERR_UNPLUGGED & VFW_E_NOT_CONNECTED", "", "\nHRESULT Str: DIERR_UNPLUGGED &\nVFW_E_NOT_CONNECTED"},
        {"A & B & C", nullptr, "\nHRESULT Str: A &\nB &\nC"},
        {"ENDS WITH &", "", "\nHRESULT Str: ENDS WITH &"}, // nothing after the last '&' to replace
        {"&&", "", "\nHRESULT Str: &\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatResultText(c.name, c.description), c.expected) << c.name;
    EXPECT_STREQ(ResultCodeName(int32_t(0x8876086C)), "D3DERR_INVALIDCALL");
    EXPECT_STREQ(ResultCodeName(12345), "Unknown");

    CAppLog().Truncate();
    {
        CAppLog log;
        // The log prints the code as a signed decimal, hence -2147220983 in the expected text.
        log.LogHResult(int32_t(0x80040209));
        // On Linux 2 is ENOENT, whose system text is expected below; 0 takes a wording of its own.
        log.LogLastError(2);
        log.LogLastError(0);
    }
    EXPECT_EQ(Log(), "\nHRESULT=-2147220983\nHRESULT Str: DIERR_UNPLUGGED &\nVFW_E_NOT_CONNECTED\r\n"
                     "HRESULT Description: The device or connection is not available\r\n"
                     "GetLastError returned : 0x00000002: No such file or directory\n"
                     "GetLastError returned : 0 (no further information)\n");
}

TEST_F(AppLogTest, StartUpReports)
{
    CAppLog().Truncate();
    {
        CAppLog log;
        log.LogSystemVersion();
        log.LogGraphicsVersion();
    }
    std::string log = Log();
    // The values depend on the machine, so only fixed parts are checked. rfind with position 0
    // tests that the log begins with this text.
    EXPECT_EQ(log.rfind("version ", 0), 0u) << log;
    EXPECT_NE(log.find("(Build "), std::string::npos);
    EXPECT_NE(log.find("Kernel Linux "), std::string::npos);
    EXPECT_NE(log.find("Graphics Stack = " + std::string(GraphicsVersionText(GetGraphicsVersion())) + "\n\n"),
              std::string::npos);
    EXPECT_STREQ(GraphicsVersionText(0x999), "Unknown graphics stack installed.");
}

TEST_F(AppLogTest, FatalErrorBox)
{
    EXPECT_EQ(FatalErrorText(kResultOutOfMemory, true),
              "Not enough memory.This application will exit.\nDo you wish to see the log file?");
    EXPECT_EQ(FatalErrorText(int32_t(0x80004005), false),
              "Your computer failed to run Vornal Chess Adventure.\nDo you wish to see the log file?");

    // "yes" hands the log to the opener; "no" opens nothing.
    std::string opener = dir / "opener.sh", opened = dir / "opened.txt";
    // The script stores its first argument, so the contents of opened.txt show both that the
    // opener ran and which path it was given.
    WriteFile(opener, "#!/bin/sh\necho \"$1\" > '" + opened + "'\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    setenv("VORNAL_OPEN_COMMAND", opener.c_str(), 1);

    setenv("VORNAL_MSGBOX_ANSWER", "no", 1);
    EXPECT_EQ(ShowFatalError(-7, true, "Vornal Chess"), -7);
    // Gives an opener started by mistake time to leave its file. Too short a wait could miss a
    // fault but never fail a correct run.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(Exists(opened));

    setenv("VORNAL_MSGBOX_ANSWER", "yes", 1);
    EXPECT_EQ(ShowFatalError(kResultOutOfMemory, true, "Vornal Chess"), kResultOutOfMemory);
    // The script may still be running when ShowFatalError returns, so the file is polled for up to
    // 100 times 20 ms, about two seconds.
    for (int i = 0; i < 100 && ReadFile(opened).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ReadFile(opened), dir / "game_log.txt\n");
    // The environment belongs to the whole process, so these settings would otherwise reach later
    // tests.
    unsetenv("VORNAL_MSGBOX_ANSWER");
    unsetenv("VORNAL_OPEN_COMMAND");
}
