#pragma once

// A cached texture: the GL texture, what was reported for the image file,
// its user count and its cache name, plus the decoded pixels (the "surface")
// kept for transparent-pixel tests and colour searches.

#include "platform/DrawBackend.h"
#include "platform/Image.h"

#include <string>

// Texture formats of the device (Direct3D numbers).
constexpr int kTextureFormatA8R8G8B8 = 21;
constexpr int kTextureFormatA4R4G4B4 = 26;

struct ImageInfo {
    unsigned width = 0, height = 0; // of the file, before any change of the texture size
    unsigned depth = 1;
    unsigned mipLevels = 1;
    int format = kTextureFormatA8R8G8B8;
    int resourceType = 3;    // texture
    int imageFileFormat = 0; // platform::ImageFormat
};

struct CTexture {
    platform::TextureHandle texture = 0; // owned: released with the record
    ImageInfo info;
    int references = 1;
    std::string name;
    platform::Image surface; // level 0 as the texture holds it

    int SurfaceWidth() const { return surface.width; }
    int SurfaceHeight() const { return surface.height; }
};
