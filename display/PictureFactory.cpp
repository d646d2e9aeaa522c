// Picture factories of CElementFactory: picture references in INI values,
// sheet INI files, and tiles cut from image files.

#include "display/ElementFactory.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/DX8Resources.h"
#include "display/PictureDX8.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// A picture of one tile at its origin; the tile is deleted when the picture
// cannot be made.
int WrapTile(CPictureElementDX8 *tile, DisplayPoint pos, CPictureDX8 **out)
{
    auto *picture = new (std::nothrow) CPictureDX8(pos.x, pos.y);
    if (!picture) {
        // No picture took the tile over, so it is deleted here; its destructor also gives the
        // texture reference back.
        delete tile;
        return 0;
    }
    // From here on the picture owns the tile and deletes it.
    picture->AddElement(tile, 0, 0);
    *out = picture;
    return 1;
}

} // namespace

// Base directory for sheets whose caller names none; "res" stands in when there is no application
// INI.
const char *CElementFactory::AppBaseDirectory() const { return m_appIni ? m_appIni->BaseDirectory().c_str() : "res"; }

int CElementFactory::ReadImageRect(DisplayRect *out, CIniFile *sheet, const char *image)
{
    if (!sheet || !image)
        return 0;
    // The default -1 marks a missing key, so a section lacking one of the four edges is rejected
    // like one with a negative edge.
    int l = sheet->GetInt(image, "l", -1), t = sheet->GetInt(image, "t", -1);
    int r = sheet->GetInt(image, "r", -1), b = sheet->GetInt(image, "b", -1);
    if (l < 0 || t < 0 || r < 0 || b < 0)
        return 0;
    // The INI names the last pixel inside, while DisplayRect excludes right and bottom: l 0 and r
    // 63 become 0 and 64, a width of 64. With a null out the call only tests that the rectangle
    // exists.
    if (out)
        *out = {l, t, r + 1, b + 1};
    return 1;
}

int CElementFactory::CreatePicture(CPictureDX8 **out, CIniFile *ini, const char *section, const char *key,
                                   DisplayPoint pos, int width, int height, int direct)
{
    return CreatePictureAt(out, ini, section, key, pos, width, height, direct, 0);
}

// Resolves a value in one of three forms: a reference containing '@', a list of section names
// without a dot, or a sheet file followed by an image name. The depth counts the references
// followed so far, and CreatePicture starts it at 0.
int CElementFactory::CreatePictureAt(CPictureDX8 **out, CIniFile *ini, const char *section, const char *key,
                                     DisplayPoint pos, int width, int height, int direct, int depth)
{
    // Cleared before any check, so each failure leaves the caller with null.
    if (out)
        *out = nullptr;
    if (!ini)
        ini = m_appIni;
    if (!out || !ini || !section || !key)
        return 0;
    const char *first = ini->GetStringN(section, key, 0, nullptr);
    if (!first || !*first)
        return 0;
    std::string value = first;

    if (size_t at = value.find('@'); at != std::string::npos) {
        // <section>@<INI file>: the reference is looked up again there.
        if (depth >= kMaxReferenceDepth) {
            // Two sections that refer to each other would recurse without end if the depth had no
            // limit.
            VC_LOG_ERROR("failed to Create Picture. Picture references nested too deeply", {"Section", section},
                         {"Image", key}, {"Reference", value});
            return 0;
        }
        std::string target = value.substr(0, at), file = value.substr(at + 1);
        // The loader gets the directory of the INI that holds the reference. If it yields nothing,
        // the target section is looked up in the current INI.
        CIniFile *other = m_loadIni ? m_loadIni(file.c_str(), ini->BaseDirectory().c_str()) : nullptr;
        return CreatePictureAt(out, other ? other : ini, target.c_str(), "images", pos, width, height, direct,
                               depth + 1);
    }

    // A dot marks the first value as a file name, so a section name in a list cannot contain one.
    if (value.find('.') == std::string::npos) {
        // A list of sections, each with "image" and the tile's "x" and "y".
        auto *picture = new (std::nothrow) CPictureDX8(pos.x, pos.y);
        if (!picture)
            return 0;
        int count = ini->CountValues(section, key);
        // The first tile that fails ends the list, and the tiles made before it are kept: if the
        // third of four fails, the picture has two.
        for (int i = 0; i < count; ++i) {
            const char *name = ini->GetStringN(section, key, i, "");
            std::string tileSection = name ? name : "";
            CPictureElementDX8 *tile = nullptr;
            if (!CreatePictureElement(&tile, ini, tileSection.c_str(), "image", pos, width, height, direct))
                break;
            // AddElement places the tile at the picture's position plus x and y, replacing the
            // position it was created with.
            picture->AddElement(tile, ini->GetInt(tileSection.c_str(), "x", 0),
                                ini->GetInt(tileSection.c_str(), "y", 0));
        }
        // A picture without tiles counts as failure; a partly filled one is returned as success.
        if (picture->Tiles().empty()) {
            delete picture;
            return 0;
        }
        *out = picture;
        return 1;
    }

    CPictureElementDX8 *tile = nullptr;
    if (!CreatePictureElement(&tile, ini, section, key, pos, width, height, direct))
        return 0;
    return WrapTile(tile, pos, out);
}

int CElementFactory::CreatePictureElement(CPictureElementDX8 **out, CIniFile *ini, const char *section, const char *key,
                                          DisplayPoint pos, int width, int height, int direct)
{
    if (out)
        *out = nullptr;
    if (!ini)
        ini = m_appIni;
    if (!out || !ini || !section || !key)
        return 0;
    // The key holds two values: the sheet's path at index 0 and the image's section within that
    // sheet at index 1.
    std::string image = ini->GetStringN(section, key, 1, "");
    if (image.empty()) {
        VC_LOG_ERROR("failed to Create Picture. Image name not found", {"Section", section}, {"Image", key});
        return 0;
    }
    const char *sheetPath = ini->GetRelativePath(section, key, 0, "");
    std::string sheet = sheetPath ? sheetPath : "";
    if (sheet.empty()) {
        VC_LOG_ERROR("failed to Create Picture. Sheet name not found", {"Section", section}, {"Image", key});
        return 0;
    }
    // The directory of the INI naming the sheet goes along, so the loader receives it together
    // with the path.
    return CreatePictureFromSheet(out, pos, sheet.c_str(), image.c_str(), width, height, direct,
                                  ini->BaseDirectory().c_str());
}

// Goes from sheet to image file to tile: the sheet's "Description" section names the image file,
// and the section called after the image gives the rectangle to cut from it.
int CElementFactory::CreatePictureFromSheet(CPictureElementDX8 **out, DisplayPoint pos, const char *sheetIni,
                                            const char *image, int width, int height, int direct,
                                            const char *baseDirectory)
{
    if (out)
        *out = nullptr;
    if (!out || !sheetIni || !image)
        return 0;
    CIniFile *sheet = m_loadIni ? m_loadIni(sheetIni, baseDirectory ? baseDirectory : AppBaseDirectory()) : nullptr;
    if (!sheet) {
        VC_LOG_ERROR("failed to Create Picture. Could not load ini file", {"IniFileName", sheetIni},
                     {"ImageName", image});
        return 0;
    }
    const char *file = sheet->GetPath("Description", "filename", 0, "");
    std::string imageFile = file ? file : "";
    std::string base = sheet->BaseDirectory();
    // The path may come back as the bare base directory, with or without a trailing backslash,
    // which means no file name was given.
    if (imageFile.empty() || imageFile == base || imageFile == base + "\\") {
        VC_LOG_ERROR("failed to Create Picture. Could not find filename in description for ini file",
                     {"IniFileName", sheetIni}, {"ImageName", image});
        return 0;
    }
    DisplayRect rect;
    // Fails without a log entry, as CreatePictureFromIni keeps asking for numbered names until one
    // has no rectangle.
    if (!ReadImageRect(&rect, sheet, image))
        return 0;
    // The tile arrives with its owner set and its texture reference held, so deleting it is all
    // the cleanup it needs.
    CPictureElementDX8 *tile = CreateTile(pos, imageFile.c_str(), rect, width, height, direct);
    if (!tile)
        return 0;
    *out = tile;
    return 1;
}

int CElementFactory::CreatePictureFromIni(CPictureDX8 **out, DisplayPoint pos, const char *sheetIni,
                                          const char *baseName, int width, int height, int direct,
                                          const char *baseDirectory)
{
    if (out)
        *out = nullptr;
    if (!out || !sheetIni || !baseName)
        return 0;
    const char *base = baseDirectory ? baseDirectory : AppBaseDirectory();
    CIniFile *sheet = m_loadIni ? m_loadIni(sheetIni, base) : nullptr;
    if (!sheet)
        return 0;
    auto *picture = new (std::nothrow) CPictureDX8(pos.x, pos.y);
    if (!picture)
        return 0;
    // The first pass uses the bare name and the following ones add a number from 0: "tree",
    // "tree0", "tree1". The first failure ends the run, so "tree2" is not reached when "tree1" is
    // missing.
    for (int i = -1;; ++i) {
        std::string name = i < 0 ? std::string(baseName) : baseName + std::to_string(i);
        // Read before the tile is known to exist; a missing section just gives 0, and the offsets
        // go unused when the loop breaks.
        int x = sheet->GetInt(name.c_str(), "x", 0), y = sheet->GetInt(name.c_str(), "y", 0);
        CPictureElementDX8 *tile = nullptr;
        // Uses the same base as the load above, so both calls ask for the same sheet.
        if (!CreatePictureFromSheet(&tile, pos, sheetIni, name.c_str(), width, height, direct, base))
            break;
        picture->AddElement(tile, x, y);
    }
    if (picture->Tiles().empty()) {
        delete picture;
        return 0;
    }
    *out = picture;
    return 1;
}

// Here the rectangle is used as passed, with right and bottom already exclusive, unlike the
// inclusive edges in a sheet.
int CElementFactory::CreatePictureFromFile(CPictureDX8 **out, DisplayPoint pos, const char *imageFile,
                                           const DisplayRect &rect, int width, int height, int direct)
{
    if (out)
        *out = nullptr;
    if (!out || !imageFile)
        return 0;
    CPictureElementDX8 *tile = CreateTile(pos, imageFile, rect, width, height, direct);
    if (!tile)
        return 0;
    return WrapTile(tile, pos, out);
}

// With direct set, the tile draws straight from the loaded texture and width and height are
// ignored. Otherwise it gets a new texture of the requested size, filled from the source
// rectangle.
CPictureElementDX8 *CElementFactory::CreateTile(DisplayPoint pos, const char *imageFile, DisplayRect rect, int width,
                                                int height, int direct)
{
    CTexture *texture = nullptr;
    if (m_resources.LoadTexture(m_resources.FileSet(), imageFile, &texture, 0) != 0 || !texture) {
        VC_LOG_ERROR("failed to load Texture", {" image file", imageFile});
        return nullptr;
    }
    if (!direct) {
        // 0 means the source's own size: a rectangle from 10 to 42 with width 0 gives 32.
        int w = width ? width : rect.right - rect.left;
        int h = height ? height : rect.bottom - rect.top;
        CTexture *tiled = nullptr;
        if (m_resources.CreateTexture(w, h, &tiled) != 0 || !tiled) {
            VC_LOG_ERROR("failed to Create Texture");
            return nullptr;
        }
        // The size in the copied info must be replaced, because the clamp further down reads it
        // and would otherwise cut the tile to the loaded image's size.
        ImageInfo info = texture->info;
        info.width = unsigned(w);
        info.height = unsigned(h);
        tiled->info = info;
        if (m_resources.TileTexture(tiled, texture, DisplayRect{0, 0, w, h}, rect) != 0) {
            VC_LOG_ERROR("failed to Tile Texture");
            // No element holds the new texture yet, so its reference is given back by hand.
            m_resources.ReleaseTextureByName(tiled->name.c_str());
            return nullptr;
        }
        // The loaded texture keeps the reference its load took, so the
        // source stays cached for the next tile made from it.
        texture = tiled;
        // The new texture contains just this tile, so its source rectangle starts at the corner
        // and no longer at the place in the sheet.
        rect = {0, 0, w, h};
    }
    // Keeps the source within the image: a right edge of 300 on an image 256 wide becomes 256. The
    // tile's size is taken from the clamped rectangle.
    rect.right = std::min(rect.right, int(texture->info.width));
    rect.bottom = std::min(rect.bottom, int(texture->info.height));
    auto *tile = new (std::nothrow)
        CPictureElementDX8(pos.x, pos.y, texture, rect, m_resources.Primitive(), m_resources.Sprite());
    if (!tile) {
        VC_LOG_ERROR("failed to instantiate pictureDX8");
        // Without an element there is no destructor to return the reference.
        m_resources.ReleaseTextureByName(texture->name.c_str());
        return nullptr;
    }
    // The destructor returns the texture and unregisters the element only through this owner, so
    // it is set before the tile is handed out.
    tile->SetOwner(&m_resources);
    m_resources.RegisterSpriteElement(tile, 1);
    // Fills the vertices, which the constructor leaves at zero. A failure is logged there and the
    // tile is still returned.
    tile->CreateQuad();
    return tile;
}
