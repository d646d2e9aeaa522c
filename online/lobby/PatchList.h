#pragma once

// The patches the online view downloads and hands to the patcher.
//
// A PatchEntry is one file offered by the server's patch manager (or, read
// back from "Patches.ini", one downloaded earlier and waiting for the
// patcher). The list keeps them in byte-wise order of their version text
// ("1.10" before "1.9"), equal names in arrival order. "Patches.ini" in the
// program folder lists, under [Patches] Files, the application patches
// downloaded and verified, in the order they finished; the game writes
// Path and Return just before it starts the patcher.
//
// Only plain names directly in the program folder are ever written or
// listed: letters, digits, '.', '_' and '-', not starting with '.', and
// never a file the program ships or writes itself (Patches.ini, the
// program, the patcher, archives, logs, signatures).

#include <string>
#include <vector>

enum PatchState : int { kPatchPending = 0, kPatchDownloading = 1, kPatchDone = 2, kPatchFailed = 3 };
enum PatchKind : int { kAppPatch = 0, kPatcherPatch = 1, kOtherPatch = 2 };

struct PatchEntry {
    std::string name;      // the version text of the server's reply; empty for a file read back
    std::string url;       // where it is downloaded from; empty for a file read back
    std::string localFile; // the file in the program folder
    long long size = 0;    // bytes expected
    int row = -1;          // the patch dialog's row that shows it
    int state = kPatchPending;
    long long bytes = 0; // written so far
    int kind = kAppPatch;
    std::string failure; // why it failed, ending in a line feed
};

// The patcher and the files around it, in the program folder.
inline constexpr const char *kPatcherFile = "PellrowPatch.exe";
inline constexpr const char *kPatcherVersionFile = "PellrowPatch.ver";
inline constexpr const char *kPatchesIni = "Patches.ini";
// A patch's detached signature lies beside it with this ending.
inline constexpr const char *kSignatureSuffix = ".sig";
inline constexpr long long kMaxSignatureBytes = 4096; // a detached signature is 64 bytes

// The text after the URL's last '/' ("" without one).
std::string PatchFileOfUrl(const std::string &url);
// Whether a patch may be written and listed under this name (see above);
// `programFile` is the running program's own name.
bool IsSafePatchName(const std::string &name, const std::string &programFile);
// "1.10" sorts before "1.9": byte by byte, a prefix first.
bool PatchNameBefore(const std::string &a, const std::string &b);

// One comma list value of an INI file: [section] key, loaded from a file
// that is made empty when missing, changed and saved at once.
class CIniListValue {
public:
    CIniListValue();
    ~CIniListValue();
    CIniListValue(const CIniListValue &) = delete;
    CIniListValue &operator=(const CIniListValue &) = delete;

    // False when the file can neither be read nor made.
    bool Open(const std::string &path, const std::string &section, const std::string &key);
    void DeleteKey();
    // Adds ",value" (or the value alone to an empty text) and saves.
    bool Append(const std::string &value);
    std::vector<std::string> Values() const;

private:
    class CIniFile *m_ini;
    std::string m_path, m_section, m_key;
};

// [Patches] Files of the folder's Patches.ini gets the name appended.
bool AppendPatchFile(const std::string &folder, const std::string &name);
// The number of names [Patches] Files lists (0 without a file).
int CountPatchFiles(const std::string &folder);

class CPatchList {
public:
    // Checks a listed file before it counts as waiting (its signature).
    using Verifier = bool (*)(const std::string &path, void *context);

    // Rebuilds the list from Patches.ini in the folder: each listed name
    // that is safe, exists and passes the verifier (when one is given) is a
    // done application patch and sets FilesPresent; when none is left the
    // key Files goes. False when Patches.ini can neither be read nor made.
    bool LoadFromIni(const std::string &folder, const std::string &programFile, Verifier verify = nullptr,
                     void *context = nullptr);
    void Insert(const PatchEntry &entry);
    PatchEntry *FindByState(int state);
    bool HasPending() const;
    PatchEntry *FindByLocalFile(const std::string &name);
    bool RepliesComplete() const { return m_appReplied && m_patcherReplied; }
    void Clear();

    std::vector<PatchEntry> &Entries() { return m_entries; }
    bool Downloading() const { return m_downloading; }
    void SetDownloading(bool on) { m_downloading = on; }
    bool FilesPresent() const { return m_filesPresent; }
    void SetFilesPresent(bool on) { m_filesPresent = on; }
    void SetAppReplied(bool on) { m_appReplied = on; }
    void SetPatcherReplied(bool on) { m_patcherReplied = on; }
    bool AppReplied() const { return m_appReplied; }
    bool PatcherReplied() const { return m_patcherReplied; }

private:
    std::vector<PatchEntry> m_entries;
    bool m_downloading = false;
    bool m_filesPresent = false;
    bool m_appReplied = false;
    bool m_patcherReplied = false;
};
