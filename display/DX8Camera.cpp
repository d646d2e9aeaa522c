// The device's lights and camera: the light sets of "Init3d.ini" given to
// the device, and the camera that orbits the board (eye from a distance and
// two factors, a trackball drag, moves, zoom, a view offset, saving and
// loading).

#include "display/DX8Vars.h"

#include "app/IniFile.h"
#include "platform/RenderStates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace platform;

namespace {

constexpr double kZoomStep = 0.333;
constexpr double kLowestEye = 5;
constexpr double kDragScale = 0.01;
constexpr double kMinHeightFactor = 0.2, kMaxHeightFactor = 3.0;
constexpr double kMaxSideFactor = 1.75;
constexpr double kMoveLowest = 141, kMoveSideways = 1364;
constexpr double kUnsetCameraValue = 1.23456;
// No drag under way, or the pointer on the pressed pixel: nothing to add to
// the camera values.
constexpr Quaternion kNoTurn{0, 0, 0, 0};

} // namespace

void CDX8Vars::PlaceEye(double h, double s)
{
    double d = m_scene.cameraDistance;
    if (m_scene.camera180)
        m_eye = {float(-s * d), float(h * d), float(d)};
    else
        m_eye = {float(s * d), float(h * d), float(-d)};
    m_viewChanged = true;
}

void CDX8Vars::PlaceEyeWithTurn()
{
    PlaceEye(m_scene.cameraValues[0] + m_pendingDrag.x, m_scene.cameraValues[1] + m_pendingDrag.y);
}

void CDX8Vars::ApplyLights()
{
    if (!m_d3d)
        return;
    CSceneLight *lights = m_scene.CurrentLights();
    int count = m_scene.CurrentLightCount();
    bool positional = (m_caps.vertexProcessingCaps & VTXPCAPS_POSITIONALLIGHTS) != 0;
    for (int i = 0; i < count && i <= m_lightsInUse && i <= int(m_caps.maxActiveLights) && i < kMaxLights; ++i) {
        if (!positional)
            lights[i].light.type = LIGHT_DIRECTIONAL;
        lights[i].ComputeDirection(m_scene.camera180);
        m_d3d->SetLight(i, lights[i].light);
    }
    m_d3d->SetRenderState(RS_AMBIENT, m_scene.ambient[m_scene.lightSet]);
}

void CDX8Vars::SetLighting(bool on)
{
    if (!m_d3d)
        return;
    m_d3d->SetRenderState(RS_SPECULARENABLE, on && m_specular ? 1 : 0);
    m_d3d->SetRenderState(RS_LIGHTING, on ? 1 : 0);
    for (int i = 0; i < m_scene.CurrentLightCount() && i < kMaxLights; ++i)
        m_d3d->LightEnable(i, on && i < m_lightsInUse);
}

void CDX8Vars::SetLightSet(int set)
{
    m_scene.lightSet = set >= 0 && set < CSceneSettings::kLightSets ? set : 0;
    ApplyLights();
}

void CDX8Vars::SetCameraSide(bool blackSide)
{
    m_scene.camera180 = blackSide;
    PlaceEyeWithTurn();
    ApplyLights(); // directional lights turn with the side
}

void CDX8Vars::ZoomCamera(int steps)
{
    m_scene.cameraDistance = std::max(m_scene.cameraDistance + steps * kZoomStep, m_scene.cameraMinDistance);
    PlaceEyeWithTurn();
    m_eye.y = std::max(m_eye.y, float(kLowestEye));
}

void CDX8Vars::DragCamera(int fromX, int fromY, int toX, int toY)
{
    m_dragging = true;
    double dx = (toX - fromX) * kDragScale, dy = (toY - fromY) * kDragScale;
    // The pointer on the pressed pixel turns nothing: the last step's turn
    // goes with the eye, else the release would keep it (a drag that came
    // back) or add it again (a click whose pointer moved within its pixel).
    m_pendingDrag = kNoTurn;
    if (dx != 0 || dy != 0) {
        // The mouse's way over a unit trackball.
        double r = std::sqrt(dx * dx + dy * dy);
        double z = r < 0.7071067811865476 ? std::sqrt(1 - r * r) : 1 / (2 * r);
        Vec3 p{float(dx), float(dy), float(z)}, c{0, 0, 1};
        double t = std::clamp(double(Length(p - c)) / 2, -1.0, 1.0);
        double angle = 2 * std::asin(t);
        m_pendingDrag = QuaternionRotationAxis(Cross(p, c), float(angle));
        float h = m_scene.cameraValues[0], s = m_scene.cameraValues[1];
        m_pendingDrag.x = float(std::clamp(double(h + m_pendingDrag.x), kMinHeightFactor, kMaxHeightFactor) - h);
        m_pendingDrag.y = float(std::clamp(double(s + m_pendingDrag.y), -kMaxSideFactor, kMaxSideFactor) - s);
    }
    PlaceEyeWithTurn();
}

void CDX8Vars::EndCameraDrag()
{
    // The turn goes into the camera values once: none is left for a release
    // that comes after the drag was ended, a right click or the eye.
    m_scene.cameraValues[0] += m_pendingDrag.x;
    m_scene.cameraValues[1] += m_pendingDrag.y;
    m_scene.cameraValues[2] += m_pendingDrag.z;
    m_scene.cameraValues[3] += m_pendingDrag.w;
    m_pendingDrag = kNoTurn;
    m_dragging = false;
    m_viewChanged = true;
}

void CDX8Vars::MoveCamera(double dx, double dy, double dz)
{
    double d0 = m_scene.cameraDistance;
    double y = std::max(double(m_eye.y) + dy, kMoveLowest);
    if (!m_scene.camera180) {
        m_eye.x = float(std::clamp(double(m_eye.x) + dx, -kMoveSideways, kMoveSideways));
        m_eye.z = float(m_eye.z + dz);
        m_scene.cameraValues[1] = float(m_eye.x / d0);
        m_scene.cameraDistance = -m_eye.z;
    } else {
        m_eye.x = float(std::clamp(double(m_eye.x) - dx, -kMoveSideways, kMoveSideways));
        m_eye.z = float(m_eye.z - dz);
        m_scene.cameraValues[1] = float(-m_eye.x / d0);
        m_scene.cameraDistance = m_eye.z;
    }
    m_scene.cameraValues[0] = float(y / d0);
    // The eye shows the turn of a drag under way, which its end adds to the
    // values: they keep the rest.
    m_scene.cameraValues[0] -= m_pendingDrag.x;
    m_scene.cameraValues[1] -= m_pendingDrag.y;
    m_eye.y = float(y);
    m_viewChanged = true;
}

void CDX8Vars::RotateCamera(double dx, double dy)
{
    m_scene.viewOffset[0] = std::clamp(m_scene.viewOffset[0] + dx, m_limits[0], m_limits[1]);
    m_scene.viewOffset[1] = std::clamp(m_scene.viewOffset[1] + dy, m_limits[2], m_limits[3]);
    m_viewChanged = true;
}

void CDX8Vars::SetCameraLimits(double xMin, double xMax, double yMin, double yMax)
{
    m_limits[0] = xMin, m_limits[1] = xMax, m_limits[2] = yMin, m_limits[3] = yMax;
}

Matrix CDX8Vars::BuildViewMatrix() const
{
    Matrix look = MatrixLookAtLH(m_eye, m_lookAt, m_up);
    double x = m_scene.camera180 ? -m_scene.viewOffset[0] : m_scene.viewOffset[0];
    return MatrixTranslation(float(x), float(m_scene.viewOffset[1]), 0) * look;
}

Matrix CDX8Vars::ProjectionMatrix() const
{
    float aspect = float(m_width) / float(m_height ? m_height : 1);
    Matrix projection =
        MatrixPerspectiveFovLH(float(m_scene.fieldOfView), aspect, float(m_scene.nearPlane), float(m_scene.farPlane));
    if (m_sceneScale == 1)
        return projection;
    // Shrinks x and y about the top edge's middle: the clip-space top (y = w)
    // stays where it is.
    const float s = float(m_sceneScale);
    Matrix shrink = MatrixIdentity();
    shrink(0, 0) = s;
    shrink(1, 1) = s;
    shrink(3, 1) = 1 - s;
    return projection * shrink;
}

void CDX8Vars::SetSceneScale(double scale)
{
    scale = std::clamp(scale, 0.1, 1.0);
    if (scale == m_sceneScale)
        return;
    m_sceneScale = scale;
    m_viewChanged = true;
    if (m_device && m_device->HasDevice())
        m_device->SetTransform(TS_PROJECTION, ProjectionMatrix());
}

void CDX8Vars::FullScenePoint(float *x, float *y) const
{
    const float s = float(m_sceneScale), half = float(m_width) / 2;
    *x = half + (*x - half) / s;
    *y = *y / s;
}

Vec3 CDX8Vars::WorldToScreen(const Vec3 &point) const
{
    Viewport vp{0, 0, float(m_width), float(m_height), float(m_scene.nearPlane), float(m_scene.farPlane)};
    return Vec3Project(point, vp, ProjectionMatrix(), BuildViewMatrix(), Matrix{});
}

void CDX8Vars::SaveCamera(const char *section, const char *key, CIniFile *ini)
{
    if (!section || !key || !ini)
        return;
    char text[256];
    std::snprintf(text, sizeof text, "%0.3f,%0.3f,%0.3f,%0.3f,%0.3f,%0.3f,%0.3f,%0.3f", m_scene.fieldOfView,
                  m_scene.cameraDistance, double(m_scene.cameraValues[0]), double(m_scene.cameraValues[1]),
                  double(m_scene.cameraValues[2]), double(m_scene.cameraValues[3]), m_scene.viewOffset[0],
                  m_scene.viewOffset[1]);
    ini->SetValueAndSave(section, key, text);
}

int CDX8Vars::LoadCamera(const char *section, const char *key, CIniFile *ini)
{
    if (!section || !key || !ini)
        return 0;
    auto read = [&](int n, auto &member) {
        double v = ini->GetFloatN(section, key, n, kUnsetCameraValue);
        if (v != kUnsetCameraValue)
            member = static_cast<std::remove_reference_t<decltype(member)>>(v);
    };
    read(0, m_scene.fieldOfView);
    read(1, m_scene.cameraDistance);
    for (int i = 0; i < 4; ++i)
        read(2 + i, m_scene.cameraValues[i]);
    read(6, m_scene.viewOffset[0]);
    read(7, m_scene.viewOffset[1]);
    return 1;
}

void CDX8Vars::RotateLight(double delta)
{
    int last = m_lightsInUse - 1;
    if (last < 0 || last >= CSceneSettings::kLightsPerSet)
        return;
    m_scene.CurrentLights()[last].rotation += delta;
    ApplyLights();
    m_viewChanged = true;
}

void CDX8Vars::RaiseLight(double delta)
{
    int last = m_lightsInUse - 1;
    if (last < 0 || last >= CSceneSettings::kLightsPerSet)
        return;
    m_scene.CurrentLights()[last].light.position.y += float(delta);
    ApplyLights();
    m_viewChanged = true;
}
