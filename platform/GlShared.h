#pragma once

// What the 2D draw backend and the 3D device share on the one GL context
// (platform-internal).
//
// Both set GL state for their own drawing. Instead of saving and restoring
// all of it around every batch, each notes that it has taken the state;
// the other sets up again (everything it relies on) only when it finds the
// state taken by someone else. Presenting and clearing take it for nobody.
//
// Texture objects are shared too: their sampling (filters and wrapping) is
// set when a user binds one with different wishes than the last user, and
// only then.

namespace platform {

enum class GlStateUser { Nobody, Draw2D, Device3D };

// Makes `user` the one whose state GL holds; the previous one.
GlStateUser TakeGlState(GlStateUser user);

// Binds `texture` on the active unit with these GL filter and wrap values.
void BindTextureSampling(unsigned texture, int minFilter, int magFilter, int wrapS, int wrapT);
// A texture made (with these values) or deleted.
void NoteTextureSampling(unsigned texture, int minFilter, int magFilter, int wrapS, int wrapT);
void ForgetTextureSampling(unsigned texture);

} // namespace platform
