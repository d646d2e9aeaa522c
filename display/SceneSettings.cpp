/*
 * Reads the scene's camera, projection and light settings from an INI, and can fill the current
 * light set with two built-in lights. Values are written straight into the public fields, with the
 * present value as the default for the general keys, so what was set before loading survives where
 * a key is absent.
 */
#include "display/SceneSettings.h"

#include "app/AppLog.h"
#include "app/IniFile.h"

#include <algorithm>
#include <numbers>
#include <string>

bool CSceneSettings::LoadFromIni(CIniFile *ini, const char *section)
{
    if (!ini)
        return false;
    useZBuffer = ini->GetInt(section, "UseZBuffer", useZBuffer ? 1 : 0) != 0;
    disableHWTL = ini->GetInt(section, "DisableHWTL", disableHWTL ? 1 : 0) != 0;
    nearPlane = ini->GetFloat(section, "NearZ", nearPlane);
    farPlane = ini->GetFloat(section, "FarZ", farPlane);
    fieldOfView = ini->GetFloat(section, "FOV", fieldOfView);
    for (int i = 0; i < 2; ++i)
        viewOffset[i] = ini->GetFloatN(section, "ViewOffset", i, viewOffset[i]);
    // Must be read before the light sets, because each light's direction is computed from it
    // below.
    camera180 = ini->GetInt(section, "Camera180", camera180 ? 1 : 0) != 0;
    cameraMinDistance = ini->GetFloat(section, "CameraMinDist", cameraMinDistance);
    cameraDistance = ini->GetFloat(section, "CameraDist", cameraDistance);
    for (int i = 0; i < 4; ++i)
        cameraValues[i] = static_cast<float>(ini->GetFloatN(section, "CameraLoc", i, cameraValues[i]));

    for (int set = 0; set < kLightSets; ++set) {
        std::string name = "LightSet" + std::to_string(set + 1);
        uint32_t colour = 0;
        for (int i = 0; i < 4; ++i) {
            // The fallback of 64 is clamped like a read value, so a missing component ends up as
            // 1.0, or 255.
            double v = std::clamp(ini->GetFloatN(name.c_str(), "AmbientLight", i, 64.0), 0.0, 1.0);
            // r, g, b, a into 0xAARRGGBB; in unsigned arithmetic, alpha too.
            static const int kShift[4] = {16, 8, 0, 24};
            // The product is truncated: 1, 0.5, 0, 1 gives 255, 127, 0, 255 and packs to
            // 0xFFFF7F00.
            colour |= uint32_t(v * 255) << kShift[i];
        }
        ambient[set] = colour;
        int count = ini->GetInt(name.c_str(), "NumLights", 0);
        if (count < 1)
            break;
        // The cut has to come before the count is stored, since it bounds the index into the fixed
        // array here and is what CurrentLightCount reports.
        if (count > kLightsPerSet) {
            VC_LOG_WARNING("a light set holds more lights than a set can; the rest are left out", {"Section", name},
                           {"NumLights", count}, {"Kept", kLightsPerSet});
            count = kLightsPerSet;
        }
        lightCount[set] = count;
        for (int i = 0; i < count; ++i) {
            lights[set][i].LoadFromIni(ini, name.c_str(), i);
            lights[set][i].ComputeDirection(camera180);
        }
    }
    return true;
}

// Writes to the set that lightSet selects, which is 0 unless it was changed beforehand.
void CSceneSettings::SetDefaultLights()
{
    CSceneLight *set = lights[lightSet];
    lightCount[lightSet] = 2;
    // Assigning a fresh light first clears earlier settings, so fields not named below hold the
    // constructor's values.
    set[0] = CSceneLight();
    set[0].light.specular = {0.5f, 0.4f, 0.4f, 0};
    set[0].light.position.y = -0.5f;
    set[0].rotation = -4.71;
    set[1] = CSceneLight();
    set[1].light.diffuse = {0, 0, 0, 1};
    set[1].light.specular = {0, 0.2f, 0.4f, 0};
    set[1].light.position.y = -0.55f;
    set[1].rotation = -std::numbers::pi / 2;
}
