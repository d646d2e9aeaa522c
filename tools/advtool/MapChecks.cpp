// The map checks of advtool validate.

#include "tools/advtool/MapChecks.h"

#include "app/IniFile.h"
#include "scenario/Challenge.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "scenario/Triggers.h"

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <strings.h>

namespace fs = std::filesystem;

namespace {

// Both separators count and empty parts are dropped, so a leading, doubled or trailing slash
// leaves no trace: "\Maps\\Land.ini" gives "Maps" and "Land.ini".
std::vector<std::string> Split(const std::string &path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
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

// The state of one run over one chapter. Run loads map_ and sets mapFolder_ before any other
// check, because FromMap and the section lookups read them. Findings pile up in out_ in the order
// the checks run.
class MapChecker {
public:
    MapChecker(ScenarioClass &scenario, std::string res) : s_(scenario), res_(std::move(res)) {}

    std::vector<std::string> Run();

private:
    void Problem(const std::string &what, const std::string &why) { out_.push_back(what + ": " + why); }

    // A file under `base` named in the game's notation: "" when it is there
    // with exactly that letter case, else why not.
    std::string Exact(const fs::path &base, const std::string &name) const;
    // Relative to the map INI's folder, or to res with a leading backslash.
    std::string FromMap(const std::string &name) const
    {
        // With mapFolder_ "Maps", "Pics\a.ini" becomes "Maps\Pics\a.ini", while "\Pics\a.ini"
        // becomes "Pics\a.ini". The result is always relative to res, as Exact and Ini are given
        // it.
        if (!name.empty() && name[0] == '\\')
            return name.substr(1);
        return mapFolder_.empty() ? name : mapFolder_ + "\\" + name;
    }
    // The folder the game runs in: the one that holds res.
    fs::path GameFolder() const
    {
        std::error_code error;
        fs::path res = fs::absolute(res_, error).lexically_normal();
        // A res folder given with a trailing slash has an empty last part: the parent of
        // "/game/res/" is "/game/res", not "/game". Dropping that empty part first makes both
        // spellings give "/game".
        if (!res.has_filename())
            res = res.parent_path();
        return res.parent_path();
    }
    CIniFile *Ini(const std::string &resName);
    // A picture sheet and an image in it; 0 when it is missing (reported),
    // else 1 and its rectangle's right and bottom.
    bool Picture(const std::string &what, const std::string &sheet, const std::string &image, int *r = nullptr,
                 int *b = nullptr);
    // A "sheet,image" reference as CreatePicture takes it from the map INI.
    void MapPicture(const std::string &what, const std::string &section, const char *key);
    // An anim INI and its frames; its loop flag.
    bool Animation(const std::string &what, const std::string &resName, bool *loops);
    void AnimationSection(const std::string &what, const std::string &section, bool mustNotLoop);
    void Places();
    void Routes();
    void Events();
    void Offers();

    ScenarioClass &s_;
    std::string res_;
    // Without a trailing backslash; empty when the map INI lies in res itself.
    std::string mapFolder_;
    CIniFile map_;
    // Keyed by the name relative to res. A null entry records a file that could not be loaded, so
    // it is not tried again.
    std::map<std::string, std::unique_ptr<CIniFile>> inis_;
    std::vector<std::string> out_;
};

// Lists each folder on the way and compares the names itself, since a plain existence test would
// accept the wrong case on a file system that ignores case. An empty name has no parts and comes
// back as found, so emptiness has to be tested before the call.
std::string MapChecker::Exact(const fs::path &base, const std::string &name) const
{
    fs::path at = base;
    for (const std::string &part : Split(name)) {
        // Going up needs no listing: the folder above was either walked through already or lies
        // above base.
        if (part == "..") {
            at = at.parent_path();
            continue;
        }
        // With an error code, opening a folder that is not there gives an empty listing instead of
        // an exception, and the part is then reported as missing.
        std::error_code error;
        bool found = false, other = false;
        for (const auto &entry : fs::directory_iterator(at, error)) {
            std::string entryName = entry.path().filename().string();
            if (entryName == part) {
                found = true;
                break;
            }
            // A match in another case does not end the search, as the exact name may still follow
            // in the listing.
            if (strcasecmp(entryName.c_str(), part.c_str()) == 0)
                other = true;
        }
        if (!found)
            return other ? "\"" + part + "\" differs in letter case from the file" : "\"" + name + "\" is missing";
        at /= part;
    }
    return "";
}

// Many frames and places share a sheet, so each INI is loaded once and kept. The pointer belongs
// to inis_ and stays valid as long as the checker; null means the file cannot be read.
CIniFile *MapChecker::Ini(const std::string &resName)
{
    auto it = inis_.find(resName);
    if (it != inis_.end())
        return it->second.get();
    auto ini = std::make_unique<CIniFile>();
    // The raw pointer is taken before the move below, which leaves ini empty.
    CIniFile *result = ini->Load(nullptr, resName.c_str(), res_.c_str(), 1) ? ini.get() : nullptr;
    inis_[resName] = result ? std::move(ini) : nullptr;
    return result;
}

// Goes from the sheet's name to its file, its content, its picture file and at last the image's
// rectangle. It stops at the first step that the later ones cannot do without.
bool MapChecker::Picture(const std::string &what, const std::string &sheet, const std::string &image, int *r, int *b)
{
    if (sheet.empty() || image.empty()) {
        Problem(what, "no picture named");
        return false;
    }
    if (std::string why = Exact(res_, sheet); !why.empty()) {
        Problem(what, "sheet " + why);
        return false;
    }
    CIniFile *ini = Ini(sheet);
    if (!ini) {
        Problem(what, "sheet \"" + sheet + "\" cannot be read");
        return false;
    }
    std::string folder = fs::path(sheet).parent_path().string();
    std::string sheetFolder;
    // The picture file is named relative to its sheet: for "Pics\a.ini" the folder kept is
    // "Pics\", with its backslash, so the file name can be appended directly.
    if (size_t slash = sheet.rfind('\\'); slash != std::string::npos)
        sheetFolder = sheet.substr(0, slash + 1);
    const char *file = ini->GetStringN("Description", "filename", 0, "");
    if (!file || !*file) {
        Problem(what, "sheet \"" + sheet + "\" names no picture file");
        return false;
    }
    // No return here: the rectangle comes from the sheet INI, so the image can still be checked,
    // and the caller still gets r and b.
    if (std::string why = Exact(res_, sheetFolder + file); !why.empty())
        Problem(what, "picture file " + why);
    // The default of -1 tells a missing key from a stored 0, so an image counts as present only
    // when both r and b are there and not negative.
    if (ini->GetInt(image.c_str(), "r", -1) < 0 || ini->GetInt(image.c_str(), "b", -1) < 0) {
        Problem(what, "sheet \"" + sheet + "\" has no image \"" + image + "\"");
        return false;
    }
    if (r)
        *r = ini->GetInt(image.c_str(), "r", 0);
    if (b)
        *b = ini->GetInt(image.c_str(), "b", 0);
    return true;
}

// The value's first item is the sheet and its second the image, as in "tiles.ini,grass". The sheet
// is resolved from the map's folder, unlike the places' own pictures.
void MapChecker::MapPicture(const std::string &what, const std::string &section, const char *key)
{
    const char *sheet = map_.GetStringN(section.c_str(), key, 0, "");
    const char *image = map_.GetStringN(section.c_str(), key, 1, "");
    Picture(what, FromMap(sheet ? sheet : ""), image ? image : "");
}

// False means that the animation INI itself is missing or unreadable. Faults in its frames are
// reported but still give true, so the caller can rely on the loop flag.
bool MapChecker::Animation(const std::string &what, const std::string &resName, bool *loops)
{
    if (std::string why = Exact(res_, resName); !why.empty()) {
        Problem(what, "animation " + why);
        return false;
    }
    CIniFile *anim = Ini(resName);
    if (!anim) {
        Problem(what, "animation \"" + resName + "\" cannot be read");
        return false;
    }
    std::string folder;
    if (size_t slash = resName.rfind('\\'); slash != std::string::npos)
        folder = resName.substr(0, slash + 1);
    std::string frameName = anim->GetString("Description", "frameName", "Frame");
    int frames = anim->GetInt("Description", "frameCount", 0);
    if (frames <= 0)
        Problem(what, "animation \"" + resName + "\" has no frames");
    // Frame sections are numbered from 1: with the default name and a frameCount of 3 they are
    // Frame1, Frame2 and Frame3.
    for (int n = 1; n <= frames; ++n) {
        std::string section = frameName + std::to_string(n);
        const char *sheet = anim->GetStringN(section.c_str(), "image", 0, "");
        const char *image = anim->GetStringN(section.c_str(), "image", 1, "");
        std::string sheetName = sheet ? sheet : "";
        // The same backslash rule as FromMap, but relative to the folder of the animation INI
        // instead of the map's.
        sheetName = !sheetName.empty() && sheetName[0] == '\\' ? sheetName.substr(1) : folder + sheetName;
        if (!Picture(what + " frame " + std::to_string(n), sheetName, image ? image : ""))
            break; // one report per animation is enough
    }
    // A single frame counts as not looping even when its loop key is set.
    if (loops)
        *loops = anim->GetInt("Description", "loop", 0) != 0 && frames >= 2;
    return true;
}

void MapChecker::AnimationSection(const std::string &what, const std::string &section, bool mustNotLoop)
{
    const char *file = map_.GetStringN(section.c_str(), "filename", 0, "");
    if (!file || !*file) {
        Problem(what, "section [" + section + "] names no animation");
        return;
    }
    bool loops = false;
    // The loop flag is only looked at when the animation could be read; otherwise the reason is
    // already reported.
    if (Animation(what, FromMap(file), &loops) && loops && mustNotLoop)
        Problem(what, "its animation loops, so it would never end");
}

void MapChecker::Places()
{
    for (int i = 0; i < s_.GetLocationCount(); ++i) {
        LocationClass *place = s_.GetLocation(i);
        std::string nick = place->GetNickname() ? place->GetNickname() : "";
        std::string what = "place " + nick;
        if (map_.CountKeys(nick.c_str()) == 0) {
            Problem(what, "the map has no section [" + nick + "]");
            // Every later check of the place reads this section, so going on would only bury the
            // real cause under further findings.
            continue;
        }
        for (const char *key : {"ImgUp", "ImgHover"}) {
            int count = map_.CountValues(nick.c_str(), key);
            // Only ImgUp is required; a place may do without ImgHover. The key is made a string
            // because comparing the two pointers would compare addresses, not text.
            if (count == 0 && std::string(key) == "ImgUp")
                Problem(what, "no ImgUp pictures");
            for (int n = 0; n < count; ++n) {
                std::string section = map_.GetStringN(nick.c_str(), key, n, "");
                // The places' sheets are named from the res folder.
                const char *sheet = map_.GetStringN(section.c_str(), "image", 0, "");
                const char *image = map_.GetStringN(section.c_str(), "image", 1, "");
                int r = 0, b = 0;
                // The limit is inclusive: a right edge of 256 passes and 257 is reported. A
                // picture that failed its own check is not measured.
                if (Picture(what + " " + key + " " + section, sheet ? sheet : "", image ? image : "", &r, &b) &&
                    (r > 256 || b > 256))
                    Problem(what + " " + key + " " + section, "the picture reaches past 256 in its sheet (r=" +
                                                                  std::to_string(r) + ", b=" + std::to_string(b) + ")");
            }
        }
        for (const char *key : {"animsA", "animsE"})
            for (int n = 0; n < map_.CountValues(nick.c_str(), key); ++n) {
                std::string section = map_.GetStringN(nick.c_str(), key, n, "");
                AnimationSection(what + " " + key + " " + section, section, false);
            }
        if (const char *sound = map_.GetValue(nick.c_str(), "soundE"); sound && *sound) {
            std::string why = Exact(GameFolder(), sound);
            if (!why.empty())
                Problem(what, "sound " + why);
        }
        // Music is optional at a place, so only a name that is given is checked; the map as a
        // whole must name some, which Events checks.
        if (const char *music = map_.GetStringN(nick.c_str(), "Music", 0, nullptr); music && *music)
            if (std::string why = Exact(res_, FromMap(music)); !why.empty())
                Problem(what, "music " + why);
    }
}

void MapChecker::Routes()
{
    std::set<std::pair<std::string, std::string>> done;
    for (int i = 0; i < s_.GetLocationCount(); ++i) {
        LocationClass *place = s_.GetLocation(i);
        for (LinkClass const *link : place->links) {
            LocationClass *other = link->GetTarget();
            if (!other)
                continue;
            std::string a = place->GetNickname(), b = other->GetNickname();
            // The two names are put in order, so a link from Mill to Ford and its return from Ford
            // to Mill give one key and at most one finding.
            auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
            if (!done.insert(key).second)
                continue;
            // A route counts as present when its section has a first point, Pt1, so "Mill_Ford" or
            // "Ford_Mill" will do.
            std::string forward = a + "_" + b, backward = b + "_" + a;
            if (!map_.GetValue(forward.c_str(), "Pt1") && !map_.GetValue(backward.c_str(), "Pt1"))
                Problem("link " + a + " - " + b, "no route [" + forward + "] or [" + backward + "]");
        }
    }
}

void MapChecker::Events()
{
    for (int i = 0; i < s_.GetGraphicEventCount(); ++i) {
        std::string name = s_.GetGraphicEvent(i)->GetName() ? s_.GetGraphicEvent(i)->GetName() : "";
        if (map_.CountKeys(name.c_str()) == 0) {
            Problem("graphic event " + name, "the map has no section [" + name + "]");
            continue;
        }
        // The event's name is itself the section that holds the animation's filename. Background
        // animations, below, may loop.
        AnimationSection("graphic event " + name, name, true);
    }
    for (int n = 0; n < map_.CountValues("Description", "bkgdanimsA"); ++n) {
        std::string section = map_.GetStringN("Description", "bkgdanimsA", n, "");
        AnimationSection("background animation " + section, section, false);
    }
    int tiles = map_.CountValues("Back", "images");
    if (tiles == 0)
        Problem("the map", "no background picture ([Back] images)");
    for (int n = 0; n < tiles; ++n) {
        std::string section = map_.GetStringN("Back", "images", n, "");
        MapPicture("background tile " + section, section, "image");
    }
    const char *music = map_.GetStringN("Description", "Music", 0, "");
    if (!music || !*music)
        Problem("the map", "no Music in [Description]");
    else if (std::string why = Exact(res_, FromMap(music)); !why.empty())
        Problem("the map", "music " + why);
}

void MapChecker::Offers()
{
    for (int i = 0; i < s_.GetChallengeCount(); ++i) {
        ChallengeClass *challenge = s_.GetChallenge(i);
        LocationClass *place = challenge->GetLocation();
        if (!place || !place->GetNickname())
            continue;
        std::string nick = place->GetNickname();
        if (map_.CountKeys(nick.c_str()) == 0)
            continue; // reported with the places
        std::string what = "place " + nick + " (challenge " + std::string(challenge->GetNickname()) + ")";
        if (!map_.GetValue(nick.c_str(), "chal_pic"))
            Problem(what, "no chal_pic for the offer dialog");
        else
            MapPicture(what + " chal_pic", nick, "chal_pic");
        // Kinds not listed here fall to the default, so a new kind of challenge needs a Background
        // unless it is added to the cases above it.
        switch (challenge->GetKind()) {
        case SignpostChallengeKind:
        case StoreChallengeKind:
        case MultipleChoiceChallengeKind: break; // answered in the offer dialog: no view of its own
        default: {
            const char *background = map_.GetValue(nick.c_str(), "Background");
            if (!background || !*background)
                Problem(what, "no Background for the challenge's view");
            break;
        }
        }
    }
}

std::vector<std::string> MapChecker::Run()
{
    const char *mapFile = s_.GetMapFile();
    // Without a loaded map each later lookup would fail, so a fault in any of these first steps
    // ends the run with that one finding.
    if (!mapFile || !*mapFile) {
        Problem("the chapter", "no Map named");
        return out_;
    }
    if (std::string why = Exact(res_, mapFile); !why.empty()) {
        Problem("the map", why);
        return out_;
    }
    if (!map_.Load(nullptr, mapFile, res_.c_str(), 1)) {
        Problem("the map", "\"" + std::string(mapFile) + "\" cannot be read");
        return out_;
    }
    std::string name = mapFile;
    // Has to be set before the checks start, since FromMap uses it: "Maps\Land.ini" gives "Maps".
    if (size_t slash = name.rfind('\\'); slash != std::string::npos)
        mapFolder_ = name.substr(0, slash);
    Places();
    Routes();
    Events();
    Offers();
    return out_;
}

} // namespace

// A new checker for each call, so no finding and no cached INI carries over from one chapter to
// the next.
std::vector<std::string> CheckMap(ScenarioClass &scenario, const std::string &resFolder)
{
    return MapChecker(scenario, resFolder).Run();
}

std::string FindResFolder(const std::string &scriptPath)
{
    std::error_code error;
    fs::path at = fs::absolute(scriptPath, error).parent_path();
    for (; !at.empty(); at = at.parent_path()) {
        if (fs::exists(at / "VornalChess.ini"))
            return at.string();
        // The parent of a root is the root itself, so the path never becomes empty on the way up
        // and the loop would not end without this test.
        if (at == at.root_path())
            break;
    }
    return "";
}
