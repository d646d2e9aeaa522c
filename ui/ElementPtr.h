#pragma once

// An owning handle for a drawing element made by the display hub.
//
// Elements are made by the hub's factories and must go back through
// CDisplay::DestroyElement (texts and geometric elements live in the
// device's registries). ElementPtr<T> is a unique_ptr whose deleter does
// that, so a pane that keeps an element in a member never writes the
// create/destroy pair by hand:
//
//   ElementPtr<CPictureDX8> m_picture{ElementDeleter{display}};
//   CPictureDX8 *p = nullptr;
//   display->CreatePicture(&p, ...);
//   m_picture.reset(p);
//
// Without a hub the element is simply deleted.

#include "display/Display.h"
#include "display/DisplayElement.h"

#include <memory>

struct ElementDeleter {
    CDisplay *display = nullptr;
    void operator()(CDisplayElement *element) const
    {
        if (!element)
            return;
        if (!display || !display->DestroyElement(element))
            delete element;
    }
};

template <class T> using ElementPtr = std::unique_ptr<T, ElementDeleter>;

// Geometric elements bake their corners and colours into vertex buffers when
// built, so moving or fading one means rebuilding it; these helpers do the
// right thing for every element kind.
void MoveElementBy(CDisplayElement *element, int dx, int dy);
void PlaceElementAt(CDisplayElement *element, int x, int y);
void SetElementAlpha(CDisplayElement *element, int alpha);
