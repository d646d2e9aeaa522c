/*
 * Finds the mesh or quad for a detail level and empties records for reuse. The record keeps
 * ownership of what the lookups return, so those pointers end with Release.
 */
#include "display/scene/MeshRecord.h"

platform::Mesh *CMeshRecord::GetMesh(int level, bool fallback) const
{
    if (level < 0 || level >= kForms)
        return nullptr;
    // With only form 0 filled, asking for 2 tries 2, 1 and 0; without fallback it stops at 2.
    for (int l = level; l >= 0; --l) {
        if (meshes[l])
            return meshes[l].get();
        if (!fallback)
            break;
    }
    return nullptr;
}

platform::VertexBuffer *CMeshRecord::GetQuadBuffer(int level, bool fallback, int *triangles) const
{
    if (level < 0 || level >= kForms)
        return nullptr;
    for (int l = level; l >= 0; --l) {
        if (quads[l]) {
            // The count belongs to the form found, which may be lower than the one asked for.
            if (triangles)
                *triangles = quadTriangles[l];
            return quads[l].get();
        }
        if (!fallback)
            break;
    }
    return nullptr;
}

void CMeshRecord::Release()
{
    for (int i = 0; i < kForms; ++i) {
        meshes[i].reset();
        quads[i].reset();
        quadTriangles[i] = 0;
    }
    shadowQuad.reset();
    colouredQuad = false;
    references = 0;
    name.clear();
    boxMin = boxMax = {};
}
