#pragma once

// One light of a light set: the device light and the turn that places a
// directional light around the board.
//
// A light set in "Init3d.ini" is a section "LightSet<n>" with the keys
// "Light<i>Type" ("Point", "Spot", anything else directional), "Diffuse",
// "Specular", "Ambient" (four values 0..1), "Position", "Direction" (three
// values), "Range", "Theta", "Phi" and "Rotation" (radians), i counting
// from 1. A directional light does not use its stored direction: it shines
// from the angle Rotation (turned half round when the camera is on black's
// side) with the height given by the y of its position.

#include "platform/Device3D.h"

class CIniFile;

class CSceneLight {
public:
    CSceneLight();

    // Every key keeps the current value as its default.
    void LoadFromIni(CIniFile *ini, const char *section, int index);
    // The direction of a directional light from its rotation and height.
    void ComputeDirection(bool cameraOnBlackSide);

    platform::Light light;
    double rotation = -4.71;
};
