// Patches: the order of the list, the names a patch may take, Patches.ini
// written and read back (listed files checked again), the summary row's
// sizes and percentage, and the Ed25519 check of a downloaded file.

#include "online/lobby/PatchControlDlg.h"
#include "online/lobby/PatchList.h"
#include "online/lobby/PatchSignature.h"

#include "online/lobby/tests/LobbyData.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A key pair of the test's own, its public half written as PEM.
class SigningKey {
public:
    // OpenSSL makes a fresh random pair on each construction, so two SigningKey objects in one
    // test stand for two different signers. The key belongs to the object and is freed with it.
    SigningKey() { key_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"); }
    ~SigningKey() { EVP_PKEY_free(key_); }
    std::vector<unsigned char> Sign(const std::string &data) const
    {
        std::vector<unsigned char> signature(64);
        // Passed to the signing call as the room available and set by it to the bytes written,
        // which is why the buffer is cut to it afterwards. An Ed25519 signature fills all 64.
        size_t length = signature.size();
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        // The digest argument stays null because Ed25519 does its own hashing. For the same reason
        // the data goes through the one-shot EVP_DigestSign instead of update calls.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_);
        EVP_DigestSign(context, signature.data(), &length, reinterpret_cast<const unsigned char *>(data.data()),
                       data.size());
        EVP_MD_CTX_free(context);
        signature.resize(length);
        return signature;
    }
    void WritePublic(const fs::path &path) const
    {
        FILE *f = std::fopen(path.c_str(), "wb");
        // Writes the public half alone, so the file can check signatures but not make them.
        PEM_write_PUBKEY(f, key_);
        std::fclose(f);
    }

private:
    EVP_PKEY *key_ = nullptr;
};

// Gives each test a directory of its own, emptied before and removed after, so no Patches.ini or
// patch carries over from one test to the next.
class PatchFolder : public ::testing::Test {
protected:
    PatchFolder()
    {
        // The process id keeps parallel runs apart, and the test name keeps the tests of one run
        // apart.
        dir_ = fs::path(testing::TempDir()) / ("patches_" + std::to_string(getpid()) + "_" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The trailing slash matters: the tests build paths by plain joining, as in folder_ +
        // "p.zip".
        folder_ = dir_.string() + "/";
    }
    ~PatchFolder() override { fs::remove_all(dir_); }
    void Write(const std::string &name, const std::string &text)
    {
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the next line reads it. Binary mode keeps them unchanged.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string Read(const std::string &name)
    {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    fs::path dir_;
    std::string folder_;
};

// The refused names cover path parts and drive colons, spaces, bytes outside ASCII, and files the
// program uses itself. Those are matched without regard to case, as patches.INI and fsEN.DAT show.
TEST(PatchNames, OnlyPlainNamesOfNoFileOfTheProgram)
{
    const struct {
        const char *name;
        bool safe;
    } cases[] = {
        {"update-1.10.zip", true},
        {"Data_2.pak", true},
        {"", false},
        {".hidden", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"c:evil", false},
        {"two words", false},
        {"Patches.ini", false},
        {"patches.INI", false},
        {"VornalChess", false},
        {"vornalchess", false},
        {"PellrowPatch.exe", false},
        {"fs.dat", false},
        {"fsEN.DAT", false},
        {"mp.log", false},
        {"VornalChess_log.txt", false},
        {"x.sig", false},
        {"User.ini", false},
        {"a.tmp", false},
        {"caf\xC3\xA9.zip", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsSafePatchName(c.name, "VornalChess"), c.safe) << c.name;
    // The file name is what follows the last slash. A URL ending in a slash, or a text with no
    // slash, gives an empty name, which IsSafePatchName refuses.
    EXPECT_EQ(PatchFileOfUrl("http://host/patches/a.zip"), "a.zip");
    EXPECT_EQ(PatchFileOfUrl("http://host/patches/"), "");
    EXPECT_EQ(PatchFileOfUrl("nothing"), "");
}

// Versions compare as text, not as numbers: 1.10 comes before 1.9 because '1' is less than '9' at
// the third character, and 1.1 comes before 1.10 as its prefix.
TEST(PatchOrder, VersionTextsSortByteWise)
{
    CPatchList list;
    for (const char *version : {"1.9", "1.10", "1.10", "2.0", "1.1"}) {
        PatchEntry e;
        e.name = version;
        // The size is taken before the insert, so it is the arrival index: the two 1.10 entries
        // become p1.101 and p1.102. Their order in the result shows that equal versions keep their
        // order of arrival.
        e.localFile = std::string("p") + version + std::to_string(list.Entries().size());
        list.Insert(e);
    }
    std::vector<std::string> order;
    for (const PatchEntry &e : list.Entries())
        order.push_back(e.localFile);
    // Each file is named after its version and the place it arrived at.
    EXPECT_EQ(order, (std::vector<std::string>{"p1.14", "p1.101", "p1.102", "p1.90", "p2.03"}));
    EXPECT_TRUE(PatchNameBefore("1.10", "1.9"));
    EXPECT_TRUE(PatchNameBefore("1.1", "1.10"));
    // The comparison is strict: equal versions are not before each other.
    EXPECT_FALSE(PatchNameBefore("1.10", "1.10"));
    ASSERT_NE(list.FindByLocalFile("p1.90"), nullptr);
    EXPECT_EQ(list.FindByLocalFile(""), nullptr);
    list.Entries()[2].state = kPatchFailed;
    // Comparing addresses shows that the search returns the entry in the list itself, not a copy.
    EXPECT_EQ(list.FindByState(kPatchFailed), &list.Entries()[2]);
    EXPECT_TRUE(list.HasPending());
}

TEST_F(PatchFolder, PatchesIniIsWrittenAndReadBack)
{
    // Counting has a side effect: it creates the missing Patches.ini.
    EXPECT_EQ(CountPatchFiles(folder_), 0);
    EXPECT_TRUE(fs::exists(dir_ / "Patches.ini")) << "made empty when missing";
    Write("a.zip", "first");
    Write("b.zip", "second");
    ASSERT_TRUE(AppendPatchFile(folder_, "a.zip"));
    ASSERT_TRUE(AppendPatchFile(folder_, "b.zip"));
    // gone.zip is never written to the folder. Appending does not look for the file, so it still
    // counts as the third name, and the check is left to LoadFromIni.
    ASSERT_TRUE(AppendPatchFile(folder_, "gone.zip"));
    EXPECT_EQ(CountPatchFiles(folder_), 3);
    EXPECT_NE(Read("Patches.ini").find("a.zip,b.zip,gone.zip"), std::string::npos) << Read("Patches.ini");

    CPatchList list;
    ASSERT_TRUE(list.LoadFromIni(folder_, "VornalChess"));
    ASSERT_EQ(list.Entries().size(), 2u) << "a listed file that is gone is left out";
    EXPECT_EQ(list.Entries()[0].localFile, "a.zip");
    EXPECT_EQ(list.Entries()[0].state, kPatchDone);
    EXPECT_EQ(list.Entries()[1].localFile, "b.zip");
    // True even though gone.zip was listed and is missing.
    EXPECT_TRUE(list.FilesPresent());

    // A listed name breaking the rule is ignored, and a file that fails its
    // check too; with nothing left the key goes.
    CIniListValue files;
    ASSERT_TRUE(files.Open(folder_ + "Patches.ini", "Patches", "Files"));
    files.DeleteKey();
    // The file really exists, so its name is the reason it is left out, not its absence.
    Write("VornalChess", "the program");
    ASSERT_TRUE(files.Append("VornalChess"));
    ASSERT_TRUE(files.Append("../a.zip"));
    // This name is allowed and its file is present, so the refusing callback is what keeps it out.
    ASSERT_TRUE(files.Append("b.zip"));
    auto refuseAll = [](const std::string &, void *) { return false; };
    ASSERT_TRUE(list.LoadFromIni(folder_, "VornalChess", refuseAll));
    // The two entries of the first load are gone too: loading replaces the list and does not add
    // to it.
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_FALSE(list.FilesPresent());
    EXPECT_EQ(CountPatchFiles(folder_), 0);
}

TEST_F(PatchFolder, TheSignatureMustMatchTheFileAndTheKey)
{
    SigningKey publisher, stranger;
    publisher.WritePublic(dir_ / "key.pem");
    stranger.WritePublic(dir_ / "other.pem");
    // Fifteen bytes, so the bound of 4 given further down is too small for this file.
    const std::string content = "patch bytes \x01\x02\x03";
    Write("p.zip", content);
    const std::vector<unsigned char> good = publisher.Sign(content);
    std::string why;
    EXPECT_TRUE(VerifyPatchSignature(folder_ + "p.zip", good, folder_ + "key.pem", &why)) << why;

    struct Case {
        const char *what;
        std::string file, key;
        std::vector<unsigned char> signature;
        // A part of the message expected in why, so each case must fail for its own reason and not
        // just fail.
        const char *reason;
    };
    std::vector<unsigned char> shortened(good.begin(), good.begin() + 63);
    std::vector<unsigned char> flipped = good;
    // One bit changes and the length stays 64, so this case gets past the length check and fails
    // in the comparison itself.
    flipped[10] ^= 1;
    Write("tampered.zip", content + "!");
    // The PEM frame is there but its body is no key, which sets this case apart from a key file
    // that cannot be read.
    Write("bad.pem", "-----BEGIN PUBLIC KEY-----\nnot a key\n-----END PUBLIC KEY-----\n");
    const Case cases[] = {
        {"a tampered file", "tampered.zip", "key.pem", good, "does not match"},
        {"a wrong key", "p.zip", "other.pem", good, "does not match"},
        {"a changed signature", "p.zip", "key.pem", flipped, "does not match"},
        {"a short signature", "p.zip", "key.pem", shortened, "64 bytes"},
        {"no key file", "p.zip", "missing.pem", good, "cannot be read"},
        {"a broken key file", "p.zip", "bad.pem", good, "no Ed25519 key"},
        {"no file", "missing.zip", "key.pem", good, "cannot be read"},
    };
    for (const Case &c : cases) {
        // Without this, a message left from the previous case could satisfy the search below.
        why.clear();
        EXPECT_FALSE(VerifyPatchSignature(folder_ + c.file, c.signature, folder_ + c.key, &why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    // A file larger than the bound is refused before it is read whole.
    EXPECT_FALSE(VerifyPatchSignature(folder_ + "p.zip", good, folder_ + "key.pem", &why, 4));
    // The signature from its file beside the patch.
    Write("p.zip.sig", std::string(good.begin(), good.end()));
    // The .sig file holds the 64 raw bytes, with no text encoding around them.
    EXPECT_TRUE(VerifyPatchFile(folder_ + "p.zip", folder_ + "p.zip.sig", folder_ + "key.pem", &why)) << why;
    EXPECT_FALSE(VerifyPatchFile(folder_ + "p.zip", folder_ + "none.sig", folder_ + "key.pem", &why));
}

TEST(PatchDialog, TheSummaryRowShowsTheTotalThenThePercentage)
{
    // Units are decimal, and megabytes start above 1,000,000 bytes: exactly that many still reads
    // as 1000.00 KB, one more as 1.00 MB.
    EXPECT_EQ(CPatchControlDlg::SizeText(1000000), "1000.00 KB");
    EXPECT_EQ(CPatchControlDlg::SizeText(1000001), "1.00 MB");
    EXPECT_EQ(CPatchControlDlg::SizeText(5000000000LL), "5000.00 MB") << "sizes past 32 bits";
    LobbyData data;
    CPatchControlDlg dlg(data.Display(), data.parent);
    ASSERT_TRUE(dlg.Create());
    EXPECT_FALSE(dlg.GetControl(CPatchControlDlg::kApply)->IsVisible());
    // The two sizes add up to 4,000,000,000 bytes, more than a signed 32-bit number holds.
    EXPECT_EQ(dlg.AddPatch("1.1", 3000000000LL), 0);
    EXPECT_EQ(dlg.AddPatch("1.2", 1000000000LL), 0);
    dlg.AddSummaryRow();
    EXPECT_EQ(dlg.SummaryCell(1), "4000.00 MB");
    EXPECT_EQ(dlg.SummaryCell(2), "Ready");
    dlg.SetProgress(2000000000LL, false);
    EXPECT_EQ(dlg.SummaryCell(2), "50%");
    // With true the amount is kept as finished, and later progress counts on top of it:
    // 3,000,000,000 + 500,000,000 of 4,000,000,000 is 87.5 percent, cut down to 87.
    dlg.SetProgress(3000000000LL, true);
    dlg.SetProgress(500000000LL, false);
    EXPECT_EQ(dlg.Percent(), 87);
    dlg.ReceiveEvent({UM_COMMAND, CPatchControlDlg::kDownload, 1});
    // This message swaps the buttons: Apply appears and Download goes. It does not reach the
    // parent, as the commands listed at the end show.
    dlg.ReceiveEvent({CPatchControlDlg::kShowApply, CPatchControlDlg::kApply, 0});
    EXPECT_TRUE(dlg.GetControl(CPatchControlDlg::kApply)->IsVisible());
    EXPECT_FALSE(dlg.GetControl(CPatchControlDlg::kDownload)->IsVisible());
    dlg.ReceiveEvent({UM_COMMAND, CPatchControlDlg::kApply, 1});
    dlg.ReceiveEvent({UM_COMMAND, IDCANCEL, 1});
    EXPECT_EQ(data.Commands(CPatchControlDlg::kPaneId),
              (Values{CPatchControlDlg::kDownload, CPatchControlDlg::kApply, IDCANCEL}));
}

} // namespace
