// The online debug log: switched by the user INI, made anew for its owner
// alone, entries cut at 1023 characters.

#include "online/protocol/OnlineLog.h"

#include "app/IniFile.h"
#include "online/protocol/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

std::string ScratchFolder()
{
    char pattern[] = "/tmp/vc_online_log_XXXXXX";
    const char *made = mkdtemp(pattern);
    return made ? made : "/tmp";
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(OnlineLog, SwitchedByTheUserIni)
{
    struct Case {
        const char *ini;
        bool on;
    };
    const Case cases[] = {
        {"[OnlineGameView]\nLogToFile=1\n", true},
        {"[onlinegameview]\nlogtofile=1\n", true},
        {"[OnlineGameView]\nLogToFile=0\n", false},
        {"[OnlineGameView]\nLogToFile=2\n", false},
        {"[OnlineGameView]\n", false},
        {"", false},
    };
    for (const Case &c : cases) {
        std::string folder = ScratchFolder();
        std::string path = folder + "/mp.log";
        std::ofstream(path) << "an older log\n";
        CIniFile ini;
        ini.LoadText(nullptr, c.ini, "User.ini", "", 1);
        EXPECT_EQ(OpenOnlineLog(ini, folder), c.on) << c.ini;
        EXPECT_EQ(OnlineLogIsOn(), c.on);
        OnlineLog("PDU OUT >%s\n", "G M M=e2e4");
        CloseOnlineLog();
        // Off: the older file is left as it was. On: it is replaced.
        EXPECT_EQ(ReadFile(path), c.on ? "PDU OUT >G M M=e2e4\n" : "an older log\n") << c.ini;
        std::filesystem::remove_all(folder);
    }
    // Closed: nothing is written anywhere.
    EXPECT_FALSE(OnlineLogIsOn());
    OnlineLog("lost\n");
}

// A cut entry still ends its line, so the next one is not glued to it; an
// entry that ends no line stays so.
TEST(OnlineLog, EntriesAreCutAt1023CharactersAndKeepTheirLineEnd)
{
    LogCapture log;
    std::string pdu(2000, 'x');
    OnlineLog("PDU OUT >%s\n", pdu.c_str());
    OnlineLog("RAW IN <%s\n", "short");
    OnlineLog("Raw OUT >%s", pdu.c_str());
    OnlineLog("RAW IN <%s\n", std::string(1023 - 8, 'y').c_str());
    std::string expected = "PDU OUT >" + std::string(1023 - 10, 'x') + "\nRAW IN <short\n" + "Raw OUT >" +
                           std::string(1023 - 9, 'x') + "RAW IN <" + std::string(1023 - 9, 'y') + "\n";
    EXPECT_EQ(log.Text(), expected);
}

TEST(OnlineLog, MadeAnewForItsOwnerOnly)
{
    std::string folder = ScratchFolder();
    std::string path = folder + "/mp.log";
    {
        std::ofstream(path) << "someone's old log\n";
    }
    ::chmod(path.c_str(), 0644);
    ASSERT_TRUE(OpenOnlineLog(1, folder));
    OnlineLog("first\n");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second view replaces the file of the first.
    ASSERT_TRUE(OpenOnlineLog(1, folder));
    OnlineLog("second\n");
    CloseOnlineLog();
    EXPECT_EQ(ReadFile(path), "second\n");

    // A link in its place is replaced, never followed.
    std::string target = folder + "/elsewhere.txt";
    std::ofstream(target) << "keep\n";
    std::filesystem::remove(path);
    std::filesystem::create_symlink(target, path);
    ASSERT_TRUE(OpenOnlineLog(1, folder));
    OnlineLog("third\n");
    CloseOnlineLog();
    EXPECT_EQ(ReadFile(target), "keep\n");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ReadFile(path), "third\n");

    // A folder that cannot hold it leaves the log off.
    EXPECT_FALSE(OpenOnlineLog(1, folder + "/missing"));
    EXPECT_FALSE(OnlineLogIsOn());
    std::filesystem::remove_all(folder);
}
