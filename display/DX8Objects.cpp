// The scene's objects and meshes: the pool of 128 objects, the 16 shared
// mesh records with their loading and preparation, generated quads, the
// board surface, object placement, picking and the screen-to-board ray.

#include "display/DX8Vars.h"

#include "app/AppLog.h"
#include "app/FileSet.h"
#include "display/scene/ShadowVolume.h"
#include "platform/Paths.h"
#include "platform/RenderStates.h"
#include "platform/XFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

using namespace platform;

namespace {

// The scene's vertex formats.
constexpr uint32_t kMeshFormat = FVF_XYZ | FVF_NORMAL | FVF_TEX1;                // 32 bytes
// Three floats of position and a colour. SetObjectQuad copies its local vertex struct in as raw
// bytes, so that struct must keep this layout.
constexpr uint32_t kColouredFormat = FVF_XYZ | FVF_DIFFUSE;                      // 16 bytes
constexpr uint32_t kBoardFormat = FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1; // 36 bytes

// Seams of normals and texture coordinates split a vertex into copies at
// one place; welding joins them (so shadow edges pair up) and no more: a
// tenth of a thousandth of the mesh's size.
constexpr float kWeldShare = 1e-4f;

// Matches kMeshFormat field by field (12 + 12 + 8 = 32 bytes), because arrays of it are copied
// into vertex buffers with memcpy. Reordering or adding a field would garble the generated quads.
struct MeshVertex {
    Vec3 p, n;
    float u, v;
};
// The same rule for kBoardFormat: the colour has to stand between the normal and the texture
// coordinates.
struct BoardVertex {
    Vec3 p, n;
    uint32_t colour;
    float u, v;
};

// Emissive light is added whatever the lights do, so White(1) shows a texture at full brightness
// while White(0) depends on the lighting.
Material White(float emissive)
{
    Material m;
    m.diffuse = m.ambient = {1, 1, 1, 1};
    m.emissive = {emissive, emissive, emissive, emissive > 0 ? 1.0f : 0.0f};
    return m;
}

} // namespace

// ---- the pool -----------------------------------------------------------------

CMeshObject *CDX8Vars::Object(int index) const
{
    // Gives null both for an index out of range and for an empty slot, so callers cover the two
    // cases with one test.
    return index >= 0 && index < kMaxObjects ? m_objects[size_t(index)].get() : nullptr;
}

// Takes the lowest free slot. The index serves as the object's handle until DeleteObject, after
// which a later call may hand it out again. The result is -1 when the pool is full.
int CDX8Vars::CreateObject()
{
    for (int i = 0; i < kMaxObjects; ++i) {
        if (!m_objects[size_t(i)]) {
            m_objects[size_t(i)] = std::make_unique<CMeshObject>();
            m_viewChanged = true;
            return i;
        }
    }
    return -1;
}

void CDX8Vars::ReleaseStages(CMeshObject &object)
{
    // The textures are released first, since the reset below wipes the pointers to them.
    for (int i = 0; i < object.stageCount; ++i)
        m_resources.ReleaseTexture(&object.stages[i].texture);
    for (CTextureStage &s : object.stages)
        s = CTextureStage{};
    object.stageCount = 0;
}

// Gives up the object's share of its mesh record and all of its textures. With two objects on one
// record the first call takes the count from 2 to 1 and the record stays; the second reaches 0 and
// releases it. An object without a mesh only loses its stages.
void CDX8Vars::DropMesh(CMeshObject &object)
{
    if (object.mesh >= 0 && object.mesh < kMaxMeshes) {
        CMeshRecord &record = m_meshes[size_t(object.mesh)];
        if (--record.references <= 0)
            record.Release();
    }
    object.mesh = -1;
    ReleaseStages(object);
}

Result CDX8Vars::DeleteObject(int index)
{
    CMeshObject *object = Object(index);
    if (!object)
        return kFail;
    // Must come before the reset, which destroys the mesh index and the texture pointers needed to
    // give the shares back.
    DropMesh(*object);
    m_objects[size_t(index)].reset();
    m_viewChanged = true;
    return kOk;
}

void CDX8Vars::DeleteAllObjects()
{
    for (int i = 0; i < kMaxObjects; ++i)
        if (m_objects[size_t(i)])
            DeleteObject(i);
    ReleaseAllMeshes();
}

// Releases the records whatever their reference counts say and leaves the objects' mesh indices
// alone, so DeleteAllObjects calls it after the objects are gone.
void CDX8Vars::ReleaseAllMeshes()
{
    for (CMeshRecord &r : m_meshes)
        r.Release();
}

// Compares names without regard to case and skips free records. The callers pass the bare file
// name, so the folder plays no part in the match.
int CDX8Vars::FindMesh(const char *name) const
{
    if (!name || !*name)
        return -1;
    for (int i = 0; i < kMaxMeshes; ++i)
        if (!m_meshes[size_t(i)].Free() && strcasecmp(m_meshes[size_t(i)].name.c_str(), name) == 0)
            return i;
    return -1;
}

// The record comes back with a reference count of 1 that already stands for the caller, who must
// not add another. The name is not checked for duplicates here; that is FindMesh's part.
int CDX8Vars::AllocMesh(const char *name)
{
    if (!name || !*name)
        return -1;
    if (std::strlen(name) > CMeshRecord::kMaxName) {
        VC_LOG_ERROR("a mesh name is longer than a mesh record takes; the mesh is not loaded", {"Mesh Name", name},
                     {"Longest", int(CMeshRecord::kMaxName)});
        return -1;
    }
    for (int i = 0; i < kMaxMeshes; ++i) {
        CMeshRecord &r = m_meshes[size_t(i)];
        if (r.Free()) {
            r.name = name;
            r.references = 1;
            return i;
        }
    }
    VC_LOG_ERROR("every mesh record is in use; the mesh is not loaded", {"Mesh Name", name});
    return -1;
}

// ---- textures -------------------------------------------------------------------

CTexture *CDX8Vars::LoadSceneTexture(const char *name, const char *folder, int colour, bool quiet)
{
    if (!name || !*name)
        return nullptr;
    std::string path = name;
    // Colours 0 and 1 pick a subfolder, and any other value, such as the 2 used for board and
    // shadow, picks none. Folder "Set", colour 0 and "a.dds" join to Set, White, a.dds.
    if (colour == 0 || colour == 1)
        path = JoinPath(colour == 0 ? "White" : "Black", path);
    if (folder && *folder)
        path = JoinPath(folder, path);
    CTexture *texture = nullptr;
    if (m_resources.LoadTexture(m_files, path.c_str(), &texture, 0, quiet) != 0)
        return nullptr;
    return texture;
}

bool CDX8Vars::SetShadowTexture(const char *path)
{
    m_shadowMaterial = White(0);
    // The old texture goes before the new one is loaded, so a failed load leaves no shadow texture
    // at all and returns false.
    m_resources.ReleaseTexture(&m_shadowTexture);
    m_shadowTexture = LoadSceneTexture(path, nullptr, 2);
    return m_shadowTexture != nullptr;
}

// Textures are loaded again by name instead of shared, because this object may have another colour
// or folder than the source. It appends to the stages, so both callers empty them with DropMesh
// first.
void CDX8Vars::CopyStages(CMeshObject &object, const CMeshObject &source, const char *folder, int colour)
{
    for (int i = 0; i < source.stageCount; ++i) {
        const CTextureStage &s = source.stages[i];
        CTexture *texture = s.name.empty() ? nullptr : LoadSceneTexture(s.name.c_str(), folder, colour);
        // A stage without a texture is added as well, which keeps the stage numbers equal to those
        // of the source.
        object.AddTexture(s.name.c_str(), s.material, texture, 0);
    }
}

// ---- meshes ---------------------------------------------------------------------

std::unique_ptr<Mesh> CDX8Vars::LoadMesh(const char *folder, const char *file, double scale,
                                         std::vector<XMaterial> *materials)
{
    std::string path = JoinPath(folder ? folder : "", file ? file : "");
    CFileSet looseOnly;
    size_t size = 0;
    // Without a file set of the scene, an empty local one does the loading.
    FileBuffer text = (m_files ? m_files : &looseOnly)->LoadFile(path, &size);
    XMeshData data;
    std::string error = text ? "" : "file not found";
    std::unique_ptr<Mesh> mesh;
    if (text && ParseXFile(std::string_view(text.get(), size), &data, &error))
        mesh = Mesh::FromX(data);
    if (!mesh) {
        // An empty error at this point means that no parse error was reported and still no mesh
        // came out, so the log gets a reason of its own.
        LogBlock("ERROR_MESH_LOAD", __FILE__, __LINE__, "failed to create  D3DX Mesh From File",
                 {{"Mesh Name", path}, {"Reason", error.empty() ? "the file holds no mesh" : error}});
        return nullptr;
    }
    if (scale != 1.0)
        mesh->Scale(float(scale));
    // The materials can be moved out only now that the mesh has been built from the same data.
    if (materials)
        *materials = std::move(data.materials);
    return mesh;
}

// Works on a clone in kMeshFormat and leaves the source untouched, so LoadObjectMesh can derive
// several versions from one loaded low mesh.
std::unique_ptr<Mesh> CDX8Vars::PrepareMesh(const Mesh &source, bool weld, int percent)
{
    std::unique_ptr<Mesh> target = source.Clone(kMeshFormat);
    if (weld) {
        Vec3 lo, hi;
        target->BoundingBox(&lo, &hi);
        // The tolerance follows the diagonal of the bounding box: a diagonal of 50 welds within
        // 0.005. Below a diagonal of 0.1 the floor of 0.00001 takes over.
        target->Weld(std::max(Length(hi - lo) * kWeldShare, 1e-5f));
    } else {
        target->SortByAttribute();
    }
    // A percentage of 100 or more, or of 0 or less, keeps every face.
    if (percent > 0 && percent < 100) {
        unsigned faces = target->FaceCount();
        // At least a tenth of the faces is asked for. Of 1000 faces, 50 percent asks for 500,
        // while 5 percent would be 50 and is raised to 100.
        unsigned wanted = std::max(unsigned(percent * 0.01 * faces), faces / 10);
        // A failed simplification is only logged, and the mesh is still returned.
        if (!target->Simplify(wanted))
            LogPrintf(kLogError, "\r\n[WARNING]\r\ndescription = failed to simplify mesh\r\nline = %d\r\n", __LINE__);
    }
    return target;
}

Result CDX8Vars::BuildShadowQuad(CMeshRecord &record)
{
    if (!record.meshes[0])
        return kFail;
    // 0.625 of the full width is used as half the quad's width, so the quad is a quarter larger
    // than the box: a box 40 wide gives w = 25 and a quad 50 wide.
    float w = std::fabs(record.boxMax.x - record.boxMin.x) * 0.625f;
    float d = std::fabs(record.boxMax.z - record.boxMin.z) * 0.625f;
    record.shadowQuad = std::make_unique<VertexBuffer>(4, kMeshFormat);
    MeshVertex v[4] = {{{-w, 0, d}, {0, 1, 0}, 0, 0},
                       {{w, 0, d}, {0, 1, 0}, 1, 0},
                       {{-w, 0, -d}, {0, 1, 0}, 0, 1},
                       {{w, 0, -d}, {0, 1, 0}, 1, 1}};
    std::memcpy(record.shadowQuad->Lock(), v, sizeof v);
    record.shadowQuad->Unlock();
    return kOk;
}

// Gives the object a mesh by sharing the record of another object that shows the same file, or
// else by loading the file into a new record. Textures and materials belong to the object in both
// cases. The old mesh is dropped first, so it is gone even when the load fails.
Result CDX8Vars::LoadObjectMesh(int index, const char *file, const char *folder, const char *mediumFile,
                                const char *lowFile, int colour, bool castsShadow, double specularPower,
                                double specularScale, double scale)
{
    CMeshObject *object = Object(index);
    if (!object)
        return kFail;
    DropMesh(*object);
    m_viewChanged = true;

    // A mesh another object shows already: shared, with this object's own
    // textures.
    int found = FindMesh(file);
    if (found >= 0) {
        for (int i = 0; i < kMaxObjects; ++i) {
            CMeshObject *other = m_objects[size_t(i)].get();
            if (i == index || !other || other->mesh != found)
                continue;
            ++m_meshes[size_t(found)].references;
            object->mesh = found;
            // A shared record has shadow data only if its first load made it, so the other
            // object's flag limits this one.
            object->SetCastShadow(castsShadow && other->CastsShadow());
            CopyStages(*object, *other, folder, colour);
            return kOk;
        }
    }
    int slot = AllocMesh(file);
    if (slot < 0)
        return kFail;
    // Stored before anything is loaded, so that after an early return the record still has an
    // owner and the object's next DropMesh gives it back.
    object->mesh = slot;
    CMeshRecord &record = m_meshes[size_t(slot)];

    std::vector<XMaterial> materials;
    std::unique_ptr<Mesh> high = LoadMesh(folder, file, scale, &materials);
    if (!high)
        return kFail;
    // Measured after scaling on the full-detail mesh. BuildShadowQuad and GetObjectExtent rely on
    // this box.
    high->BoundingBox(&record.boxMin, &record.boxMax);

    for (const XMaterial &xm : materials) {
        Material m;
        m.diffuse = {xm.diffuse[0], xm.diffuse[1], xm.diffuse[2], xm.diffuse[3]};
        m.specular = {xm.specular[0], xm.specular[1], xm.specular[2], 0};
        m.emissive = {xm.emissive[0], xm.emissive[1], xm.emissive[2], 0};
        m.power = xm.power;
        // Values of 1 or less keep what the mesh file says; a specularScale of 2 turns a specular
        // red of 0.4 into 0.8.
        if (specularPower > 1)
            m.power = float(specularPower);
        if (specularScale > 1) {
            m.specular.r *= float(specularScale), m.specular.g *= float(specularScale);
            m.specular.b *= float(specularScale), m.specular.a *= float(specularScale);
        }
        // The compressed form of the picture first, then the file as named;
        // only a failure of both is worth a log entry.
        std::string name = xm.textureFile;
        CTexture *texture = nullptr;
        if (!name.empty()) {
            size_t dot = name.find('.');
            if (dot != std::string::npos) {
                // "wood.tga" is tried as "wood.DDS" first. If that loads, its name is kept, so
                // CopyStages later asks for the DDS directly.
                std::string dds = name.substr(0, dot) + ".DDS";
                texture = LoadSceneTexture(dds.c_str(), folder, colour, true);
                if (texture)
                    name = dds;
            }
            if (!texture)
                texture = LoadSceneTexture(name.c_str(), folder, colour);
        }
        // Added even when no texture was found, so that stage i keeps belonging to material i of
        // the file.
        object->AddTexture(name.c_str(), m, texture, 0);
    }

    record.meshes[0] = PrepareMesh(*high, false, 100);
    // Without a medium file the record holds meshes[0] alone: no shadow data is made, and
    // PickObject passes the object over because it tests meshes[3].
    if (mediumFile && *mediumFile) {
        std::unique_ptr<Mesh> medium = LoadMesh(folder, mediumFile, scale, nullptr);
        // A missing low file name falls back to the medium one.
        std::unique_ptr<Mesh> low = LoadMesh(folder, lowFile && *lowFile ? lowFile : mediumFile, scale, nullptr);
        if (!medium || !low)
            return kFail;
        record.meshes[1] = PrepareMesh(*medium, false, 100);
        record.meshes[3] = PrepareMesh(*low, false, 100);
        if (castsShadow) {
            // The two welded meshes, at 80 and 50 percent of the faces, are made only when shadow
            // volumes can be drawn. The flat shadow quad is built either way.
            if (CanDrawShadowVolumes()) {
                record.meshes[4] = PrepareMesh(*low, true, 80);
                record.meshes[5] = PrepareMesh(*low, true, 50);
            }
            object->SetCastShadow(true);
            BuildShadowQuad(record);
        }
        record.meshes[2] = PrepareMesh(*low, false, 100);
    }
    return kOk;
}

Result CDX8Vars::CopyObjectMesh(int index, int source, const char *folder, int colour)
{
    CMeshObject *object = Object(index);
    if (!object)
        return kFail;
    // The target is emptied before the source is examined, so the source must be a different
    // object. If both already share a record, the source's own reference keeps it alive: the count
    // goes from 2 to 1 and back to 2.
    DropMesh(*object);
    CMeshObject *from = Object(source);
    if (!from || from->mesh < 0)
        return kFail;
    ++m_meshes[size_t(from->mesh)].references;
    object->mesh = from->mesh;
    object->SetCastShadow(from->CastsShadow());
    object->scale = from->scale;
    // The scale was written straight into the field, so the call SetObjectScale would have made is
    // needed here.
    object->Moved();
    CopyStages(*object, *from, folder, colour);
    m_viewChanged = true;
    return kOk;
}

// The eight floats are x, z pairs of four corners on the plane y = 0. The record is named after
// the object's index, "Quad5" for object 5, so a repeated call finds it again and only replaces
// the vertex buffer.
Result CDX8Vars::SetObjectQuad(int index, const float c[8], uint32_t argb)
{
    CMeshObject *object = Object(index);
    if (!object)
        return kFail;
    std::string name = "Quad" + std::to_string(index);
    int slot = FindMesh(name.c_str());
    if (slot < 0) {
        slot = AllocMesh(name.c_str());
        if (slot < 0)
            return kFail;
    }
    // On a repeated call the object already holds this record; dropping it would take the count to
    // 0 and release the record about to be filled.
    if (object->mesh != slot) {
        DropMesh(*object);
        object->mesh = slot;
    }
    struct V {
        Vec3 p;
        uint32_t colour;
    } v[4] = {{{c[0], 0, c[1]}, argb}, {{c[2], 0, c[3]}, argb}, {{c[4], 0, c[5]}, argb}, {{c[6], 0, c[7]}, argb}};
    CMeshRecord &record = m_meshes[size_t(slot)];
    record.quads[0] = std::make_unique<VertexBuffer>(4, kColouredFormat);
    std::memcpy(record.quads[0]->Lock(), v, sizeof v);
    record.quads[0]->Unlock();
    record.quadTriangles[0] = 2;
    // Marks the buffer as holding 16-byte coloured vertices, unlike the 32-byte ones of a textured
    // quad.
    record.colouredQuad = true;
    m_viewChanged = true;
    return kOk;
}

// The picture's file name also names the mesh record, so objects with the same picture share one
// quad. Each call rebuilds that buffer, and the last width and depth given apply to every object
// sharing it.
Result CDX8Vars::SetObjectTexturedQuad(int index, const char *file, const char *folder, float width, float depth,
                                       float blend)
{
    CMeshObject *object = Object(index);
    if (!object)
        return kFail;
    ReleaseStages(*object);
    object->AddTexture(file, White(1), LoadSceneTexture(file, folder, 2), blend);
    int slot = FindMesh(file);
    if (slot >= 0) {
        if (object->mesh != slot) {
            ++m_meshes[size_t(slot)].references;
            // The old reference is given up by hand because DropMesh would also release the
            // texture stage added above.
            if (object->mesh >= 0 && --m_meshes[size_t(object->mesh)].references <= 0)
                m_meshes[size_t(object->mesh)].Release();
            object->mesh = slot;
        }
    } else {
        slot = AllocMesh(file);
        if (slot < 0)
            return kFail;
        // Reached only once a record has been obtained, so with none free the object keeps its old
        // mesh. AllocMesh has already counted the new reference.
        if (object->mesh >= 0 && --m_meshes[size_t(object->mesh)].references <= 0)
            m_meshes[size_t(object->mesh)].Release();
        object->mesh = slot;
    }
    float hw = width / 2, hd = depth / 2;
    // Two separate triangles around the object's origin; the last three vertices repeat corners 2
    // and 1 with their texture coordinates.
    MeshVertex v[6] = {{{-hw, 0, hd}, {0, 1, 0}, 0, 0},  {{hw, 0, hd}, {0, 1, 0}, 1, 0},
                       {{-hw, 0, -hd}, {0, 1, 0}, 0, 1}, {{hw, 0, -hd}, {0, 1, 0}, 1, 1},
                       {{-hw, 0, -hd}, {0, 1, 0}, 0, 1}, {{hw, 0, hd}, {0, 1, 0}, 1, 0}};
    CMeshRecord &record = m_meshes[size_t(slot)];
    record.quads[0] = std::make_unique<VertexBuffer>(6, kMeshFormat);
    std::memcpy(record.quads[0]->Lock(), v, sizeof v);
    record.quads[0]->Unlock();
    record.quadTriangles[0] = 2;
    m_viewChanged = true;
    return kOk;
}

// ---- placement and flags ------------------------------------------------------------

void CDX8Vars::SetObjectMaterial(int index, double alpha, double glow)
{
    CMeshObject *object = Object(index);
    if (!object)
        return;
    // The stages are the object's own, so other objects on the same mesh keep their look. The glow
    // replaces the emissive colour read from the mesh file.
    for (int i = 0; i < object->stageCount; ++i) {
        Material &m = object->stages[i].material;
        m.diffuse.a = float(alpha);
        m.emissive = {float(glow), float(glow), float(glow), 1};
    }
}

void CDX8Vars::SetObjectPos(int index, float x, float y, float z)
{
    CMeshObject *object = Object(index);
    if (!object)
        return;
    Vec3 p{x, y, z};
    // Moved is called only for a real change of place, while the view counts as changed on every
    // call with a valid index.
    if (!(object->position == p)) {
        object->position = p;
        object->Moved();
    }
    m_viewChanged = true;
}

// For a missing object the outputs are left as they were.
bool CDX8Vars::GetObjectPos(int index, float *x, float *y, float *z) const
{
    CMeshObject *object = Object(index);
    if (!object)
        return false;
    *x = object->position.x, *y = object->position.y, *z = object->position.z;
    return true;
}

void CDX8Vars::SetObjectRotation(int index, float x, float y, float z)
{
    CMeshObject *object = Object(index);
    if (!object)
        return;
    Vec3 r{x, y, z};
    if (!(object->rotation == r)) {
        object->rotation = r;
        object->Moved();
    }
    m_viewChanged = true;
}

void CDX8Vars::SetObjectScale(int index, float scale)
{
    CMeshObject *object = Object(index);
    if (!object)
        return;
    // An exact comparison is enough, as it only spares a call to Moved when the same value is set
    // again.
    if (object->scale != scale) {
        object->scale = scale;
        object->Moved();
    }
    m_viewChanged = true;
}

// SortObjects leaves hidden objects out of the depth order, so hiding an object also stops it from
// being picked.
void CDX8Vars::ShowObject(int index, bool on)
{
    if (CMeshObject *object = Object(index)) {
        object->visible = on;
        m_viewChanged = true;
    }
}

void CDX8Vars::SetObjectReflected(int index, bool on)
{
    if (CMeshObject *object = Object(index)) {
        object->reflected = on;
        m_viewChanged = true;
    }
}

// Puts the object into the depth order or takes it out. PickObject walks that order, so an object
// outside it can't be picked.
void CDX8Vars::SetObjectTransparent(int index, bool on)
{
    if (CMeshObject *object = Object(index)) {
        object->depthSorted = on;
        m_viewChanged = true;
    }
}

void CDX8Vars::SetObjectGroup(int index, int group)
{
    if (CMeshObject *object = Object(index)) {
        // Only the low 8 bits are kept, so groups run from 0 to 255.
        object->group = uint8_t(group);
        // Setting a group takes the object out of the depth order; a call to SetObjectTransparent
        // has to come afterwards to put it back.
        object->depthSorted = false;
        m_viewChanged = true;
    }
}

float CDX8Vars::GetObjectExtent(int index) const
{
    CMeshObject *object = Object(index);
    if (!object || object->mesh < 0 || m_meshes[size_t(object->mesh)].Free())
        return 0;
    const CMeshRecord &r = m_meshes[size_t(object->mesh)];
    // The height of the mesh's box, cut to a whole number: 12.7 gives 12. The object's own scale
    // is not included.
    return std::trunc(std::fabs(r.boxMax.y - r.boxMin.y));
}

// ---- the board surface and the shadow quad ----------------------------------------

Result CDX8Vars::CreateBoardSurface(float size, float reflection, const char *normalTexture, const char *flippedTexture,
                                    const char *folder, float xOffset, float zOffset)
{
    m_boardSize = size;
    m_boardMaterial = White(0);
    // The board may be created again, so textures of an earlier call are released before their
    // slots are overwritten.
    for (CTexture *&t : m_boardTextures)
        m_resources.ReleaseTexture(&t);
    m_boardTextures[0] = LoadSceneTexture(normalTexture, folder, 2);
    m_boardTextures[1] = LoadSceneTexture(flippedTexture, folder, 2);
    float h = size / 2;
    // The reflection becomes transparency in the top byte: 0.25 gives 0.75 * 255 = 191, hence
    // 0xBFFFFFFF. The clamp keeps reflections outside 0 to 1 from spoiling the conversion.
    uint32_t colour = uint32_t(std::clamp((1 - reflection) * 255.0f, 0.0f, 255.0f)) << 24 | 0xFFFFFF;
    BoardVertex v[4] = {{{xOffset - h, 0, zOffset + h}, {0, 0, -1}, colour, 0, 0},
                        {{xOffset + h, 0, zOffset + h}, {0, 0, -1}, colour, 1, 0},
                        {{xOffset - h, 0, zOffset - h}, {0, 0, -1}, colour, 0, 1},
                        {{xOffset + h, 0, zOffset - h}, {0, 0, -1}, colour, 1, 1}};
    m_boardBuffer = std::make_unique<VertexBuffer>(4, kBoardFormat);
    std::memcpy(m_boardBuffer->Lock(), v, sizeof v);
    m_boardBuffer->Unlock();
    return kOk;
}

Result CDX8Vars::CreateShadowQuad()
{
    if (!CanDrawShadowVolumes())
        return kFail;
    struct V {
        float x, y, z, rhw;
        uint32_t colour;
    };
    // At the far end of the depth range: it darkens only pixels something
    // was drawn on (see DrawShadowVolumes).
    float w = float(m_width), h = float(m_height);
    // The corners are screen pixels that skip the transforms, so the quad fits only the width and
    // height it was made with. The colour is black with an alpha of 47 out of 255.
    V v[4] = {{0, h, 1, 1, 0x2F000000}, {0, 0, 1, 1, 0x2F000000}, {w, h, 1, 1, 0x2F000000}, {w, 0, 1, 1, 0x2F000000}};
    m_shadowQuad = std::make_unique<VertexBuffer>(4, FVF_XYZRHW | FVF_DIFFUSE);
    std::memcpy(m_shadowQuad->Lock(), v, sizeof v);
    m_shadowQuad->Unlock();
    return kOk;
}

// ---- depth order, picking and the board plane -------------------------------------

void CDX8Vars::SortObjects()
{
    // The order is rebuilt only after something has set m_viewChanged. A new setter that affects
    // place, visibility or sorting must set it too, or the old order stays in use.
    if (!m_viewChanged)
        return;
    Matrix view = BuildViewMatrix();
    bool zBuffer = m_depthBits > 0;
    std::array<float, kMaxObjects> depth;
    m_depthOrder.fill(-1);
    depth.fill(zBuffer ? 1e10f : 0.0f);
    int count = 0;
    for (int i = 0; i < kMaxObjects; ++i) {
        CMeshObject *o = m_objects[size_t(i)].get();
        if (!o || !o->visible || !o->depthSorted)
            continue;
        // The depth of the object's origin in view space, read from the translation row of the
        // combined matrix.
        float z = (o->WorldMatrix() * view)(3, 2);
        int at = 0;
        // Insertion sort, nearest first with a depth buffer and farthest first without: depths 30,
        // 10, 20 become 10, 20, 30 or 30, 20, 10. Equal depths stay in index order.
        while (at < count && (zBuffer ? depth[size_t(at)] <= z : depth[size_t(at)] >= z))
            ++at;
        for (int k = count; k > at; --k) {
            m_depthOrder[size_t(k)] = m_depthOrder[size_t(k - 1)];
            depth[size_t(k)] = depth[size_t(k - 1)];
        }
        m_depthOrder[size_t(at)] = i;
        depth[size_t(at)] = z;
        ++count;
    }
    m_viewChanged = false;
}

void CDX8Vars::ViewRay(int screenX, int screenY, Vec3 *origin, Vec3 *direction) const
{
    float w = float(m_width ? m_width : 1), h = float(m_height ? m_height : 1);
    float x = float(screenX), y = float(screenY);
    // The ray is worked out for the unscaled scene, so the pixel is converted first. With scale
    // 0.5 and width 800, pixel (300, 100) becomes (200, 200).
    FullScenePoint(&x, &y);
    float c = 1.0f / std::tan(float(m_scene.fieldOfView) / 2);
    float aspect = w / h;
    // The view-space direction at depth 1: the centre of the screen gives (0, 0, 1), and the top
    // edge gives y = 1 / c, the tangent of half the field of view.
    Vec3 d{(2 * x / w - 1) / (c / aspect), -(2 * y / h - 1) / c, 1};
    Matrix inverse;
    MatrixInverse(BuildViewMatrix(), &inverse);
    *direction = Normalize(Vec3TransformNormal(d, inverse));
    // The camera's place in the world, view offset included.
    *origin = Vec3TransformCoord({0, 0, 0}, inverse) + *direction * float(m_scene.nearPlane);
}

int CDX8Vars::PickObject(int x, int y)
{
    // Brings the order up to date first, as objects may have moved or been deleted since it was
    // last built.
    SortObjects();
    Vec3 origin, direction;
    ViewRay(x, y, &origin, &direction);
    float farthest = float(m_scene.farPlane - m_scene.nearPlane);
    bool zBuffer = m_depthBits > 0;
    int best = -1;
    float bestDistance = 0;
    for (int k = 0; k < kMaxObjects; ++k) {
        // Read from the near end in both sort directions. Unused places hold -1, for which Object
        // returns null.
        int i = m_depthOrder[size_t(zBuffer ? k : kMaxObjects - 1 - k)];
        CMeshObject *o = Object(i);
        if (!o || !o->visible || o->mesh < 0)
            continue;
        // The hit test uses the low-detail mesh, so objects showing only a generated quad are
        // passed over.
        const Mesh *mesh = m_meshes[size_t(o->mesh)].meshes[3].get();
        if (!mesh)
            continue;
        Matrix inverse;
        if (!MatrixInverse(o->WorldMatrix(), &inverse))
            continue;
        // The ray is brought into the object's space once, which is cheaper than transforming
        // every vertex of the mesh.
        Vec3 localOrigin = Vec3TransformCoord(origin, inverse);
        Vec3 localDirection = Vec3TransformNormal(direction, inverse);
        float distance;
        if (!mesh->Intersect(localOrigin, localDirection, &distance) || distance >= farthest)
            continue;
        // The search goes on after a hit, because the order follows the objects' origins and a
        // later object may still be struck closer to the eye.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Follows the pixel's ray from the near to the far plane and finds where it crosses y = 0, the
// plane of the board. The outputs are written only on success.
bool CDX8Vars::ScreenToWorld(int screenX, int screenY, float *worldX, float *worldZ)
{
    float w = float(m_width ? m_width : 1), h = float(m_height ? m_height : 1);
    float x = float(screenX), y = float(screenY);
    FullScenePoint(&x, &y);
    float t = std::tan(float(m_scene.fieldOfView) / 2);
    float sx = (2 * x / w - 1) * t * w / h, sy = (1 - 2 * y / h) * t;
    float n = float(m_scene.nearPlane), f = float(m_scene.farPlane);
    Matrix inverse;
    if (!MatrixInverse(BuildViewMatrix(), &inverse))
        return false;
    Vec3 nearPoint = Vec3TransformCoord({sx * n, sy * n, n}, inverse);
    Vec3 farPoint = Vec3TransformCoord({sx * f, sy * f, f}, inverse);
    float rise = farPoint.y - nearPoint.y;
    // The limit grows with the height: at a near point 500 above the board, a rise under 0.0005
    // counts as parallel.
    if (std::fabs(rise) < 1e-6f * std::max(1.0f, std::fabs(nearPoint.y)))
        return false; // the ray runs along the board and never meets it
    // The share of the way at which y becomes 0: from 10 at the near point to -90 at the far one,
    // the rise is -100 and k is 0.1.
    float k = -nearPoint.y / rise;
    if (!std::isfinite(k))
        return false;
    *worldX = nearPoint.x + k * (farPoint.x - nearPoint.x);
    *worldZ = nearPoint.z + k * (farPoint.z - nearPoint.z);
    return true;
}

bool CDX8Vars::GetObjectScreenPos(int index, int *x, int *y)
{
    CMeshObject *object = Object(index);
    if (!object)
        return false;
    Viewport vp{0, 0, float(m_width), float(m_height), float(m_scene.nearPlane), float(m_scene.farPlane)};
    // The position is already in world space, hence the identity as world matrix. ProjectionMatrix
    // includes the scene scale, so the result is a pixel of the scaled picture.
    Vec3 p = Vec3Project(object->position, vp, ProjectionMatrix(), BuildViewMatrix(), Matrix{});
    *x = int(p.x);
    *y = int(p.y);
    return true;
}
