#pragma once

// The device's 2D resources: the texture cache, the font cache, the shared
// primitive drawing object, the sprite, the registries of live geometric
// and text elements and the sprite-element list.
//
// The GL device (CDX8Vars) owns one and attaches its draw backend to it
// when the device is made; tests attach a RecordingBackend and need no
// window. Textures are loaded once per name and counted by their users;
// fonts are made once per font name and live until the device goes.

#include "display/DisplayElement.h"
#include "display/Texture.h"
#include "platform/Font.h"
#include "platform/ResultCodes.h"

#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CArrowDX8;
class CFileSet;
class CFontDX8;
class CLineDX8;
class CPictureElementDX8;
class CPrimitiveDX8;
class CQuadDX8;
class CRectDX8;
class CSpriteDX8;
class CTextDX8;

class CDX8Resources {
public:
    CDX8Resources();
    ~CDX8Resources();
    CDX8Resources(const CDX8Resources &) = delete;
    CDX8Resources &operator=(const CDX8Resources &) = delete;

    // Makes the shared primitive object and the sprite for a backend (null:
    // no device; fills then report 1 and nothing is drawn). E_FAIL when they
    // cannot be made.
    platform::Result Attach(platform::DrawBackend *backend, int width, int height);
    // Releases every texture, font, the sprite and the primitive object, in
    // the device's release order. Live elements stay registered.
    void ReleaseAll();

    platform::DrawBackend *Backend() const { return m_backend; }
    CPrimitiveDX8 *Primitive() const { return m_primitive.get(); }
    CSpriteDX8 *Sprite() const { return m_sprite.get(); }
    void SetFileSet(CFileSet *files) { m_files = files; }
    CFileSet *FileSet() const { return m_files; }
    // 21 (A8R8G8B8) or 26 (A4R4G4B4: pixels keep 4 bits per channel).
    void SetTextureFormat(int format) { m_textureFormat = format; }
    int TextureFormat() const { return m_textureFormat; }
    void SetAvailableTextureMemory(unsigned bytes) { m_availableTextureMemory = bytes; }

    // ---- texture cache
    int FindTexture(const char *name, CTexture **out);
    // 0 and the record (cached or loaded); a negative result or 1 on
    // failure, `out` untouched. `quiet` leaves the failure unlogged, for
    // callers that try several forms of a name and report only the last.
    platform::Result LoadTexture(CFileSet *files, const char *name, CTexture **out, int withMipmaps,
                                 bool quiet = false);
    // Tries the names in order; only when all fail is one error block
    // written (for the last name).
    platform::Result LoadFirstTexture(CFileSet *files, std::initializer_list<const char *> names, CTexture **out);
    int ReleaseTextureByName(const char *name);
    int ReleaseTexture(CTexture **slot);
    platform::Result CreateTexture(int width, int height, CTexture **out);
    // Repeats `source` of `picture` over `destination` of `tile`.
    platform::Result TileTexture(CTexture *tile, CTexture *picture, const DisplayRect &destination,
                                 const DisplayRect &source);
    // Sends a changed surface to the backend.
    void UploadTexture(CTexture *texture);
    void LogTextureMemory();
    size_t TextureCount() const { return m_textures.size(); }

    void RegisterSpriteElement(CPictureElementDX8 *element, int add);
    const std::vector<CPictureElementDX8 *> &SpriteElements() const { return m_spriteElements; }

    // ---- font cache
    int CreateFont(const platform::LogFont &font, const char *name);
    int FindFont(const char *name, CFontDX8 **out);
    void InvalidateDeviceObjects();
    void RestoreDeviceObjects();

    // ---- element registries (not owning lists of live elements)
    std::list<CLineDX8 *> lines;
    std::list<CRectDX8 *> rects;
    std::list<CArrowDX8 *> arrows;
    std::list<CQuadDX8 *> quads;
    std::list<CTextDX8 *> texts;

private:
    void FreeRecord(CTexture *record);

    platform::DrawBackend *m_backend = nullptr;
    std::unique_ptr<CPrimitiveDX8> m_primitive;
    std::unique_ptr<CSpriteDX8> m_sprite;
    CFileSet *m_files = nullptr;
    int m_textureFormat = kTextureFormatA8R8G8B8;
    unsigned m_availableTextureMemory = 0;
    std::map<std::string, CTexture *> m_textures;
    std::map<std::string, std::unique_ptr<CFontDX8>> m_fonts;
    std::vector<CPictureElementDX8 *> m_spriteElements;
    bool m_spriteListChanged = false;
};
