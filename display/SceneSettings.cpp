#include "display/SceneSettings.h"

#include "app/IniFile.h"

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
    camera180 = ini->GetInt(section, "Camera180", camera180 ? 1 : 0) != 0;
    cameraMinDistance = ini->GetFloat(section, "CameraMinDist", cameraMinDistance);
    cameraDistance = ini->GetFloat(section, "CameraDist", cameraDistance);
    for (int i = 0; i < 4; ++i)
        cameraValues[i] = static_cast<float>(ini->GetFloatN(section, "CameraLoc", i, cameraValues[i]));
    return true;
}
