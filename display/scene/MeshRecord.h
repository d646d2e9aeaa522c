#pragma once

// One mesh of the scene, shared by every object that shows it.
//
// A record is free while its name is empty. It holds the loaded mesh in up
// to six forms: 0, 1 and 2 the high, medium and low detail drawn; 3 the low
// one kept for picking; 4 and 5 the low one welded and simplified to 80 %
// and 50 % of its faces, for shadow volumes. Or, instead of a mesh, a
// generated quad (coloured or textured), and the flat quad drawn under an
// object as its simple shadow.

#include "platform/Device3D.h"
#include "platform/Mesh.h"

#include <memory>
#include <string>

struct CMeshRecord {
    static constexpr int kForms = 6;
    static constexpr size_t kMaxName = 63;

    std::string name;
    platform::Vec3 boxMin, boxMax; // of form 0, in object space
    int references = 0;
    std::unique_ptr<platform::Mesh> meshes[kForms];
    std::unique_ptr<platform::VertexBuffer> quads[kForms];
    int quadTriangles[kForms] = {};
    bool colouredQuad = false;
    std::unique_ptr<platform::VertexBuffer> shadowQuad;

    bool Free() const { return name.empty(); }
    // The form asked for; with fallback the nearest filled one below it.
    platform::Mesh *GetMesh(int level, bool fallback) const;
    platform::VertexBuffer *GetQuadBuffer(int level, bool fallback, int *triangles) const;
    // Everything released and the name cleared.
    void Release();
};
