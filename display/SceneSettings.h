#pragma once

// The 3D scene settings that "Init3d.ini" gives the device.
//
// Section "Init3d": whether there is a depth buffer ("UseZBuffer"), the
// switch that forces vertex processing on the processor ("DisableHWTL"), the
// near and far planes ("NearZ", "FarZ"), the field of view ("FOV", radians),
// the view offset ("ViewOffset" x, y) and the camera values ("Camera180",
// "CameraMinDist", "CameraDist", "CameraLoc" 0..3). Every key keeps the
// current value as its default.
//
// Then the four light sets, sections "LightSet1" to "LightSet4":
// "AmbientLight" (four values 0..1, each missing one counting as 1) and
// "NumLights" with that many lights (scene/SceneLight.h). A set whose
// "NumLights" is below 1 ends the reading: it and the later sets keep their
// lights (only its ambient colour was read). A set holds at most 8 lights;
// more are cut to 8 with a warning in the log.

#include "display/scene/SceneLight.h"

#include <cstdint>

class CIniFile;

class CSceneSettings {
public:
    // False only when there is no INI.
    bool LoadFromIni(CIniFile *ini, const char *section);

    bool useZBuffer = true;
    bool disableHWTL = false;
    double nearPlane = 1.0;
    double farPlane = 5000.0;
    double fieldOfView = 0.39269908169872414; // pi / 8
    double viewOffset[2] = {0, 0};
    bool camera180 = false;
    double cameraMinDistance = 300.0;
    double cameraDistance = 486.386;
    float cameraValues[4] = {1.614f, -0.092f, 0.0f, 10.796f};

    static constexpr int kLightSets = 4;
    static constexpr int kLightsPerSet = 8;
    CSceneLight lights[kLightSets][kLightsPerSet];
    int lightSet = 0;
    int lightCount[kLightSets] = {1, 1, 1, 1};
    uint32_t ambient[kLightSets] = {0x00404040, 0x00404040, 0x00404040, 0x00404040};

    // The lights of set 0 before any INI: a white key light and a bluish
    // fill light from another side (the other sets: one plain light).
    void SetDefaultLights();
    CSceneLight *CurrentLights() { return lights[lightSet]; }
    int CurrentLightCount() const { return lightCount[lightSet]; }
};
