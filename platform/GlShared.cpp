/*
 * Remembers who last set up the GL context and which sampling each texture object was last given,
 * so that unchanged texture parameters are not sent again. Both records stay true only while
 * changes made elsewhere are reported here.
 */
#include "platform/GlShared.h"

#include <GL/gl.h>

#include <unordered_map>

namespace platform {

namespace {

GlStateUser g_user = GlStateUser::Nobody;

struct Sampling {
    int minFilter, magFilter, wrapS, wrapT;
    bool operator==(const Sampling &) const = default;
};

// Window thread only, like every GL call.
std::unordered_map<unsigned, Sampling> &Samplings()
{
    static std::unordered_map<unsigned, Sampling> table;
    return table;
}

} // namespace

GlStateUser TakeGlState(GlStateUser user)
{
    GlStateUser previous = g_user;
    g_user = user;
    return previous;
}

void BindTextureSampling(unsigned texture, int minFilter, int magFilter, int wrapS, int wrapT)
{
    // The bind comes first because glTexParameteri acts on the bound texture. Texture 0 gets no
    // table entry.
    glBindTexture(GL_TEXTURE_2D, texture);
    if (!texture)
        return;
    Sampling wanted{minFilter, magFilter, wrapS, wrapT};
    auto [it, added] = Samplings().try_emplace(texture, wanted);
    if (!added && it->second == wanted)
        return;
    it->second = wanted;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
}

void NoteTextureSampling(unsigned texture, int minFilter, int magFilter, int wrapS, int wrapT)
{
    Samplings()[texture] = {minFilter, magFilter, wrapS, wrapT};
}

// GL may hand out a deleted name again; a stale entry would make the next bind skip parameters the
// new texture still needs.
void ForgetTextureSampling(unsigned texture) { Samplings().erase(texture); }

} // namespace platform
