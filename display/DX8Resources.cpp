/*
 * Keeps the textures, fonts and shared drawing objects of one draw backend. Texture requests go
 * through a map from name to record: a hit returns the cached record with one more reference,
 * while a miss reads and decodes the image, sends it to the backend and stores the record. Each
 * record holds its pixels in main memory beside the backend texture, so tiling works on the pixels
 * and then uploads them again. Attach must come before loading if textures are to reach a backend;
 * without one, records hold pixels only. The release methods count references down and free a
 * record when its last user lets go.
 */
#include "display/DX8Resources.h"

#include "app/AppLog.h"
#include "app/FileSet.h"
#include "display/FontDX8.h"
#include "display/PictureElementDX8.h"
#include "display/PrimitiveDX8.h"
#include "display/SpriteDX8.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/time.h>

CDX8Resources::CDX8Resources() = default;

// Textures are released through m_backend, so the backend must still be alive when this object is
// destroyed.
CDX8Resources::~CDX8Resources() { ReleaseAll(); }

// The backend is kept as a plain pointer and not owned here. The result is that of setting the
// first render states on the new primitive object.
platform::Result CDX8Resources::Attach(platform::DrawBackend *backend, int width, int height)
{
    m_backend = backend;
    m_sprite = std::make_unique<CSpriteDX8>(backend);
    m_primitive = std::make_unique<CPrimitiveDX8>(backend, width, height);
    if (!m_primitive || !m_sprite)
        return platform::kFail;
    return m_primitive->SetRenderStates();
}

// Frees records whatever their reference counts, so texture and font pointers still held by
// callers are dangling afterwards. A second call finds empty maps and does nothing more.
void CDX8Resources::ReleaseAll()
{
    for (auto &entry : m_textures)
        FreeRecord(entry.second);
    m_textures.clear();
    m_fonts.clear();
    m_sprite.reset();
    m_primitive.reset();
}

// Does not touch m_textures: the caller must erase or clear the entry itself, or the map keeps a
// dangling pointer.
void CDX8Resources::FreeRecord(CTexture *record)
{
    if (!record)
        return;
    if (m_backend && record->texture)
        m_backend->ReleaseTexture(record->texture);
    delete record;
}

// A hit adds a reference even when `out` is null, and the caller must balance it with a release.
// Returns 1 when found and 0 when not, the reverse of LoadTexture, where 0 is success.
int CDX8Resources::FindTexture(const char *name, CTexture **out)
{
    if (!name)
        return 0;
    auto it = m_textures.find(name);
    if (it == m_textures.end())
        return 0;
    ++it->second->references;
    if (out)
        *out = it->second;
    return 1;
}

// The backend texture is made on the first upload and reused later, so changed pixels keep the
// same handle. If creation fails the handle stays null, which is how LoadTexture detects the
// failure.
void CDX8Resources::UploadTexture(CTexture *texture)
{
    if (!m_backend || !texture || texture->surface.Empty())
        return;
    if (!texture->texture)
        texture->texture = m_backend->CreateTexture(texture->surface.width, texture->surface.height);
    if (texture->texture)
        m_backend->UploadTexture(texture->texture, 0, 0, texture->surface.width, texture->surface.height,
                                 texture->surface.pixels.data(), texture->surface.width);
}

platform::Result CDX8Resources::LoadTexture(CFileSet *files, const char *name, CTexture **out, int withMipmaps,
                                            bool quiet)
{
    (void)withMipmaps; // 2D textures are drawn 1:1; the GL texture has one level
    if (!name || !*name)
        return 1;
    CTexture *cached = nullptr;
    // FindTexture has already counted a user. With no `out` nobody receives the record, so that
    // reference is taken back.
    if (FindTexture(name, &cached)) {
        if (out)
            *out = cached;
        else
            --cached->references;
        return 0;
    }
    auto record = std::make_unique<CTexture>();

    // A loose file always wins over the archives; CFileSet looks in that order.
    std::string error;
    platform::Image image;
    platform::Result result = platform::kOk;
    size_t size = 0;
    FileBuffer bytes;
    // Stands in when the caller passes no file set, so the load below has a single path.
    CFileSet looseOnly;
    bytes = (files ? files : &looseOnly)->LoadFile(name, &size);
    if (!bytes)
        result = platform::kNotFound;
    else if (!platform::DecodeImage(reinterpret_cast<const uint8_t *>(bytes.get()), size, image, &error, name))
        result = platform::kFail;
    // The decoder fills `error` only when there were bytes to decode, so an empty text is reported
    // as a missing file.
    if (result != platform::kOk) {
        if (!quiet) {
            LogBlock("ERROR_TEXTURE_LOAD", __FILE__, __LINE__, "failed to create  D3DX Texture From File",
                     {{"Texture Name", name}, {"Reason", error.empty() ? "file not found" : error}});
            CAppLog().LogHResult(result);
            LogTextureMemory();
        }
        return result;
    }
    // Keeps the high 4 bits of each channel and copies them into the low 4, so the full range
    // survives: 0xAB becomes 0xAA, 0xFF stays 0xFF and 0x0F becomes 0x00.
    if (m_textureFormat == kTextureFormatA4R4G4B4)
        for (uint32_t &c : image.pixels)
            c = (c & 0xF0F0F0F0u) | (c & 0xF0F0F0F0u) >> 4;
    // The size must be read before the image is moved into the record below.
    record->info.width = unsigned(image.width);
    record->info.height = unsigned(image.height);
    record->info.format = m_textureFormat;
    record->info.imageFileFormat =
        int(platform::DetectImageFormat(reinterpret_cast<const uint8_t *>(bytes.get()), size, name));
    record->surface = std::move(image);
    if (m_backend) {
        UploadTexture(record.get());
        // The record is not in the map yet, so returning here frees it and leaves no entry; a
        // later call tries the load again.
        if (!record->texture) {
            VC_LOG_ERROR("failed to instantiate D3DX Texture", {"Texture Name", name});
            return 1;
        }
    }
    // Only a log entry: the texture is still cached and returned. A 1024x512 image is reported as
    // 2097152 bytes.
    if (record->info.width > 512 || record->info.height > 512) {
        LogPrintf(
            kLogError, "\r\n[OVERSIZED_TEXTURE]\r\ndescription = size of texture  \r\n Name= %s %dx%d %d Bytes\r\n\r\n",
            name, int(record->info.width), int(record->info.height), int(record->info.width * record->info.height * 4));
    }
    record->name = name;
    // Starts with the caller as its one user. Without `out` the count drops to 0 below, but the
    // record stays cached, so a texture can be loaded ahead of its first user.
    record->references = 1;
    CTexture *raw = record.release();
    m_textures[name] = raw;
    if (out)
        *out = raw;
    else
        --raw->references;
    return 0;
}

platform::Result CDX8Resources::LoadFirstTexture(CFileSet *files, std::initializer_list<const char *> names,
                                                 CTexture **out)
{
    platform::Result result = 1;
    size_t i = 0;
    // `i` counts names including the current one, so with three names the first two are tried
    // quietly and only the third logs. An empty list returns 1.
    for (const char *name : names) {
        bool last = ++i == names.size();
        result = LoadTexture(files, name, out, 0, !last);
        if (result == 0)
            return 0;
    }
    return result;
}

// Returns 0 only for a null name; an unknown name still gives 1, so the result does not tell
// whether anything was freed.
int CDX8Resources::ReleaseTextureByName(const char *name)
{
    if (!name)
        return 0;
    auto it = m_textures.find(name);
    if (it == m_textures.end())
        return 1;
    CTexture *record = it->second;
    // Tests the count before the decrement: 2 leaves the record with one user, while 1 or 0 frees
    // it.
    if (record->references-- <= 1) {
        m_textures.erase(it);
        FreeRecord(record);
    }
    return 1;
}

// Clears the caller's pointer in every case, but returns 1 only when the record was actually
// freed. The search compares addresses and reads the record only after a match, so a pointer no
// longer in the cache is never dereferenced.
int CDX8Resources::ReleaseTexture(CTexture **slot)
{
    if (!slot || !*slot)
        return 0;
    CTexture *record = *slot;
    *slot = nullptr;
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second != record)
            continue;
        if (record->references-- <= 1) {
            m_textures.erase(it);
            FreeRecord(record);
            return 1;
        }
        return 0;
    }
    return 0;
}

// Makes a texture with all pixels zero and registers it under a generated name. The pixels are not
// sent to the backend here; that happens with the first UploadTexture or TileTexture.
platform::Result CDX8Resources::CreateTexture(int width, int height, CTexture **out)
{
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        VC_LOG_BLOCK("ERROR_TEXTURE_LOAD", "could not created texture. D3DXCreateTexture() failed.",
                     {"HRESULT", int(platform::kInvalidCall)});
        CAppLog().LogHResult(platform::kInvalidCall);
        return platform::kInvalidCall;
    }
    auto record = std::make_unique<CTexture>();
    record->surface = platform::Image(width, height, 0);
    record->info.width = unsigned(width);
    record->info.height = unsigned(height);
    record->info.format = m_textureFormat;
    if (m_backend) {
        record->texture = m_backend->CreateTexture(width, height);
        if (!record->texture) {
            VC_LOG_BLOCK("ERROR_TEXTURE_LOAD", "could not created texture. D3DXCreateTexture() failed.",
                         {"HRESULT", int(platform::kOutOfVideoMemory)});
            CAppLog().LogHResult(platform::kOutOfVideoMemory);
            return platform::kOutOfVideoMemory;
        }
    }
    // Named from the local clock and the record; a name already taken (two
    // textures in one millisecond at a reused address) moves on.
    timeval tv;
    gettimeofday(&tv, nullptr);
    std::tm local;
    time_t seconds = tv.tv_sec;
    localtime_r(&seconds, &local);
    uintptr_t id = reinterpret_cast<uintptr_t>(record.get());
    char name[64];
    // Millisecond 7, second 5 and minute 42 give "07_05_0042_" followed by the record's address in
    // hex. Each retry adds one to that last number.
    do {
        std::snprintf(name, sizeof name, "%02u_%02u_%04u_%lx", unsigned(tv.tv_usec / 1000), unsigned(local.tm_sec),
                      unsigned(local.tm_min), static_cast<unsigned long>(id++));
    } while (m_textures.count(name));
    record->name = name;
    CTexture *raw = record.release();
    m_textures[name] = raw;
    if (out)
        *out = raw;
    return 0;
}

// Copies between the main-memory surfaces, then uploads the whole tile texture once. An empty
// destination copies nothing but still uploads and returns 0.
platform::Result CDX8Resources::TileTexture(CTexture *tile, CTexture *picture, const DisplayRect &destination,
                                            const DisplayRect &source)
{
    if (!tile || tile->surface.Empty()) {
        VC_LOG_ERROR("could not created tiled texture. Failed to get surface of tiled texture.",
                     {"HRESULT", int(platform::kInvalidCall)});
        return platform::kInvalidCall;
    }
    if (!picture || picture->surface.Empty()) {
        VC_LOG_ERROR("could not created tiled texture. Failed to get surface of picture texture.",
                     {"HRESULT", int(platform::kInvalidCall)});
        return platform::kInvalidCall;
    }
    int srcW = source.right - source.left, srcH = source.bottom - source.top;
    int dstW = destination.right - destination.left, dstH = destination.bottom - destination.top;
    // The source size is the loop step below, so a zero width or height would never end the loops.
    if (srcW < 1 || srcH < 1)
        return platform::kFail;
    // The last column and row are cut to fit: a 64-wide source over a 150-wide destination is
    // copied at 0, 64 and 128 with widths 64, 64 and 22.
    for (int y = 0; y < dstH; y += srcH)
        for (int x = 0; x < dstW; x += srcW)
            platform::BlitImage(picture->surface, source.left, source.top, std::min(srcW, dstW - x),
                                std::min(srcH, dstH - y), tile->surface, destination.left + x, destination.top + y);
    UploadTexture(tile);
    return 0;
}

void CDX8Resources::LogTextureMemory()
{
    // Counts 4 bytes per pixel of each cached surface, whichever texture format is set.
    long long total = 0;
    for (auto &entry : m_textures)
        total += (long long)entry.second->surface.width * entry.second->surface.height * 4;
    LogPrintf(kLogError,
              "\r\n[TOTAL_SURFACE_MEM]\r\ndescription = %d Bytes Does not include tiled surfaces created in picture "
              "class.\r\n\r\n",
              int(total));
    // This figure is whatever SetAvailableTextureMemory last stored; it is not measured here.
    LogPrintf(kLogError, "\r\n[Available_Texture_Mem]\r\n %u bytes \r\nfile = %s\r\nline = %d\r\n",
              m_availableTextureMemory, __FILE__, __LINE__);
}

// The list holds plain pointers, so an element must be removed with `add` 0 before it is
// destroyed. Adding one twice or removing an unknown one leaves the list as it was.
void CDX8Resources::RegisterSpriteElement(CPictureElementDX8 *element, int add)
{
    auto it = std::find(m_spriteElements.begin(), m_spriteElements.end(), element);
    if (!add) {
        if (it != m_spriteElements.end())
            m_spriteElements.erase(it);
    } else if (it == m_spriteElements.end() && element) {
        // Kept beside the elements that draw from the same texture.
        const CTexture *t = element->Texture();
        auto same = std::find_if(m_spriteElements.begin(), m_spriteElements.end(), [&](CPictureElementDX8 *e) {
            return t && e->Texture() && e->Texture()->name == t->name;
        });
        // Inserts before the first element with the same texture name: adding A2 to A1, B1 gives
        // A2, A1, B1. With no match, or no texture, `same` is the end and the element is appended.
        m_spriteElements.insert(same, element);
    }
    m_spriteListChanged = true;
}

int CDX8Resources::CreateFont(const platform::LogFont &font, const char *name)
{
    if (!name || !*name)
        return 0;
    // The first description given for a name wins: a later call with another `font` returns 1 and
    // keeps the existing one.
    if (m_fonts.count(name))
        return 1;
    std::string error;
    std::unique_ptr<platform::FontFace> face = platform::FontFace::Create(font, &error);
    if (!face) {
        VC_LOG_ERROR("failed to create LPD3DXFONT", {"HRESULT", int(platform::kFail)}, {"Reason", error});
        CAppLog().LogHResult(platform::kFail);
        return 0;
    }
    m_fonts[name] = std::make_unique<CFontDX8>(m_backend, std::move(face));
    return 1;
}

// The cache keeps ownership and fonts are not counted, so the pointer is valid only until
// ReleaseAll.
int CDX8Resources::FindFont(const char *name, CFontDX8 **out)
{
    if (!name)
        return 0;
    auto it = m_fonts.find(name);
    if (it == m_fonts.end())
        return 0;
    if (out)
        *out = it->second.get();
    return 1;
}

// Only the sprite and the fonts are told of the loss; cached textures and the primitive object are
// left alone. RestoreDeviceObjects is the counterpart.
void CDX8Resources::InvalidateDeviceObjects()
{
    if (m_sprite)
        m_sprite->OnLostDevice();
    for (auto &f : m_fonts)
        f.second->OnLostDevice();
}

void CDX8Resources::RestoreDeviceObjects()
{
    if (m_sprite)
        m_sprite->OnResetDevice();
    // The primitive object gets no lost-device call; its render states are simply set again, as in
    // Attach.
    if (m_primitive)
        m_primitive->SetRenderStates();
    for (auto &f : m_fonts)
        f.second->OnResetDevice();
}
