/*
 * Moves, places and fades drawing elements, picking the call by the element's kind; null elements
 * are ignored.
 */
#include "ui/ElementPtr.h"

#include "display/QuadDX8.h"
#include "display/RectDX8.h"

void MoveElementBy(CDisplayElement *element, int dx, int dy)
{
    // A zero move returns early and spares a rectangle the rebuild.
    if (!element || (dx == 0 && dy == 0))
        return;
    if (element->GetKind() == kElementRect)
        static_cast<CRectDX8 *>(element)->ShiftBy(dx, dy, 1);
    else
        element->MoveBy(dx, dy);
}

void PlaceElementAt(CDisplayElement *element, int x, int y)
{
    if (!element)
        return;
    if (element->GetKind() == kElementRect)
        static_cast<CRectDX8 *>(element)->PlaceAt(x, y, 1);
    else
        element->SetPos(x, y);
}

void SetElementAlpha(CDisplayElement *element, int alpha)
{
    if (!element)
        return;
    switch (element->GetKind()) {
    case kElementRect: static_cast<CRectDX8 *>(element)->SetOpacity(alpha, 1); break;
    case kElementQuad:
        // The alpha goes in first, because Create rebuilds the quad with it.
        element->SetAlpha(alpha);
        static_cast<CQuadDX8 *>(element)->Create();
        break;
    default: element->SetAlpha(alpha); break;
    }
}
