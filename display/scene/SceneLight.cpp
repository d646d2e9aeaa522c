/*
 * Sets up one light with usable defaults, overrides them from an INI section and works out where a
 * directional light shines from. ComputeDirection uses the rotation and the position's height, so
 * it has to run again after LoadFromIni or when the camera changes sides.
 */
#include "display/scene/SceneLight.h"

#include "app/IniFile.h"

#include <cmath>
#include <numbers>
#include <string>
#include <strings.h>

CSceneLight::CSceneLight()
{
    light.type = platform::LIGHT_DIRECTIONAL;
    light.diffuse = {1, 1, 1, 1};
    light.specular = {0, 0, 0, 0};
    light.ambient = {0, 0, 0, 0};
    // For the default directional light only the y counts: it tilts the light downwards.
    light.position = {0, -0.5f, 0};
    // A point or spot light given no direction shines straight down.
    light.direction = {0, -1, 0};
    light.range = 10000;
    light.falloff = 1;
    // Attenuation 1, 0, 0 means no fading with distance: a point or spot light keeps its strength
    // up to its range. No key changes these.
    light.attenuation0 = 1;
    light.attenuation1 = 0;
    light.attenuation2 = 0;
    light.theta = 0.5f;
    light.phi = 1;
}

void CSceneLight::LoadFromIni(CIniFile *ini, const char *section, int index)
{
    if (!ini || !section)
        return;
    // Index 0 reads "Light1Type", "Light1Diffuse" and so on.
    int n = index + 1;
    auto key = [n](const char *what) { return "Light" + std::to_string(n) + what; };
    // Unlike the values below, a missing type does not keep the current one but gives a
    // directional light.
    const char *type = ini->GetString(section, key("Type").c_str(), "Directional");
    if (strcasecmp(type, "Point") == 0)
        light.type = platform::LIGHT_POINT;
    else if (strcasecmp(type, "Spot") == 0)
        light.type = platform::LIGHT_SPOT;
    else
        light.type = platform::LIGHT_DIRECTIONAL;
    auto colour = [&](const char *what, platform::ColorValue &c) {
        std::string k = key(what);
        c.r = float(ini->GetFloatN(section, k.c_str(), 0, c.r));
        c.g = float(ini->GetFloatN(section, k.c_str(), 1, c.g));
        c.b = float(ini->GetFloatN(section, k.c_str(), 2, c.b));
        c.a = float(ini->GetFloatN(section, k.c_str(), 3, c.a));
    };
    auto vector = [&](const char *what, platform::Vec3 &v) {
        std::string k = key(what);
        v.x = float(ini->GetFloatN(section, k.c_str(), 0, v.x));
        v.y = float(ini->GetFloatN(section, k.c_str(), 1, v.y));
        v.z = float(ini->GetFloatN(section, k.c_str(), 2, v.z));
    };
    colour("Diffuse", light.diffuse);
    colour("Specular", light.specular);
    colour("Ambient", light.ambient);
    vector("Position", light.position);
    vector("Direction", light.direction);
    light.range = float(ini->GetFloat(section, key("Range").c_str(), light.range));
    light.theta = float(ini->GetFloat(section, key("Theta").c_str(), light.theta));
    light.phi = float(ini->GetFloat(section, key("Phi").c_str(), light.phi));
    rotation = ini->GetFloat(section, key("Rotation").c_str(), rotation);
}

void CSceneLight::ComputeDirection(bool cameraOnBlackSide)
{
    if (light.type != platform::LIGHT_DIRECTIONAL)
        return;
    // Half a turn negates x and z and leaves the height alone. With rotation 0 and height -0.5 the
    // vector (1, -0.5, 0) normalizes to about (0.894, -0.447, 0); from black's side x is -0.894.
    // Cosine and sine are never both zero, so there is always a length to divide by.
    double angle = rotation + (cameraOnBlackSide ? std::numbers::pi : 0.0);
    light.direction = platform::Normalize({float(std::cos(angle)), light.position.y, float(std::sin(angle))});
}
