#pragma once

// The 3D scene settings that "Init3d.ini" gives the device.
//
// Section "Init3d": whether there is a depth buffer ("UseZBuffer"), the
// switch that forces vertex processing on the processor ("DisableHWTL"), the
// near and far planes ("NearZ", "FarZ"), the field of view ("FOV", radians),
// the view offset ("ViewOffset" x, y) and the camera values ("Camera180",
// "CameraMinDist", "CameraDist", "CameraLoc" 0..3). Every key keeps the
// current value as its default. The light sets of the scene join this
// record with the lights and camera.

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
};
