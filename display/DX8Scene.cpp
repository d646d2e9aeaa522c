// The 3D scene, drawn once a frame between the 3D and the 2D pass: the
// objects of group 1 (the board model), the board with the mirror image of
// the pieces, the flat overlays of group 0, simple shadows, the pieces in
// depth order, and stencil shadow volumes darkening what lies in shadow.

#include "display/DX8Vars.h"

#include "display/scene/ShadowVolume.h"
#include "platform/RenderStates.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace platform;

namespace {

constexpr uint32_t kMeshFormat = FVF_XYZ | FVF_NORMAL | FVF_TEX1;
constexpr uint32_t kColouredFormat = FVF_XYZ | FVF_DIFFUSE;
constexpr uint32_t kBoardFormat = FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1;
constexpr uint32_t kShadowQuadFormat = FVF_XYZRHW | FVF_DIFFUSE;

// The light point of the stencil shadows: this far against the first
// light's direction.
constexpr float kLightDistance = 2000;

// Black at alpha 47: how much a shadow darkens.
constexpr uint32_t kShadowColour = 0x2F000000;

void TextureTimesCurrent(Device3D &d, int stage)
{
    d.SetTextureStageState(stage, TSS_COLOROP, TOP_MODULATE);
    d.SetTextureStageState(stage, TSS_COLORARG1, TA_TEXTURE);
    d.SetTextureStageState(stage, TSS_COLORARG2, TA_CURRENT);
}

void NoSecondStage(Device3D &d)
{
    d.SetTexture(1, 0);
    d.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
}

void Blend(Device3D &d, bool on)
{
    d.SetRenderState(RS_ALPHABLENDENABLE, on ? 1 : 0);
    if (on) {
        d.SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
        d.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    }
}

} // namespace

void CDX8Vars::SetZEnable(bool on) { m_d3d->SetRenderState(RS_ZENABLE, on && m_depthBits > 0 ? 1 : 0); }

void CDX8Vars::SetCullMode(int mode)
{
    m_d3d->SetRenderState(RS_CULLMODE, mode == 1 ? CULL_CCW : mode == 2 ? CULL_CW : CULL_NONE);
}

void CDX8Vars::DrawScene()
{
    if (!m_d3d)
        return;
    m_trianglesDrawn = 0;
    SortObjects();
    Matrix identity;
    // The board before the objects of group 1 (the board's model): what of
    // the model lies under the board then fails the depth test instead of
    // being drawn and painted over. Nothing shows differently.
    SetLighting(false);
    DrawBoard(m_levelOfDetail + 1);

    SetLighting(true);
    SetCullMode(1);
    SetZEnable(true);
    DrawObjects(identity, m_levelOfDetail, false, 1, false);

    SetLighting(true);
    SetZEnable(false);
    SetCullMode(0);
    DrawObjects(identity, m_levelOfDetail, false, 0, false);
    DrawSimpleShadows(identity);
    SetZEnable(true);
    SetCullMode(1);
    DrawObjects(identity, m_levelOfDetail, true, 0, false);

    DrawShadowVolumes();
}

void CDX8Vars::DrawObject(CMeshObject &o, const Matrix &parent, int level)
{
    platform::Device3D &d = *m_d3d;
    if (o.mesh < 0 || o.mesh >= kMaxMeshes)
        return;
    const CMeshRecord &r = m_meshes[size_t(o.mesh)];
    d.SetTransform(TS_WORLD, o.WorldMatrix() * parent);
    d.SetRenderState(RS_NORMALIZENORMALS, o.scale != 1 ? 1 : 0);
    int triangles = 0;
    if (r.colouredQuad) {
        VertexBuffer *quad = r.GetQuadBuffer(level, true, &triangles);
        if (!quad)
            return;
        d.SetTexture(0, 0);
        d.SetTextureStageState(0, TSS_COLOROP, TOP_DISABLE);
        d.SetRenderState(RS_LIGHTING, 0);
        d.SetVertexFormat(kColouredFormat);
        d.SetStreamSource(quad, 16);
        if (Succeeded(d.DrawPrimitive(PT_TRIANGLESTRIP, 0, unsigned(triangles))))
            m_trianglesDrawn += triangles;
        d.SetRenderState(RS_LIGHTING, 1);
        TextureTimesCurrent(d, 0);
        d.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
        d.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
        d.SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
        return;
    }
    VertexBuffer *quad = r.GetQuadBuffer(level, true, &triangles);
    const Mesh *mesh = quad ? nullptr : r.GetMesh(level, true);
    if (!quad && !mesh)
        return;
    for (int i = 0; i < o.stageCount; ++i) {
        const CTextureStage &s = o.stages[i];
        d.SetMaterial(s.material);
        d.SetTexture(0, s.texture ? s.texture->texture : 0);
        if (s.blend > 0) {
            d.SetRenderState(RS_TEXTUREFACTOR, uint32_t((1 - s.blend) * 255) << 24);
            d.SetTextureStageState(0, TSS_COLOROP, TOP_BLENDFACTORALPHA);
            d.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
            d.SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
        } else {
            TextureTimesCurrent(d, 0);
            NoSecondStage(d);
        }
        if (m_specular)
            d.SetRenderState(RS_SPECULARMATERIALSOURCE, MCS_MATERIAL);
        Blend(d, s.material.diffuse.a < 0.99f);
        if (quad) {
            d.SetVertexFormat(kMeshFormat);
            d.SetStreamSource(quad, 32);
            if (Succeeded(d.DrawPrimitive(PT_TRIANGLELIST, 0, unsigned(triangles))))
                m_trianglesDrawn += triangles;
        } else if (Succeeded(mesh->DrawSubset(d, uint32_t(i)))) {
            m_trianglesDrawn += int(mesh->SubsetFaces(uint32_t(i)));
        }
    }
}

void CDX8Vars::DrawObjects(const Matrix &parent, int level, bool depthOrdered, int group, bool reflectedOnly)
{
    if (depthOrdered) {
        for (int index : m_depthOrder) {
            if (index < 0)
                break;
            CMeshObject *o = m_objects[size_t(index)].get();
            if (o && (!reflectedOnly || o->reflected))
                DrawObject(*o, parent, level);
        }
        return;
    }
    for (auto &slot : m_objects) {
        CMeshObject *o = slot.get();
        if (o && o->visible && !o->depthSorted && o->group == group && (!reflectedOnly || o->reflected))
            DrawObject(*o, parent, level);
    }
}

void CDX8Vars::DrawBoardQuad(bool blended, bool depthOnly)
{
    platform::Device3D &d = *m_d3d;
    d.SetTransform(TS_WORLD, Matrix{});
    Blend(d, blended);
    d.SetMaterial(m_boardMaterial);
    CTexture *texture = m_boardTextures[m_scene.camera180 ? 1 : 0];
    d.SetTexture(0, texture && !depthOnly ? texture->texture : 0);
    d.SetRenderState(RS_COLORWRITEENABLE, depthOnly ? 0 : 0xF);
    TextureTimesCurrent(d, 0);
    NoSecondStage(d);
    d.SetRenderState(RS_LIGHTING, 0);
    SetCullMode(0);
    d.SetVertexFormat(kBoardFormat);
    d.SetStreamSource(m_boardBuffer.get(), 36);
    if (Succeeded(d.DrawPrimitive(PT_TRIANGLESTRIP, 0, 2)))
        m_trianglesDrawn += 2;
    d.SetRenderState(RS_COLORWRITEENABLE, 0xF);
}

void CDX8Vars::DrawBoard(int level)
{
    if (!m_boardBuffer)
        return;
    platform::Device3D &d = *m_d3d;
    bool stencil = m_stencilBits > 0;
    SetLighting(false);
    if (m_reflections)
        SetZEnable(false);
    if (m_reflections && stencil) {
        // The board marks its pixels: the mirror image stays within them.
        d.SetRenderState(RS_STENCILENABLE, 1);
        d.SetRenderState(RS_STENCILFUNC, CMP_ALWAYS);
        d.SetRenderState(RS_STENCILREF, 1);
        d.SetRenderState(RS_STENCILMASK, 0xFFFFFFFF);
        d.SetRenderState(RS_STENCILWRITEMASK, 0xFFFFFFFF);
        d.SetRenderState(RS_STENCILZFAIL, STENCILOP_KEEP);
        d.SetRenderState(RS_STENCILFAIL, STENCILOP_KEEP);
        d.SetRenderState(RS_STENCILPASS, STENCILOP_REPLACE);
    }
    DrawBoardQuad(false);
    if (!m_reflections)
        return;

    SetZEnable(true);
    float h = m_boardSize / 2;
    Matrix mirror = MatrixReflect(PlaneFromPoints({-h, 0, -h}, {-h, 0, h}, {h, 0, h}));
    SetCullMode(2); // the mirror turns the winding round
    if (stencil) {
        // Only over the board (1 <= stencil), and each pixel of the image
        // counts up, so the board is blended again only where it lies.
        d.SetRenderState(RS_STENCILFUNC, CMP_LESSEQUAL);
        d.SetRenderState(RS_STENCILPASS, STENCILOP_INCRSAT);
    } else {
        // Without a stencil buffer three planes through the board's edges
        // and a point beside the eye keep the image over the board.
        float q = m_boardSize / 4, side = m_scene.camera180 ? 1.0f : -1.0f;
        Vec3 e = m_eye + Vec3{float(side * m_scene.viewOffset[0]), float(-m_scene.viewOffset[1]), 0};
        Vec3 qx{q, 0, 0}, qy{0, q, 0};
        bool black = m_scene.camera180;
        d.SetClipPlane(0, PlaneFromPoints({h, 0, -h}, {h, 0, h}, black ? e - qx : e + qx));
        d.SetClipPlane(1, PlaneFromPoints({-h, 0, h}, {-h, 0, -h}, black ? e + qx : e - qx));
        d.SetClipPlane(2, black ? PlaneFromPoints({h, 0, h}, {-h, 0, h}, e - qy)
                                : PlaneFromPoints({-h, 0, -h}, {h, 0, -h}, e - qy));
        d.SetRenderState(RS_CLIPPLANEENABLE, 7);
    }
    SetLighting(true);
    SetZEnable(true);
    DrawObjects(mirror, level, true, 0, true);
    d.SetRenderState(RS_CLIPPLANEENABLE, 0);
    SetCullMode(1);

    // The board again, over the image: it shows through by the board's
    // reflection amount (its vertex alpha). Where there is no image, the
    // board's colour is already right and only its depth is missing: that
    // part is drawn for the depth alone, which is much cheaper.
    SetLighting(false);
    if (stencil) {
        d.SetRenderState(RS_STENCILPASS, STENCILOP_KEEP);
        d.SetRenderState(RS_STENCILFUNC, CMP_LESS); // 1 < stencil: under the image
        DrawBoardQuad(true);
        d.SetRenderState(RS_STENCILFUNC, CMP_EQUAL); // the rest of the board
        DrawBoardQuad(false, true);
        d.SetRenderState(RS_STENCILENABLE, 0);
    } else {
        DrawBoardQuad(true);
    }
    Blend(d, false);
}

void CDX8Vars::DrawSimpleShadows(const Matrix &parent)
{
    if (m_shadowLevel != 1 || !m_shadowTexture)
        return;
    // Every caster's quad, placed at the floor under it, gathered into one
    // list of triangles: one draw instead of one for each piece.
    using V = MeshVertex;
    std::vector<V> &out = m_simpleShadowVertices;
    out.clear();
    for (auto &slot : m_objects) {
        CMeshObject *o = slot.get();
        if (!o || !o->visible || !o->CastsShadow() || o->mesh < 0)
            continue;
        const CMeshRecord &r = m_meshes[size_t(o->mesh)];
        if (!r.shadowQuad)
            continue;
        const V *quad = reinterpret_cast<const V *>(r.shadowQuad->Data());
        Matrix m = o->FloorMatrix() * parent;
        V placed[4];
        for (int i = 0; i < 4; ++i)
            placed[i] = {Vec3TransformCoord(quad[i].p, m), {0, 1, 0}, quad[i].u, quad[i].v};
        // The strip's two triangles as a list.
        out.insert(out.end(), {placed[0], placed[1], placed[2], placed[1], placed[3], placed[2]});
    }
    if (out.empty())
        return;
    if (!m_simpleShadows || m_simpleShadows->VertexCount() < out.size())
        m_simpleShadows = std::make_unique<VertexBuffer>(unsigned(out.size()), kMeshFormat);
    std::memcpy(m_simpleShadows->Lock(), out.data(), out.size() * sizeof(V));
    m_simpleShadows->Unlock();

    platform::Device3D &d = *m_d3d;
    Blend(d, true);
    SetCullMode(0);
    d.SetTransform(TS_WORLD, Matrix{});
    d.SetMaterial(m_shadowMaterial);
    d.SetTexture(0, m_shadowTexture->texture);
    NoSecondStage(d);
    d.SetVertexFormat(kMeshFormat);
    d.SetStreamSource(m_simpleShadows.get(), 32);
    unsigned triangles = unsigned(out.size() / 3);
    if (Succeeded(d.DrawPrimitive(PT_TRIANGLELIST, 0, triangles)))
        m_trianglesDrawn += int(triangles);
    Blend(d, false);
    SetCullMode(1);
}

bool CDX8Vars::FitShadowQuad()
{
    Matrix viewProjection = BuildViewMatrix() * ProjectionMatrix();
    float w = float(m_width), h = float(m_height);
    float left = w, top = h, right = 0, bottom = 0;
    for (auto &slot : m_objects) {
        CMeshObject *o = slot.get();
        Vec3 lo, hi;
        if (!o || !o->visible || !o->shadow || !o->shadow->Bounds(&lo, &hi))
            continue;
        Matrix m = o->WorldMatrix() * viewProjection;
        for (int corner = 0; corner < 8; ++corner) {
            Vec3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
            Vec4 c = Vec3Transform(p, m);
            if (c.w <= float(m_scene.nearPlane) * 0.5f) {
                // A corner behind the camera: the whole screen.
                left = top = 0, right = w, bottom = h;
                break;
            }
            float x = (c.x / c.w + 1) * w / 2, y = (1 - c.y / c.w) * h / 2;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    left = std::max(0.0f, std::floor(left) - 1), top = std::max(0.0f, std::floor(top) - 1);
    right = std::min(w, std::ceil(right) + 1), bottom = std::min(h, std::ceil(bottom) + 1);
    if (right <= left || bottom <= top)
        return false;
    struct V {
        float x, y, z, rhw;
        uint32_t colour;
    };
    V v[4] = {{left, bottom, 1, 1, kShadowColour},
              {left, top, 1, 1, kShadowColour},
              {right, bottom, 1, 1, kShadowColour},
              {right, top, 1, 1, kShadowColour}};
    std::memcpy(m_shadowQuad->Lock(), v, sizeof v);
    m_shadowQuad->Unlock();
    return true;
}

float CDX8Vars::SceneFloor() const
{
    // Just below whatever lies lowest under the pieces (the board and its
    // model): no shadow can fall lower.
    float lowest = 0;
    for (const auto &slot : m_objects) {
        const CMeshObject *o = slot.get();
        if (!o || !o->visible || o->depthSorted || o->mesh < 0)
            continue;
        const CMeshRecord &r = m_meshes[size_t(o->mesh)];
        if (r.meshes[0])
            lowest = std::min(lowest, o->position.y + r.boxMin.y * o->scale);
    }
    return lowest - 1;
}

void CDX8Vars::UpdateShadowVolume(CMeshObject &o, const Mesh &mesh, const Vec3 &light, float floorY)
{
    if (!o.shadow)
        return;
    if (!(o.lightVector == light)) {
        o.lightVector = light;
        o.changeBits |= 1;
    }
    if (!(o.changeBits & 1))
        return;
    // The light and the floor in the object's own space.
    const Matrix &world = o.WorldMatrix();
    Matrix inverse;
    if (!MatrixInverse(world, &inverse)) {
        o.shadow->Clear();
        return;
    }
    Vec3 local = Vec3TransformCoord(light, inverse);
    Plane floor = PlaneTransform({0, 1, 0, -floorY}, MatrixTranspose(world));
    o.shadow->Build(mesh, local - Vec3TransformCoord({0, 0, 0}, inverse), &floor);
    o.changeBits &= ~1u;
}

void CDX8Vars::DrawShadowVolumes()
{
    if (m_shadowLevel < 2 || m_scene.CurrentLightCount() < 1)
        return;
    platform::Device3D &d = *m_d3d;
    Vec3 light = m_scene.CurrentLights()[0].light.direction * -kLightDistance;
    float floorY = SceneFloor();
    bool any = false;
    for (auto &slot : m_objects) {
        CMeshObject *o = slot.get();
        if (!o || !o->visible || !o->shadow || o->mesh < 0)
            continue;
        const Mesh *mesh = m_meshes[size_t(o->mesh)].GetMesh(m_shadowLevel == 2 ? 5 : 4, true);
        if (!mesh)
            continue;
        UpdateShadowVolume(*o, *mesh, light, floorY);
        any = any || o->shadow->VertexCount() > 0;
    }
    if (!any)
        return;

    // Count in the stencil buffer, colour and depth untouched: volumes'
    // front faces up, their back faces down.
    d.SetTexture(0, 0);
    d.SetTexture(1, 0);
    d.SetTextureStageState(0, TSS_COLOROP, TOP_DISABLE);
    d.SetTextureStageState(1, TSS_COLOROP, TOP_DISABLE);
    d.SetRenderState(RS_LIGHTING, 0);
    d.SetRenderState(RS_ZWRITEENABLE, 0);
    d.SetRenderState(RS_STENCILENABLE, 1);
    d.SetRenderState(RS_SHADEMODE, SHADE_FLAT);
    d.SetRenderState(RS_STENCILFUNC, CMP_ALWAYS);
    d.SetRenderState(RS_STENCILZFAIL, STENCILOP_KEEP);
    d.SetRenderState(RS_STENCILFAIL, STENCILOP_KEEP);
    d.SetRenderState(RS_STENCILREF, 1);
    d.SetRenderState(RS_STENCILMASK, 0xFFFFFFFF);
    d.SetRenderState(RS_STENCILWRITEMASK, 0xFFFFFFFF);
    d.SetRenderState(RS_ALPHABLENDENABLE, 1);
    d.SetRenderState(RS_SRCBLEND, BLEND_ZERO);
    d.SetRenderState(RS_DESTBLEND, BLEND_ONE);
    d.SetRenderState(RS_STENCILPASS, STENCILOP_INCR);
    if (m_stencilBits > 0)
        d.Clear(CLEAR_STENCIL, 0, 1, 0);
    // With a stencil for each side of a triangle, one pass does both
    // counts: every volume is set up and drawn once instead of twice.
    bool twoSided = (m_caps.stencilCaps & STENCILCAPS_TWOSIDED) != 0;
    if (twoSided) {
        d.SetRenderState(RS_TWOSIDEDSTENCILMODE, 1);
        d.SetRenderState(RS_CCW_STENCILFUNC, CMP_ALWAYS);
        d.SetRenderState(RS_CCW_STENCILZFAIL, STENCILOP_KEEP);
        d.SetRenderState(RS_CCW_STENCILFAIL, STENCILOP_KEEP);
        d.SetRenderState(RS_CCW_STENCILPASS, STENCILOP_DECR);
    }
    for (int pass = 0; pass < (twoSided ? 1 : 2); ++pass) {
        d.SetRenderState(RS_CULLMODE, twoSided ? CULL_NONE : pass == 0 ? CULL_CCW : CULL_CW);
        if (pass == 1)
            d.SetRenderState(RS_STENCILPASS, STENCILOP_DECR);
        for (auto &slot : m_objects) {
            CMeshObject *o = slot.get();
            if (!o || !o->visible || !o->shadow || o->shadow->VertexCount() == 0)
                continue;
            d.SetTransform(TS_WORLD, o->WorldMatrix());
            m_trianglesDrawn += o->shadow->Draw(d);
        }
    }
    d.SetRenderState(RS_TWOSIDEDSTENCILMODE, 0);

    // Darken every pixel in shadow (a count of 1 or more) where something
    // was drawn: the quad lies at the far end of the depth range, and the
    // pixels of the backdrop, never drawn into, keep that depth. It covers
    // only the part of the screen the volumes do.
    if (m_shadowQuad && FitShadowQuad()) {
        SetZEnable(true);
        d.SetRenderState(RS_ZFUNC, CMP_GREATER);
        SetCullMode(0);
        d.SetRenderState(RS_FOGENABLE, 0);
        Blend(d, true);
        d.SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
        d.SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
        d.SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
        d.SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
        d.SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
        d.SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
        d.SetRenderState(RS_STENCILREF, 1);
        d.SetRenderState(RS_STENCILFUNC, CMP_LESSEQUAL);
        d.SetRenderState(RS_STENCILPASS, STENCILOP_KEEP);
        d.SetVertexFormat(kShadowQuadFormat);
        d.SetStreamSource(m_shadowQuad.get(), 20);
        if (Succeeded(d.DrawPrimitive(PT_TRIANGLESTRIP, 0, 2)))
            m_trianglesDrawn += 2;
        d.SetRenderState(RS_ZFUNC, CMP_LESSEQUAL);
        SetZEnable(true);
        d.SetRenderState(RS_STENCILENABLE, 0);
        Blend(d, false);
    }

    d.SetRenderState(RS_CLIPPLANEENABLE, 0);
    d.SetRenderState(RS_SHADEMODE, SHADE_GOURAUD);
    d.SetRenderState(RS_ZWRITEENABLE, 1);
    d.SetRenderState(RS_STENCILENABLE, 0);
    Blend(d, false);
    SetCullMode(1);
}
