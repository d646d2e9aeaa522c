// The development server's own protocol text and its accounts.

#include "tools/devserver/ServerWire.h"
#include "tools/devserver/Accounts.h"
#include "tools/devserver/AccountsFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace devserver;

TEST(ServerWire, ReadsWhatClientsSend)
{
    WirePdu pdu;
    // T is sent twice on purpose: Count sees both, and the third argument of Int picks one by
    // position from 0, so index 1 gives 30000.
    ASSERT_TRUE(ReadPdu("G M M=e2e4 C=0 GI=17 T=29800 T=30000 MI=\"m 1\"", pdu));
    EXPECT_EQ(pdu.cls, "G");
    EXPECT_EQ(pdu.verb, "M");
    EXPECT_EQ(pdu.Text("M"), "e2e4");
    EXPECT_EQ(pdu.Int("GI", -1), 17);
    EXPECT_EQ(pdu.Count("T"), 2);
    EXPECT_EQ(pdu.Int("T", 0, 1), 30000);
    EXPECT_EQ(pdu.Text("MI"), "m 1");
    ASSERT_TRUE(ReadPdu("M ACTION CI=12,I=\"busy, sorry\"\tA=DC", pdu));
    EXPECT_EQ(pdu.Text("I"), "busy, sorry");
    EXPECT_EQ(pdu.Text("A"), "DC");
    // A second word that holds an equals sign serves twice: R is the verb and also a field with
    // the value D.
    ASSERT_TRUE(ReadPdu("G R=D GI=3", pdu));
    EXPECT_EQ(pdu.verb, "R");
    EXPECT_EQ(pdu.Text("R"), "D");
    ASSERT_TRUE(ReadPdu("M US UN=\"\" TC=\"5 3\"", pdu));
    // The default x is not returned, because a field sent with empty quotes counts as present.
    EXPECT_EQ(pdu.Text("UN", "x"), "");
    EXPECT_EQ(pdu.Text("TC"), "5 3");
    EXPECT_FALSE(ReadPdu("", pdu));
    EXPECT_FALSE(ReadPdu("X US", pdu));
    EXPECT_FALSE(ReadPdu("M US UN=\"open", pdu));
    EXPECT_FALSE(ReadPdu("M US junk", pdu));

    PduText out("M", "UD");
    // A double quote inside a text becomes a single one, so it cannot end the value early. A
    // negative clock pair is written as empty quotes.
    out.Int("UI", -1).Text("UN", "an\"na").Word("RT", "S").Clock(30000, 300).Clock(-1, -1).Flag("O", true);
    EXPECT_EQ(out.Str(), "M UD UI=-1 UN=\"an'na\" RT=S TC=\"5 3\" TC=\"\" O=1");
}

TEST(ServerWire, ChunksBothWays)
{
    const std::string text = std::string(200, 'a') + "\t\\\n" + std::string(100, 'b');
    // The text has 303 characters, so even the widest limit of 128 needs at least three chunks.
    for (size_t limit : {size_t(128), size_t(20), size_t(8)}) {
        std::vector<std::string> chunks = CutChunks(text, limit);
        ChunkJoin join;
        for (size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_LE(chunks[i].size(), limit);
            EXPECT_EQ(join.Add(chunks[i]), i + 1 == chunks.size()) << i;
        }
        EXPECT_EQ(join.Take(), text) << limit;
    }
    ChunkJoin join;
    EXPECT_TRUE(join.Add("x\\\\"));
    EXPECT_EQ(join.Take(), "x\\");
    // In memory this is y and three backslashes: an escaped pair, then a lone one at the end that
    // tells the joiner to wait for more.
    EXPECT_FALSE(join.Add("y\\\\\\"));
    EXPECT_TRUE(join.Add("z"));
    EXPECT_EQ(join.Take(), "y\\z");
}

TEST(ServerWire, Forms)
{
    // A plus sign stands for a space and %21 for an exclamation mark. FLAG has no equals sign but
    // is still a field, with an empty value, while a name that was not sent gives a null pointer.
    auto form = ReadForm("NICKNAME=anna&PASSWORD=p+w%21&EMPTY=&FLAG");
    ASSERT_EQ(form.size(), 4u);
    EXPECT_EQ(*FormValue(form, "PASSWORD"), "p w!");
    EXPECT_EQ(*FormValue(form, "EMPTY"), "");
    EXPECT_EQ(*FormValue(form, "FLAG"), "");
    EXPECT_EQ(FormValue(form, "NONE"), nullptr);
}

TEST(Accounts, SaltedHashesOnly)
{
    AccountStore store(1000);
    ASSERT_TRUE(store.Create("anna", "correct horse", 1));
    EXPECT_FALSE(store.Create("anna", "again", 2));
    EXPECT_TRUE(store.Check("anna", "correct horse"));
    EXPECT_FALSE(store.Check("anna", "correct hors"));
    EXPECT_FALSE(store.Check("bert", "correct horse"));
    ASSERT_TRUE(store.Create("bert", "correct horse", 2));
    // The same password, salted apart.
    EXPECT_NE(store.Find("anna")->hash, store.Find("bert")->hash);
    EXPECT_EQ(store.Find("anna")->hash.size(), 64u);
    ASSERT_TRUE(store.SetPassword("anna", "new"));
    EXPECT_TRUE(store.Check("anna", "new"));
    EXPECT_FALSE(store.Check("anna", "correct horse"));

    // mkdtemp writes the folder's real name over the X's, so this must be a writable array and not
    // a string literal.
    char pattern[] = "/tmp/vc_accounts_XXXXXX";
    std::string folder = mkdtemp(pattern);
    std::string path = folder + "/accounts.txt";
    store.Find("anna")->email = "a@b.c";
    {
        // The inner scope ends the writer before the file's mode and contents are looked at.
        AccountsFile file(path, {});
        for (const auto &[name, account] : store.All())
            file.Put(name, AccountStore::Line(account));
        file.Flush();
        EXPECT_TRUE(file.TakeErrors().empty());
    }
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all.find("new"), std::string::npos);
    EXPECT_EQ(all.find("horse"), std::string::npos);

    AccountStore back(1000);
    int maxUid = 0;
    EXPECT_EQ(back.Load(path, maxUid), 2);
    // The highest uid comes back from the file: anna was created with 1 and bert with 2.
    EXPECT_EQ(maxUid, 2);
    EXPECT_TRUE(back.Check("anna", "new"));
    EXPECT_EQ(back.Find("anna")->email, "a@b.c");
    std::filesystem::remove_all(folder);
}
