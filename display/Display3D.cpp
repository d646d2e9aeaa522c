// The display hub's 3D facet: the lights, camera and 3D options forwarded
// to the device, and the 3D objects of the scene.

#include "display/Display.h"

#include "display/DX8Vars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Stores the count first and applies the lights second, so ApplyLights already works with the new
// number. The count goes on unclamped; GetMaxLights gives the limit a caller should keep to.
// Without a device the request is dropped, not remembered for a device made later.
void CDisplay::SetLightCount(int count)
{
    if (!m_device)
        return;
    m_device->SetLightsInUse(count);
    m_device->ApplyLights();
}

int CDisplay::GetLightCount() const { return m_device ? m_device->LightsInUse() : 0; }

// The device's own limit, held to at most 4: a device that reports 8 active lights gives 4, one
// that reports 2 gives 2. The explicit uint32_t makes both arguments of std::min one type.
int CDisplay::GetMaxLights() const
{
    return m_device ? int(std::min<uint32_t>(m_device->Caps().maxActiveLights, 4)) : 0;
}

void CDisplay::SetReflections(int on)
{
    if (m_device)
        m_device->SetReflections(on != 0);
}

int CDisplay::GetReflections() const { return m_device && m_device->Reflections() ? 1 : 0; }

bool CDisplay::CanDrawShadowVolumes() const { return m_device && m_device->CanDrawShadowVolumes(); }

// The result is the device's answer, which a caller should use instead of assuming that the
// requested level was taken. It is 0 without a device.
int CDisplay::SetShadowLevel(int level) { return m_device ? m_device->SetShadowLevel(level) : 0; }

int CDisplay::GetShadowLevel() const { return m_device ? m_device->ShadowLevel() : 0; }

void CDisplay::SetModelResolution(int modelRes)
{
    if (!m_device)
        return;
    // The remainder keeps the sign of its left operand in C++, so 3 is added and the remainder
    // taken again to bring negative values into 0..2. For example -1 becomes 2, and 3 wraps round
    // to 0.
    int r = ((modelRes % 3) + 3) % 3;
    // The two scales run in opposite directions: resolution 2 is level of detail 0, 1 stays 1, and
    // 0 is level 2.
    m_device->SetLevelOfDetail(r == 2 ? 0 : r == 1 ? 1 : 2);
}

// The inverse of the mapping in SetModelResolution, so a value of 0..2 that was set reads back
// unchanged as long as the device keeps the level. A level other than 0 or 1 reads as 0, which is
// also the answer without a device.
int CDisplay::GetModelResolution() const
{
    if (!m_device)
        return 0;
    int level = m_device->LevelOfDetail();
    return level == 0 ? 2 : level == 1 ? 1 : 0;
}

void CDisplay::SetSpecularHighlights(int on)
{
    if (m_device)
        m_device->SetSpecularHighlights(on != 0);
}

int CDisplay::GetSpecularHighlights() const { return m_device && m_device->SpecularHighlights() ? 1 : 0; }

void CDisplay::SetMultitexture(int on)
{
    if (m_device)
        m_device->SetTwoStageTexturing(on != 0);
}

int CDisplay::GetMultitexture() const { return m_device && m_device->TwoStageTexturing() ? 1 : 0; }

void CDisplay::SetCameraSide(int blackSide)
{
    if (m_device)
        m_device->SetCameraSide(blackSide != 0);
}

int CDisplay::GetCameraSide() const { return m_device && m_device->CameraOnBlackSide() ? 1 : 0; }

void CDisplay::ZoomCamera(int steps)
{
    if (m_device)
        m_device->ZoomCamera(steps);
}

void CDisplay::DragCamera(DisplayPoint from, DisplayPoint to)
{
    if (m_device)
        m_device->DragCamera(from.x, from.y, to.x, to.y);
}

void CDisplay::EndCameraDrag()
{
    if (m_device)
        m_device->EndCameraDrag();
}

void CDisplay::RotateCamera(double dx, double dy)
{
    if (m_device)
        m_device->RotateCamera(dx, dy);
}

void CDisplay::MoveCamera(double dx, double dy, double dz)
{
    if (m_device)
        m_device->MoveCamera(dx, dy, dz);
}

void CDisplay::SetCameraLimits(double xMin, double xMax, double yMin, double yMax)
{
    if (m_device)
        m_device->SetCameraLimits(xMin, xMax, yMin, yMax);
}

// A null ini means the user INI. GetUserIni runs only when there is a device and no ini was given,
// which matters because it can create and save that file. It can also return null, and that null
// is then passed on to the device.
void CDisplay::SaveCamera(const char *section, const char *key, CIniFile *ini)
{
    if (m_device)
        m_device->SaveCamera(section, key, ini ? ini : GetUserIni());
}

// Picks the INI by the same rule as SaveCamera, so a camera saved with a null ini is looked for in
// the same place. Returns 0 without a device, before any INI is touched.
int CDisplay::LoadCamera(const char *section, const char *key, CIniFile *ini)
{
    return m_device ? m_device->LoadCamera(section, key, ini ? ini : GetUserIni()) : 0;
}

void CDisplay::RotateLight(double delta)
{
    if (m_device)
        m_device->RotateLight(delta);
}

void CDisplay::RaiseLight(double delta)
{
    if (m_device)
        m_device->RaiseLight(delta);
}

void CDisplay::SetLightSet(int set)
{
    if (m_device)
        m_device->SetLightSet(set);
}

void CDisplay::WriteLightInfo()
{
    if (!m_device)
        return;
    const char *name = "LightInfo.txt";
    // The name is relative, so the file lands in the current working directory and replaces an
    // earlier one. Binary mode leaves the written \r\n pairs as they are on platforms that
    // translate line ends.
    std::FILE *f = std::fopen(name, "wb");
    if (!f)
        return;
    CSceneSettings &scene = m_device->Scene();
    std::fprintf(f, "%s\r\n*******************************\r\n", name);
    // Covers the lights of the current set only. Numbers in the file start at 1, so index 0 is
    // written as, for example, Light1Position=1.00,2.50,-3.00 followed by Light1Rotation.
    for (int i = 0; i < scene.CurrentLightCount(); ++i) {
        const CSceneLight &l = scene.CurrentLights()[i];
        std::fprintf(f, "\r\nLight%0dPosition=%0.2f,%0.2f,%0.2f\r\n", i + 1, double(l.light.position.x),
                     double(l.light.position.y), double(l.light.position.z));
        std::fprintf(f, "Light%0dRotation=%0.2f\r\n", i + 1, l.rotation);
    }
    std::fclose(f);
}

// ---- objects --------------------------------------------------------------------

int CDisplay::CreateObject() { return m_device ? m_device->CreateObject() : -1; }

// Turns the device's status code into 1 for success and 0 for failure. A missing device also gives
// 0, so callers can't tell the two apart; the other object calls that test Succeeded follow the
// same rule.
int CDisplay::DeleteObject(int index) { return m_device && platform::Succeeded(m_device->DeleteObject(index)); }

void CDisplay::DeleteAllObjects()
{
    if (m_device)
        m_device->DeleteAllObjects();
    // Cleared outside the device test, so the hub drops its scene flag and owner pointer even when
    // there is no device to empty.
    m_scene3D = false;
    m_sceneOwner = nullptr;
}

int CDisplay::LoadObjectMesh(int index, const char *file, const char *folder, const char *mediumFile,
                             const char *lowFile, int colour, int castsShadow, double specularPower,
                             double specularScale, double scale)
{
    return m_device &&
           platform::Succeeded(m_device->LoadObjectMesh(index, file, folder, mediumFile, lowFile, colour,
                                                        castsShadow != 0, specularPower, specularScale, scale));
}

int CDisplay::CopyObjectMesh(int index, int source, const char *folder, int colour)
{
    return m_device && platform::Succeeded(m_device->CopyObjectMesh(index, source, folder, colour));
}

int CDisplay::SetObjectQuad(int index, float x0, float z0, float x1, float z1, float x2, float z2, float x3, float z3,
                            uint32_t argb)
{
    // Four x, z pairs in the caller's order, with no height among them. The array is a local, so
    // its address is valid only during the call.
    const float corners[8] = {x0, z0, x1, z1, x2, z2, x3, z3};
    return m_device && platform::Succeeded(m_device->SetObjectQuad(index, corners, argb));
}

int CDisplay::SetObjectTexturedQuad(int index, const char *file, const char *folder, float width, float depth,
                                    float blend)
{
    return m_device && platform::Succeeded(m_device->SetObjectTexturedQuad(index, file, folder, width, depth, blend));
}

void CDisplay::SetObjectMaterial(int index, double alpha, double glow)
{
    if (m_device)
        m_device->SetObjectMaterial(index, alpha, glow);
}

void CDisplay::SetObjectPos(int index, float x, float y, float z)
{
    if (m_device)
        m_device->SetObjectPos(index, x, y, z);
}

// Without a device the three outputs are not written, so a caller should set them beforehand.
void CDisplay::GetObjectPos(int index, float *x, float *y, float *z)
{
    if (m_device)
        m_device->GetObjectPos(index, x, y, z);
}

// The point keeps its old contents when there is no device.
void CDisplay::GetObjectScreenPos(int index, DisplayPoint *point)
{
    if (m_device && point)
        m_device->GetObjectScreenPos(index, &point->x, &point->y);
}

float CDisplay::GetObjectExtent(int index) { return m_device ? m_device->GetObjectExtent(index) : 0; }

void CDisplay::SetObjectRotation(int index, float x, float y, float z)
{
    if (m_device)
        m_device->SetObjectRotation(index, x, y, z);
}

void CDisplay::SetObjectScale(int index, float scale)
{
    if (m_device)
        m_device->SetObjectScale(index, scale);
}

void CDisplay::SetObjectGroup(int index, int group)
{
    if (m_device)
        m_device->SetObjectGroup(index, group);
}

void CDisplay::SetObjectTransparent(int index, int on)
{
    if (m_device)
        m_device->SetObjectTransparent(index, on != 0);
}

void CDisplay::SetObjectReflected(int index, int on)
{
    if (m_device)
        m_device->SetObjectReflected(index, on != 0);
}

void CDisplay::ShowObject(int index, int on)
{
    if (m_device)
        m_device->ShowObject(index, on != 0);
}

int CDisplay::PickObject(DisplayPoint point) { return m_device ? m_device->PickObject(point.x, point.y) : -1; }

int CDisplay::ScreenToWorld(DisplayPoint point, float *x, float *z)
{
    // The pointer tests stand before the call because && stops at the first false operand. The
    // conditional binds more loosely than &&, so the whole chain decides between 1 and 0.
    return m_device && x && z && m_device->ScreenToWorld(point.x, point.y, x, z) ? 1 : 0;
}

DisplayPoint CDisplay::WorldToScreen(float x, float y, float z)
{
    // The fallback is (0, 0), which looks the same as a real point in the top left corner.
    if (!m_device)
        return {};
    const platform::Vec3 p = m_device->WorldToScreen({x, y, z});
    // Rounds to the nearest pixel, halves away from zero: 10.6 becomes 11 and -0.5 becomes -1,
    // where a plain cast would give 10 and 0. The z of the projected point is dropped.
    return {int(std::lround(p.x)), int(std::lround(p.y))};
}

void CDisplay::SetSceneScale(double scale)
{
    if (m_device)
        m_device->SetSceneScale(scale);
}

int CDisplay::CreateBoardSurface(float size, float reflection, const char *normalTexture, const char *flippedTexture,
                                 const char *folder, float xOffset, float zOffset)
{
    return m_device && platform::Succeeded(m_device->CreateBoardSurface(size, reflection, normalTexture, flippedTexture,
                                                                        folder, xOffset, zOffset));
}
