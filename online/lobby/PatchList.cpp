/*
 * Decides which file names a patch may have, keeps the offered patches in order and records
 * finished ones in Patches.ini so that a later run finds them. CIniListValue works on a loaded
 * copy of the INI file and writes it back with each change; AppendPatchFile and CountPatchFiles
 * open a fresh copy per call. LoadFromIni goes the other way and turns listed names into done
 * entries. The Find methods return pointers into the entry vector, so an Insert, a Clear or a
 * reload makes them stale.
 */
#include "online/lobby/PatchList.h"

#include "app/AppLog.h"
#include "app/IniFile.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace {

constexpr const char *kSection = "Patches";
constexpr const char *kFilesKey = "Files";

bool EndsWithNoCase(const std::string &name, const char *end)
{
    const size_t n = std::strlen(end);
    // The length test has to come first, or the pointer would start before the text: "a.ini"
    // against "_log.txt" is 5 characters against 8 and fails here.
    return name.size() >= n && strcasecmp(name.c_str() + name.size() - n, end) == 0;
}

bool IsRegularFile(const std::string &path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Trimmed(std::string text)
{
    // For a text of blanks alone this erases everything; the next line then gets npos + 1, which
    // wraps to 0 and is harmless on an empty string.
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    return text;
}

} // namespace

std::string PatchFileOfUrl(const std::string &url)
{
    const size_t slash = url.rfind('/');
    // "/p/fix.exe" gives "fix.exe". A URL ending in '/' gives "", and a query stays part of the
    // name; IsSafePatchName refuses both.
    return slash == std::string::npos ? std::string() : url.substr(slash + 1);
}

bool IsSafePatchName(const std::string &name, const std::string &programFile)
{
    if (name.empty() || name[0] == '.' || name.size() > 100)
        return false;
    for (char c : name) {
        // Neither kind of slash is in the set, so folder + name cannot point outside the folder.
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain)
            return false;
    }
    // Files of the program itself.
    for (const char *own : {kPatchesIni, kPatcherFile, kPatcherVersionFile, "mp.log"})
        if (strcasecmp(name.c_str(), own) == 0)
            return false;
    if (!programFile.empty() && strcasecmp(name.c_str(), programFile.c_str()) == 0)
        return false;
    // Case is ignored, so "fix.SIG" is refused too: under such a name a patch could take the place
    // of the signature of a patch called "fix".
    for (const char *ending : {".dat", ".log", "_log.txt", ".ini", ".tmp", kSignatureSuffix})
        if (EndsWithNoCase(name, ending))
            return false;
    return true;
}

bool PatchNameBefore(const std::string &a, const std::string &b)
{
    // "1.10" and "1.9" first differ at index 2, where '1' is less than '9'. Digits are not read as
    // numbers.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    return a.size() < b.size();
}

// ---- one comma list of an INI ---------------------------------------------------------------------------

CIniListValue::CIniListValue() : m_ini(new CIniFile) {}

CIniListValue::~CIniListValue() { delete m_ini; }

bool CIniListValue::Open(const std::string &path, const std::string &section, const std::string &key)
{
    // Append and DeleteKey save to this path and change this key, so Open has to come before them.
    m_path = path;
    m_section = section;
    m_key = key;
    if (m_ini->Load(nullptr, path.c_str(), nullptr, 1))
        return true;
    // Missing: made empty.
    m_ini->Clear();
    m_ini->LoadText(nullptr, "", path.c_str(), nullptr, 1);
    return m_ini->Save(nullptr, path.c_str()) != 0;
}

void CIniListValue::DeleteKey()
{
    m_ini->DeleteKey(m_section.c_str(), m_key.c_str());
    m_ini->Save(nullptr, m_path.c_str());
}

bool CIniListValue::Append(const std::string &value)
{
    // With "a.exe" stored, appending "b.exe" saves "a.exe,b.exe". The value is not checked for
    // commas or duplicates.
    std::string text = m_ini->GetString(m_section.c_str(), m_key.c_str(), "");
    if (!text.empty())
        text += ",";
    text += value;
    m_ini->SetValue(m_section.c_str(), m_key.c_str(), text.c_str());
    return m_ini->Save(nullptr, m_path.c_str()) != 0;
}

std::vector<std::string> CIniListValue::Values() const
{
    std::vector<std::string> values;
    const int n = m_ini->CountValues(m_section.c_str(), m_key.c_str());
    for (int i = 0; i < n; ++i)
        values.push_back(Trimmed(m_ini->GetStringN(m_section.c_str(), m_key.c_str(), i, "")));
    return values;
}

bool AppendPatchFile(const std::string &folder, const std::string &name)
{
    CIniListValue files;
    return files.Open(folder + kPatchesIni, kSection, kFilesKey) && files.Append(name);
}

int CountPatchFiles(const std::string &folder)
{
    CIniListValue files;
    // Open makes a missing file, so even counting can leave an empty Patches.ini in the folder.
    if (!files.Open(folder + kPatchesIni, kSection, kFilesKey))
        return 0;
    int n = 0;
    for (const std::string &value : files.Values())
        n += !value.empty();
    return n;
}

// ---- the list ---------------------------------------------------------------------------------------------

void CPatchList::Clear()
{
    m_entries.clear();
    m_downloading = m_filesPresent = m_appReplied = m_patcherReplied = false;
}

bool CPatchList::LoadFromIni(const std::string &folder, const std::string &programFile, Verifier verify, void *context)
{
    m_entries.clear();
    m_filesPresent = false;
    CIniListValue files;
    if (!files.Open(folder + kPatchesIni, kSection, kFilesKey))
        return false;
    for (const std::string &name : files.Values()) {
        if (name.empty())
            continue;
        if (!IsSafePatchName(name, programFile)) {
            LogPrintf(kLogWarning, "CPatchList::LoadFromIni, the listed name \"%s\" is ignored\n", name.c_str());
            continue;
        }
        const std::string path = folder + name;
        if (!IsRegularFile(path))
            continue;
        if (verify && !verify(path, context)) {
            LogPrintf(kLogError, "CPatchList::LoadFromIni, %s does not pass its check and is ignored\n", name.c_str());
            continue;
        }
        // Name and url stay empty. The done state keeps HasPending and the search for the next
        // download from picking the entry up again.
        PatchEntry entry;
        entry.localFile = name;
        entry.state = kPatchDone;
        entry.kind = kAppPatch;
        m_entries.push_back(entry);
        m_filesPresent = true;
    }
    if (!m_filesPresent)
        files.DeleteKey();
    return true;
}

void CPatchList::Insert(const PatchEntry &entry)
{
    auto at = m_entries.begin();
    // Going past equal names as well as smaller ones is what keeps equal names in arrival order.
    while (at != m_entries.end() && !PatchNameBefore(entry.name, at->name))
        ++at;
    m_entries.insert(at, entry);
}

PatchEntry *CPatchList::FindByState(int state)
{
    for (PatchEntry &entry : m_entries)
        if (entry.state == state)
            return &entry;
    return nullptr;
}

bool CPatchList::HasPending() const
{
    for (const PatchEntry &entry : m_entries)
        if (entry.state == kPatchPending)
            return true;
    return false;
}

PatchEntry *CPatchList::FindByLocalFile(const std::string &name)
{
    for (PatchEntry &entry : m_entries)
        if (!entry.localFile.empty() && entry.localFile == name)
            return &entry;
    return nullptr;
}
