/*
 * Checks how vertex format flags become byte offsets, how many vertices a primitive count needs,
 * and how a recording device accepts or refuses draws. The second test runs on one device, whose
 * buffers and render states carry over from call to call, so the order of its calls is part of
 * what it tests.
 */
#include "platform/RecordingDevice3D.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;

TEST(Device3D, VertexLayoutsOfTheFormatsTheSceneUses)
{
    // Offsets are in bytes, and -1 marks a component the format lacks. The board's 36 bytes are
    // position 12, normal 12, diffuse 4 and texture coordinates 8; XYZRHW makes the position 16.
    struct Case {
        uint32_t fvf;
        unsigned size;
        int normal, diffuse, texcoords;
    } cases[] = {
        {FVF_XYZ, 12, -1, -1, -1},
        {FVF_XYZ | FVF_DIFFUSE, 16, -1, 12, -1},                         // coloured quads
        {FVF_XYZ | FVF_NORMAL | FVF_TEX1, 32, 12, -1, 24},               // meshes (0x112)
        {FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1, 36, 12, 24, 28}, // the board
        {FVF_XYZRHW | FVF_DIFFUSE, 20, -1, 16, -1},                      // the shadow quad
        {FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1, 28, -1, 16, 20},           // 2D vertices
    };
    for (const Case &c : cases) {
        VertexLayout l = LayoutOf(c.fvf);
        EXPECT_EQ(l.size, c.size) << std::hex << c.fvf;
        EXPECT_EQ(l.normal, c.normal) << std::hex << c.fvf;
        EXPECT_EQ(l.diffuse, c.diffuse) << std::hex << c.fvf;
        EXPECT_EQ(l.texcoords, c.texcoords) << std::hex << c.fvf;
        EXPECT_EQ(l.transformed, (c.fvf & FVF_XYZRHW) != 0);
    }
    EXPECT_EQ(PrimitiveVertices(PT_TRIANGLELIST, 4), 12u);
    EXPECT_EQ(PrimitiveVertices(PT_TRIANGLESTRIP, 2), 4u);
    EXPECT_EQ(PrimitiveVertices(PT_TRIANGLEFAN, 3), 5u);
    EXPECT_EQ(PrimitiveVertices(PT_LINESTRIP, 3), 4u);
    EXPECT_EQ(PrimitiveVertices(99, 3), 0u);
}

TEST(Device3D, RecordingKeepsEachDrawWithItsStateAndRefusesOverruns)
{
    RecordingDevice3D d;
    EXPECT_EQ(d.GetRenderState(RS_ZFUNC), CMP_LESSEQUAL); // Direct3D's defaults
    EXPECT_EQ(d.GetTextureStageState(1, TSS_COLOROP), TOP_DISABLE);
    VertexBuffer vb(4, FVF_XYZ);
    IndexBuffer ib(6);
    uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(ib.Lock(), indices, sizeof indices);
    ib.Unlock();
    d.SetVertexFormat(FVF_XYZ);
    d.SetStreamSource(&vb, 12);
    d.SetRenderState(RS_STENCILENABLE, 1);
    EXPECT_EQ(d.DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), kOk);
    d.SetRenderState(RS_STENCILENABLE, 0);
    d.SetIndices(&ib, 0);
    EXPECT_EQ(d.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2), kOk);
    EXPECT_EQ(d.DrawPrimitive(PT_TRIANGLELIST, 0, 2), kInvalidCall); // 6 vertices of 4
    d.SetIndices(&ib, 1);                                            // index 3 + 1 is past the end
    EXPECT_EQ(d.DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 4, 0, 2), kInvalidCall);
    ASSERT_EQ(d.draws.size(), 2u);
    // The state was switched off between the two draws, so the 1 kept here shows that a later
    // change does not reach an earlier draw.
    EXPECT_EQ(d.draws[0].RenderState(RS_STENCILENABLE), 1u);
    EXPECT_EQ(d.draws[1].RenderState(RS_STENCILENABLE), 0u);
    EXPECT_TRUE(d.draws[1].indexed);
    // Two triangles from the strip and two from the indexed list; the refused draws add none.
    EXPECT_EQ(d.Triangles(), 4u);
    EXPECT_EQ(d.refused, 2);
    // A changed buffer tells its driver copy by a new version.
    uint64_t before = vb.Version();
    vb.Lock();
    vb.Unlock();
    EXPECT_GT(vb.Version(), before);
    // 40 and 10 reach 50, past the 48 bytes of four 12-byte vertices.
    EXPECT_EQ(vb.Lock(40, 10), nullptr);
}
