#pragma once

// Render-state, texture-stage-state and transform numbers of the device.
//
// The game sets its pipeline state by Direct3D number; the 3D device
// (platform/Device3D.h) keeps every value by that number and GLDevice
// applies those with a fixed-function meaning.

namespace platform {

enum RenderState : int {
    RS_ZENABLE = 7,
    RS_FILLMODE = 8,
    RS_SHADEMODE = 9,
    RS_ZWRITEENABLE = 14,
    RS_ALPHATESTENABLE = 15,
    RS_SRCBLEND = 19,
    RS_DESTBLEND = 20,
    RS_CULLMODE = 22,
    RS_ZFUNC = 23,
    RS_ALPHAREF = 24,
    RS_ALPHAFUNC = 25,
    RS_DITHERENABLE = 26,
    RS_ALPHABLENDENABLE = 27,
    RS_FOGENABLE = 28,
    RS_SPECULARENABLE = 29,
    RS_ZBIAS = 47,
    RS_STENCILENABLE = 52,
    RS_STENCILFAIL = 53,
    RS_STENCILZFAIL = 54,
    RS_STENCILPASS = 55,
    RS_STENCILFUNC = 56,
    RS_STENCILREF = 57,
    RS_STENCILMASK = 58,
    RS_STENCILWRITEMASK = 59,
    RS_TEXTUREFACTOR = 60,
    RS_CLIPPING = 136,
    RS_LIGHTING = 137,
    RS_AMBIENT = 139,
    RS_COLORVERTEX = 141,
    RS_LOCALVIEWER = 142,
    RS_NORMALIZENORMALS = 143,
    RS_DIFFUSEMATERIALSOURCE = 145,
    RS_SPECULARMATERIALSOURCE = 146,
    RS_AMBIENTMATERIALSOURCE = 147,
    RS_EMISSIVEMATERIALSOURCE = 148,
    RS_CLIPPLANEENABLE = 152,
    RS_MULTISAMPLEANTIALIAS = 161,
    RS_COLORWRITEENABLE = 168,
    // Two-sided stencil (as later Direct3D versions have it): while on,
    // counter-clockwise triangles use the CCW_ operations and function,
    // clockwise ones the usual.
    RS_TWOSIDEDSTENCILMODE = 185,
    RS_CCW_STENCILFAIL = 186,
    RS_CCW_STENCILZFAIL = 187,
    RS_CCW_STENCILPASS = 188,
    RS_CCW_STENCILFUNC = 189,
};

// Values.
enum : unsigned {
    FILL_POINT = 1,
    FILL_WIREFRAME = 2,
    FILL_SOLID = 3,
    SHADE_FLAT = 1,
    SHADE_GOURAUD = 2,
    CULL_NONE = 1,
    CULL_CW = 2,
    CULL_CCW = 3,
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRCCOLOR = 3,
    BLEND_INVSRCCOLOR = 4,
    BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6,
    BLEND_DESTALPHA = 7,
    BLEND_INVDESTALPHA = 8,
    BLEND_DESTCOLOR = 9,
    BLEND_INVDESTCOLOR = 10,
    CMP_NEVER = 1,
    CMP_LESS = 2,
    CMP_EQUAL = 3,
    CMP_LESSEQUAL = 4,
    CMP_GREATER = 5,
    CMP_NOTEQUAL = 6,
    CMP_GREATEREQUAL = 7,
    CMP_ALWAYS = 8,
    STENCILOP_KEEP = 1,
    STENCILOP_ZERO = 2,
    STENCILOP_REPLACE = 3,
    STENCILOP_INCRSAT = 4,
    STENCILOP_DECRSAT = 5,
    STENCILOP_INVERT = 6,
    STENCILOP_INCR = 7, // wraps from the largest value to 0
    STENCILOP_DECR = 8, // wraps from 0 to the largest value
    MCS_MATERIAL = 0,
    MCS_COLOR1 = 1,
    MCS_COLOR2 = 2,
};

// Stencil abilities reported in the device capabilities.
inline constexpr uint32_t STENCILCAPS_KEEP = 0x01;
inline constexpr uint32_t STENCILCAPS_ZERO = 0x02;
inline constexpr uint32_t STENCILCAPS_REPLACE = 0x04;
inline constexpr uint32_t STENCILCAPS_INCRSAT = 0x08;
inline constexpr uint32_t STENCILCAPS_DECRSAT = 0x10;
inline constexpr uint32_t STENCILCAPS_INVERT = 0x20;
inline constexpr uint32_t STENCILCAPS_INCR = 0x40;
inline constexpr uint32_t STENCILCAPS_DECR = 0x80;
inline constexpr uint32_t STENCILCAPS_TWOSIDED = 0x100;
// Vertex processing abilities.
inline constexpr uint32_t VTXPCAPS_POSITIONALLIGHTS = 0x10;

enum TextureStageState : int {
    TSS_COLOROP = 1,
    TSS_COLORARG1 = 2,
    TSS_COLORARG2 = 3,
    TSS_ALPHAOP = 4,
    TSS_ALPHAARG1 = 5,
    TSS_ALPHAARG2 = 6,
    TSS_TEXCOORDINDEX = 11,
    TSS_BORDERCOLOR = 15,
    TSS_ADDRESSU = 13,
    TSS_ADDRESSV = 14,
    TSS_MAGFILTER = 16,
    TSS_MINFILTER = 17,
    TSS_MIPFILTER = 18,
    TSS_TEXTURETRANSFORMFLAGS = 24,
};

enum : unsigned {
    TOP_DISABLE = 1,
    TOP_SELECTARG1 = 2,
    TOP_SELECTARG2 = 3,
    TOP_MODULATE = 4,
    TOP_MODULATE2X = 5,
    TOP_MODULATE4X = 6,
    TOP_ADD = 7,
    TOP_ADDSIGNED = 8,
    TOP_SUBTRACT = 10,
    TOP_BLENDDIFFUSEALPHA = 12,
    TOP_BLENDTEXTUREALPHA = 13,
    TOP_BLENDFACTORALPHA = 14,
    TOP_BLENDCURRENTALPHA = 16,
    TA_DIFFUSE = 0,
    TA_CURRENT = 1,
    TA_TEXTURE = 2,
    TA_TFACTOR = 3,
    TA_SPECULAR = 4,
    TA_SELECTMASK = 0x0F,
    TA_COMPLEMENT = 0x10,
    TA_ALPHAREPLICATE = 0x20,
    TADDRESS_WRAP = 1,
    TADDRESS_MIRROR = 2,
    TADDRESS_CLAMP = 3,
    TADDRESS_BORDER = 4,
    TEXF_NONE = 0,
    TEXF_POINT = 1,
    TEXF_LINEAR = 2,
    TTFF_DISABLE = 0,
};

enum TransformKind : int {
    TS_VIEW = 2,
    TS_PROJECTION = 3,
    TS_WORLD = 256,
};

} // namespace platform
