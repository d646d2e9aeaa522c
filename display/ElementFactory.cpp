/*
 * Creates and destroys the geometric display elements, each kept in the registry list of its kind
 * in the shared CDX8Resources. A creation call first needs the primitive from those resources,
 * then hands a new element and its Init call to Make, which either registers the element or
 * deletes it. Deletion goes back through the same list, so an element is freed here only while it
 * is still registered. DestroyElement picks the matching path from the element's kind.
 */
#include "display/ElementFactory.h"

#include "app/AppLog.h"
#include "display/ArrowDX8.h"
#include "display/DX8Resources.h"
#include "display/LineDX8.h"
#include "display/PictureDX8.h"
#include "display/QuadDX8.h"
#include "display/RectDX8.h"
#include "display/TextDX8.h"

#include <algorithm>
#include <new>

// The resources are held by reference and the INI by plain pointer, so both must outlive the
// factory.
CElementFactory::CElementFactory(CDX8Resources &resources, CIniFile *applicationIni, IniLoader loadIni)
    : m_resources(resources), m_appIni(applicationIni), m_loadIni(std::move(loadIni))
{}

namespace {

// Builds an element with `build`; registers it when the build did not fail.
template <class T, class Build> int Make(T **out, std::list<T *> &registry, T *element, const char *what, Build build)
{
    // The callers use the nothrow form of new, so running out of memory arrives here as null
    // instead of an exception.
    if (!element) {
        VC_LOG_ERROR(std::string("failed to instantiate ") + what);
        return 0;
    }
    // Only a negative result is a failure. The element is not in a registry yet, so it must be
    // deleted here, and the caller's out-pointer keeps its old value.
    if (build(element) < 0) {
        VC_LOG_ERROR(std::string("failed to create ") + what);
        delete element;
        return 0;
    }
    // Registration does not depend on `out`: with a null out-pointer the element still exists and
    // is reachable through its registry.
    registry.push_back(element);
    if (out)
        *out = element;
    return 1;
}

template <class T> int Unregister(std::list<T *> &registry, T *element)
{
    // The search compares addresses and does not look into the element, so a pointer that is not
    // in the list gives 0 without being followed.
    auto it = std::find(registry.begin(), registry.end(), element);
    if (it == registry.end())
        return 0;
    // Erased before the delete, so the list holds no dangling pointer even while the destructor
    // runs.
    registry.erase(it);
    delete element;
    return 1;
}

} // namespace

int CElementFactory::CreateLine(CLineDX8 **out, DisplayPoint p1, DisplayPoint p2, uint32_t color, int width, int alpha)
{
    // Init builds its vertices through the primitive at once, so there must be one before the
    // element is made.
    if (!m_resources.Primitive())
        return 0;
    // The lambda captures the parameters by reference; this holds because Make runs it before
    // returning and does not keep it.
    return Make(out, m_resources.lines, new (std::nothrow) CLineDX8(m_resources.Primitive()), "Line",
                [&](CLineDX8 *e) { return e->Init(p1, p2, color, width, alpha); });
}

int CElementFactory::CreateRect(CRectDX8 **out, DisplayPoint topLeft, DisplayPoint size, uint32_t fillColor,
                                int borderWidth, uint32_t borderColor, int alpha)
{
    if (!m_resources.Primitive())
        return 0;
    return Make(out, m_resources.rects, new (std::nothrow) CRectDX8(m_resources.Primitive()), "Rect", [&](CRectDX8 *e) {
        return e->Init(topLeft, size.x, size.y, fillColor, borderWidth, borderColor, alpha);
    });
}

int CElementFactory::CreateQuad(CQuadDX8 **out, const DisplayPoint *corners, int count, uint32_t fillColor,
                                int borderWidth, uint32_t borderColor, int alpha)
{
    if (!m_resources.Primitive())
        return 0;
    return Make(out, m_resources.quads, new (std::nothrow) CQuadDX8(m_resources.Primitive()), "Quad",
                [&](CQuadDX8 *e) { return e->Init(corners, count, fillColor, borderWidth, borderColor, alpha); });
}

int CElementFactory::CreateArrow(CArrowDX8 **out, DisplayPoint tail, DisplayPoint tip, uint32_t color, int width,
                                 int headWidth, int headLength, int alpha)
{
    if (!m_resources.Primitive())
        return 0;
    return Make(out, m_resources.arrows, new (std::nothrow) CArrowDX8(m_resources.Primitive()), "Arrow",
                [&](CArrowDX8 *e) { return e->Init(tail, tip, color, width, headWidth, headLength, alpha); });
}

int CElementFactory::DeleteLine(CLineDX8 *element) { return Unregister(m_resources.lines, element); }
int CElementFactory::DeleteRect(CRectDX8 *element) { return Unregister(m_resources.rects, element); }
int CElementFactory::DeleteArrow(CArrowDX8 *element) { return Unregister(m_resources.arrows, element); }
int CElementFactory::DeleteQuad(CQuadDX8 *element) { return Unregister(m_resources.quads, element); }
int CElementFactory::DeleteText(CTextDX8 *element)
{
    if (!element)
        return 0;
    return Unregister(m_resources.texts, element);
}

// Null gives 0. Pictures are deleted directly; text and the geometric kinds
// go through their registries and give 1 whatever the registry held (an
// element not registered is left alone). Animations and unknown kinds give
// 0: their owners delete them.
int CElementFactory::DestroyElement(CDisplayElement *element)
{
    if (!element)
        return 0;
    // The casts below are unchecked: an element's kind must match its real class, or the wrong
    // list is searched with a wrongly typed pointer.
    switch (element->GetKind()) {
    case kElementPicture: delete element; return 1;
    case kElementText: DeleteText(static_cast<CTextDX8 *>(element)); return 1;
    case kElementArrow: DeleteArrow(static_cast<CArrowDX8 *>(element)); return 1;
    case kElementRect: DeleteRect(static_cast<CRectDX8 *>(element)); return 1;
    case kElementLine: DeleteLine(static_cast<CLineDX8 *>(element)); return 1;
    case kElementQuad: DeleteQuad(static_cast<CQuadDX8 *>(element)); return 1;
    default: return 0;
    }
}
