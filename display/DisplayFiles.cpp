// The display hub's files: the INI cache, the user INI with its first-start
// defaults, the folder of the last used file, raw files from the archives,
// and the string table.

#include "display/Display.h"

#include "app/AppLog.h"
#include "app/FileSet.h"
#include "display/3DSettings.h"
#include "display/DX8Vars.h"
#include "platform/Paths.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The one string table of the program (texts are process-wide).
CStringTable g_strings;

constexpr const char *kUserIni = "User.ini";

std::string JoinKey(const char *folder, const char *name)
{
    return platform::JoinPath(folder ? folder : "", *name == '\\' ? name + 1 : name);
}

std::string WorkingDirectory()
{
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer))
        return ".";
    return buffer;
}

// The first-start 3D defaults by the adapter's performance level. A
// software renderer (most of our players) gets its own row, chosen for 60
// frames a second of the 3D board on two cores (docs/SceneSpeed.md): the
// low-detail pieces, whose triangles a processor sets up quickly, simple
// shadows, no reflection, two lights (lighting costs little) and 32-bit
// colour (textures keep 8 bits a channel whatever the setting, so 16 bits
// would only band the picture).
C3DSettings DefaultsForLevel(int level, bool software)
{
    C3DSettings s;
    if (software) {
        s.lights = 2, s.reflections = 0, s.shadow = 1, s.modelRes = 0, s.specularHighlights = 1, s.color32 = 1;
        s.multisample = 1;
        return s;
    }
    switch (level) {
    case 1:
        s.lights = 2, s.reflections = 1, s.shadow = 2, s.modelRes = 1, s.specularHighlights = 1, s.color32 = 1;
        break;
    case 2:
        s.lights = 3, s.reflections = 1, s.shadow = 3, s.modelRes = 2, s.specularHighlights = 1, s.color32 = 1;
        break;
    default:
        s.lights = 1, s.reflections = 0, s.shadow = 1, s.modelRes = 1, s.specularHighlights = 1, s.color32 = 0;
        break;
    }
    s.multisample = 1;
    return s;
}

} // namespace

std::string CDisplay::AppBaseDirectory() const
{
    const std::string &base = m_appIni.BaseDirectory();
    return base.empty() ? m_rootDirectory : base;
}

CIniFile *CDisplay::LoadIni(const char *name, const char *folder, int create, int)
{
    if (!name || !*name)
        return nullptr;
    std::string key = JoinKey(folder, name);
    auto it = m_iniCache.find(key);
    if (it != m_iniCache.end())
        return it->second.get();
    auto ini = std::make_unique<CIniFile>();
    if (ini->Load(m_fileSet.get(), name, folder, 1)) {
        CIniFile *loaded = ini.get();
        m_iniCache[key] = std::move(ini);
        return loaded;
    }
    return create ? CreateIni(name) : nullptr;
}

CIniFile *CDisplay::CreateIni(const char *name)
{
    if (!name || !*name)
        return nullptr;
    std::string base = AppBaseDirectory();
    std::string key = JoinKey(base.c_str(), name);
    // A file of that name may be there already (LoadIni with create looked
    // in another folder): it is used as it is, never emptied.
    if (auto cached = m_iniCache.find(key); cached != m_iniCache.end())
        return cached->second.get();
    if (platform::FileExists(key)) {
        CFileSet looseOnly;
        if (m_fileSet)
            looseOnly.SetLooseFolder(m_fileSet->LooseFolder());
        auto existing = std::make_unique<CIniFile>();
        if (existing->Load(&looseOnly, name, base.c_str(), 1)) {
            CIniFile *found = existing.get();
            m_iniCache[key] = std::move(existing);
            return found;
        }
        // A file that is there but could not be read is never emptied: it is
        // kept beside the new one, so nothing the player had is lost.
        std::string keep = key + ".unreadable";
        std::string from = platform::ResolvePath(key), to = platform::ResolvePath(keep);
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            VC_LOG_ERROR("could not read an existing INI file and could not move it aside; it is left alone",
                         {"FileName", key});
            return nullptr;
        }
        VC_LOG_ERROR("could not read an existing INI file; it was kept under another name and a new one made",
                     {"FileName", key}, {"KeptAs", keep});
    }
    std::FILE *f = platform::OpenFile(key, "wb");
    if (f)
        std::fclose(f);
    auto ini = std::make_unique<CIniFile>();
    if (!ini->Load(m_fileSet.get(), name, base.c_str(), 1))
        return nullptr;
    CIniFile *made = ini.get();
    m_iniCache[key] = std::move(ini);
    return made;
}

FileBuffer CDisplay::LoadFile(const char *name, size_t *size)
{
    if (size)
        *size = 0;
    if (!m_fileSet || !name)
        return nullptr;
    return m_fileSet->LoadFile(name, size);
}

CIniFile *CDisplay::GetUserIni()
{
    std::string base = AppBaseDirectory();
    CIniFile *ini = LoadIni(kUserIni, base.c_str(), 0);
    if (!ini) {
        ini = CreateIni(kUserIni);
        if (!ini)
            return nullptr;
        ini->SetValue("User", "Name", "Player");
        ini->Save();
    }
    if (ini->GetIntN("3dSettings", "multisample", 0, -1) != -1)
        return ini;
    DefaultsForLevel(CDX8Vars::GetPerformanceLevel(), CDX8Vars::IsSoftwareRenderer()).Save(ini);
    ini->Save();
    return ini;
}

void CDisplay::SetLastFile(const char *path)
{
    CIniFile *user = GetUserIni();
    if (!user || !path)
        return;
    std::string value = path;
    if (!value.empty() && !platform::IsAbsolutePath(value)) {
        std::string full = WorkingDirectory() + "/" + value;
        if (full.size() < 260)
            value = full;
    }
    user->SetValue("App", "LastFile", value.c_str());
}

int CDisplay::GetLastFileFolder(char *buffer, unsigned size, int useDefault)
{
    std::string fallback = WorkingDirectory() + "/Saved Games/";
    std::string text = fallback;
    if (!useDefault) {
        CIniFile *user = GetUserIni();
        if (user)
            text = user->GetString("App", "LastFile", fallback.c_str());
    }
    if (text.size() > 260)
        text.resize(260);
    size_t cut = text.find_last_of("/\\");
    text = cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
    if (!buffer || size == 0 || text.size() > size - 1)
        return 0;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 1;
}

void CDisplay::LogTextureMemory()
{
    if (m_device)
        m_device->LogTextureMemory();
}

int CDisplay::LoadStringTable(const char *rootDirectory)
{
    std::string name = platform::JoinPath(rootDirectory ? rootDirectory : "", "StringTable.txt");
    CFileSet looseOnly;
    size_t size = 0;
    FileBuffer text = (m_fileSet ? m_fileSet.get() : &looseOnly)->LoadFile(name, &size);
    if (!text || size == 0)
        return 0;
    g_strings.LoadText(std::string_view(text.get(), size), name.c_str());
    return 1;
}

const char *CDisplay::GetString(int entry) { return g_strings.Get(entry); }

const char *CDisplay::GetString(const char *name) { return g_strings.Get(name); }

const char *CDisplay::ResolveText(const char *value)
{
    if (value && value[0] == '@')
        return GetString(value + 1);
    return value;
}

void CDisplay::FreeIniCache() { m_iniCache.clear(); }

void CDisplay::FreeStringTable() { g_strings.Free(); }
