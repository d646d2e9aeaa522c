/*
 * Maps a 32-bit result code to a name and a description through a linear search of one constant
 * table, and lays the two out as text for a log entry. Both lookups return pointers to string
 * literals, so a caller never frees them and they stay valid for the whole run. The formatter
 * takes strings and not a code, so it also accepts names that the table does not hold. No state is
 * kept between calls.
 */
#include "app/ResultCodes.h"

namespace {

struct Code {
    uint32_t value;
    const char *name;
    const char *description;
};

// Find stops at the first match, so a second row with the same value would never be seen. Names
// that share a value are therefore joined in one row with " & ", which FormatResultText later
// breaks into lines.
const Code kCodes[] = {
    {0x00000000, "S_OK", "The operation completed successfully"},
    {0x00000001, "S_FALSE", "The operation completed with a negative answer"},
    {0x80004001, "E_NOTIMPL", "Not implemented"},
    {0x80004002, "E_NOINTERFACE", "No such interface supported"},
    {0x80004003, "E_POINTER", "Invalid pointer"},
    {0x80004005, "E_FAIL", "An undetermined error occurred"},
    {0x8007000E, "E_OUTOFMEMORY", "Ran out of memory"},
    {0x80070057, "E_INVALIDARG", "One or more arguments are invalid"},
    {0x80040209, "DIERR_UNPLUGGED & VFW_E_NOT_CONNECTED", "The device or connection is not available"},
    {0x8876017C, "D3DERR_OUTOFVIDEOMEMORY", "Out of video memory"},
    {0x88760818, "D3DERR_WRONGTEXTUREFORMAT", "The texture format is not supported for this operation"},
    {0x88760819, "D3DERR_UNSUPPORTEDCOLOROPERATION", "Unsupported colour operation"},
    {0x8876081A, "D3DERR_UNSUPPORTEDCOLORARG", "Unsupported colour argument"},
    {0x8876081B, "D3DERR_UNSUPPORTEDALPHAOPERATION", "Unsupported alpha operation"},
    {0x8876081C, "D3DERR_UNSUPPORTEDALPHAARG", "Unsupported alpha argument"},
    {0x8876081D, "D3DERR_TOOMANYOPERATIONS", "Too many texture operations"},
    {0x8876081E, "D3DERR_CONFLICTINGTEXTUREFILTER", "Conflicting texture filters"},
    {0x8876081F, "D3DERR_UNSUPPORTEDFACTORVALUE", "Unsupported factor value"},
    {0x88760821, "D3DERR_CONFLICTINGRENDERSTATE", "Conflicting render states"},
    {0x88760822, "D3DERR_UNSUPPORTEDTEXTUREFILTER", "Unsupported texture filter"},
    {0x88760826, "D3DERR_CONFLICTINGTEXTUREPALETTE", "Conflicting texture palettes"},
    {0x88760827, "D3DERR_DRIVERINTERNALERROR", "The graphics driver reported an internal error"},
    {0x88760866, "D3DERR_NOTFOUND", "The requested item was not found"},
    {0x88760867, "D3DERR_MOREDATA", "More data is available than fits the buffer"},
    {0x88760868, "D3DERR_DEVICELOST", "The device is lost and cannot be reset yet"},
    {0x88760869, "D3DERR_DEVICENOTRESET", "The device is lost and can be reset"},
    {0x8876086A, "D3DERR_NOTAVAILABLE", "The requested format or feature is not available"},
    {0x8876086B, "D3DERR_INVALIDDEVICE", "The requested device type is not valid"},
    {0x8876086C, "D3DERR_INVALIDCALL", "Invalid call"},
    {0x8876086D, "D3DERR_DRIVERINVALIDCALL", "The graphics driver rejected the call"},
    {0x88760B54, "D3DXERR_CANNOTMODIFYINDEXBUFFER", "The index buffer cannot be modified"},
    {0x88760B55, "D3DXERR_INVALIDMESH", "The mesh is invalid"},
    {0x88760B56, "D3DXERR_CANNOTATTRSORT", "Attribute sort is not supported"},
    {0x88760B57, "D3DXERR_SKINNINGNOTSUPPORTED", "Skinning is not supported"},
    {0x88760B58, "D3DXERR_TOOMANYINFLUENCES", "Too many influences"},
    {0x88760B59, "D3DXERR_INVALIDDATA", "The data is invalid"},
};

const Code *Find(int32_t code)
{
    // Failure codes arrive as negative numbers: -2147220983 becomes 0x80040209 through the cast,
    // the form in which the table holds it.
    for (const Code &c : kCodes)
        if (c.value == uint32_t(code))
            return &c;
    return nullptr;
}

} // namespace

const char *ResultCodeName(int32_t code)
{
    const Code *c = Find(code);
    return c ? c->name : "Unknown";
}

const char *ResultCodeDescription(int32_t code)
{
    const Code *c = Find(code);
    // An unknown code gives "" and not null, and FormatResultText then leaves the description
    // heading out.
    return c ? c->description : "";
}

std::string FormatResultText(const char *name, const char *description)
{
    constexpr size_t kMaxText = 519;
    std::string text = "\nHRESULT Str: ";
    text += name ? name : "";
    // The heading takes 14 characters, so at most 505 of the name survive. Cutting before the '&'
    // pass means that an '&' left as the last character is simply kept.
    if (text.size() > kMaxText)
        text.resize(kMaxText);
    // Break joined names into lines: the character after each '&' becomes a
    // line break. A '&' at the very end has nothing after it to replace.
    for (size_t i = text.find('&'); i != std::string::npos; i = text.find('&', i + 1))
        if (i + 1 < text.size())
            text[i + 1] = '\n';
    // Added after the '&' pass, so an '&' inside the description stays as written. The limit is
    // applied again because it covers the whole text, headings included.
    if (description && *description) {
        text += "\r\nHRESULT Description: ";
        text += description;
        if (text.size() > kMaxText)
            text.resize(kMaxText);
    }
    return text;
}
