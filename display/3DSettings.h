#pragma once

// The player's 3D settings: section [3Dsettings] of the user INI.
//
// Keys "lights", "reflections", "shadow", "model_res",
// "specular_highlights", "32bit_color" and "multisample". The flag that
// allows two-stage texturing is not stored and stays as the record has it.

class CIniFile;

class C3DSettings {
public:
    // Each field's current value is the default of its key.
    void Load(CIniFile *ini);
    // Writes every stored field in decimal; does not save the file.
    void Save(CIniFile *ini) const;

    int lights = 2;
    int reflections = 1;
    int shadow = 2;
    int modelRes = 2;
    int specularHighlights = 1;
    int twoStageTexturing = 1;
    int multisample = 1;
    int color32 = 1;
};
