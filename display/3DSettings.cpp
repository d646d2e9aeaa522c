/*
 * Copies the stored 3D settings between the record and its INI section. Load and Save must use the
 * same key names, since a value written under another name would not be found by the next Load.
 * With a null INI both do nothing.
 */
#include "display/3DSettings.h"

#include "app/IniFile.h"

#include <string>

namespace {
constexpr const char *kSection = "3Dsettings";
}

// A missing key keeps the value the record has now, not the one it was built with: a shadow
// already set to 0 stays 0 and does not go back to 2.
void C3DSettings::Load(CIniFile *ini)
{
    if (!ini)
        return;
    lights = ini->GetInt(kSection, "lights", lights);
    reflections = ini->GetInt(kSection, "reflections", reflections);
    shadow = ini->GetInt(kSection, "shadow", shadow);
    modelRes = ini->GetInt(kSection, "model_res", modelRes);
    specularHighlights = ini->GetInt(kSection, "specular_highlights", specularHighlights);
    color32 = ini->GetInt(kSection, "32bit_color", color32);
    multisample = ini->GetInt(kSection, "multisample", multisample);
}

void C3DSettings::Save(CIniFile *ini) const
{
    if (!ini)
        return;
    ini->SetValue(kSection, "lights", std::to_string(lights).c_str());
    ini->SetValue(kSection, "reflections", std::to_string(reflections).c_str());
    ini->SetValue(kSection, "shadow", std::to_string(shadow).c_str());
    ini->SetValue(kSection, "model_res", std::to_string(modelRes).c_str());
    ini->SetValue(kSection, "specular_highlights", std::to_string(specularHighlights).c_str());
    ini->SetValue(kSection, "32bit_color", std::to_string(color32).c_str());
    ini->SetValue(kSection, "multisample", std::to_string(multisample).c_str());
}
