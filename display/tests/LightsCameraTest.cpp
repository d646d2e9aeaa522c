// The scene's light sets from "Init3d.ini", the lights given to the device,
// and the camera's moves, limits, saving and loading.

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "app/tests/TestFiles.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/RecordingDevice3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace platform;

namespace {

class LightsCamera : public testing::Test {
protected:
    void SetUp() override { CAppLog::SetLogFileName(dir_ / "log.txt"); }
    void TearDown() override { CAppLog::SetLogFileName(""); }

    // A device with the scene settings of this Init3d text.
    void Load(const std::string &text)
    {
        ini_.LoadText(nullptr, text, "Init3d.ini", "res", 1);
        ASSERT_TRUE(device_.LoadSceneSettings(&ini_, "Init3d"));
    }
    void Record()
    {
        DeviceCaps caps;
        caps.maxActiveLights = 4;
        caps.vertexProcessingCaps = VTXPCAPS_POSITIONALLIGHTS;
        caps.stencilCaps = 0xFF;
        device_.UseDevice(&recorder_, 1024, 768, 24, 8, caps);
    }
    CSceneSettings &Scene() { return device_.Scene(); }

    TempFolder dir_;
    CIniFile ini_;
    CDX8Vars device_;
    RecordingDevice3D recorder_;
};

} // namespace

TEST_F(LightsCamera, LightSetsReadTheirTypesColoursAndCounts)
{
    Load("[Init3d]\n"
         "[LightSet1]\nAmbientLight=0.5,2,-1,1\nNumLights=3\n"
         "Light1Type=spot\nLight1Diffuse=0.5,0.25,0,1\nLight1Theta=0.2\n"
         "Light2Type=POINT\nLight2Position=1,2,3\n"
         "Light3Type=Lamp\nLight3Rotation=0\nLight3Position=0,-1,0\n"
         "[LightSet2]\nNumLights=12\n"
         "[LightSet3]\nNumLights=0\nAmbientLight=0,0,0,0\n"
         "[LightSet4]\nNumLights=2\n");
    EXPECT_EQ(Scene().ambient[0], 0xFF7FFF00u); // alpha 255, red 127, green 255, blue 0
    ASSERT_EQ(Scene().lightCount[0], 3);
    const CSceneLight *set = Scene().lights[0];
    EXPECT_EQ(set[0].light.type, LIGHT_SPOT); // any letter case
    EXPECT_FLOAT_EQ(set[0].light.diffuse.g, 0.25f);
    EXPECT_FLOAT_EQ(set[0].light.theta, 0.2f);
    EXPECT_EQ(set[1].light.type, LIGHT_POINT);
    EXPECT_FLOAT_EQ(set[1].light.position.z, 3);
    EXPECT_EQ(set[2].light.type, LIGHT_DIRECTIONAL); // anything else
    // Rotation 0 with height -1: from (1, -1, 0) normalised.
    EXPECT_NEAR(set[2].light.direction.x, 0.7071f, 1e-4f);
    EXPECT_NEAR(set[2].light.direction.y, -0.7071f, 1e-4f);

    // More lights than a set holds: eight, and a warning.
    EXPECT_EQ(Scene().lightCount[1], CSceneSettings::kLightsPerSet);
    EXPECT_NE(ReadFile(dir_ / "log.txt").find("more lights than a set can"), std::string::npos);
    // A set with no lights ends the reading: its ambient colour was taken,
    // the fourth set keeps its one light.
    EXPECT_EQ(Scene().ambient[2], 0u);
    EXPECT_EQ(Scene().lightCount[3], 1);
    EXPECT_EQ(Scene().ambient[3], 0x00404040u);
}

TEST_F(LightsCamera, EmptySetKeepsTheDefaultsButTurnsTheAmbientWhite)
{
    Load("[Init3d]\n[LightSet1]\nNumLights=0\n");
    EXPECT_EQ(Scene().ambient[0], 0xFFFFFFFFu);
    EXPECT_EQ(Scene().lightCount[0], 2); // the default key and fill lights
    EXPECT_EQ(Scene().lightCount[1], 1);
    EXPECT_EQ(Scene().ambient[1], 0x00404040u);
}

TEST_F(LightsCamera, BlackSideTurnsDirectionalLightsAndMirrorsTheViewOffset)
{
    Load("[Init3d]\nViewOffset=30,10\n[LightSet1]\nNumLights=1\nLight1Rotation=0.3\nLight1Position=0,-0.5,0\n");
    Vec3 white = Scene().lights[0][0].light.direction;
    Matrix viewWhite = device_.BuildViewMatrix();
    Record();
    device_.SetCameraSide(true);
    Vec3 black = Scene().lights[0][0].light.direction;
    EXPECT_NEAR(black.x, -white.x, 1e-5f);
    EXPECT_NEAR(black.z, -white.z, 1e-5f);
    EXPECT_NEAR(black.y, white.y, 1e-5f);
    // The eye moves to the other side; the view offset is mirrored with
    // it, so the board moves the same way on the screen from both sides.
    EXPECT_GT(device_.Eye().z, 0);
    Matrix viewBlack = device_.BuildViewMatrix();
    Vec3 a = Vec3TransformCoord({0, -10, 0}, viewWhite), b = Vec3TransformCoord({0, -10, 0}, viewBlack);
    EXPECT_NEAR(a.x, 30, 0.5f);
    EXPECT_NEAR(b.x, a.x, 1e-3f);
    EXPECT_NEAR(b.y, a.y, 1e-3f);
}

TEST_F(LightsCamera, LightsInUseShineAndTheRestAreSwitchedOff)
{
    Load("[Init3d]\n[LightSet1]\nAmbientLight=0.25,0.25,0.25,1\nNumLights=3\nLight2Type=Point\n");
    Record();
    device_.SetLightsInUse(2);
    device_.SetSpecularHighlights(true);
    device_.ApplyLights();
    device_.SetLighting(true);
    const DeviceState &s = recorder_.State();
    EXPECT_EQ(s.renderStates[RS_AMBIENT], 0xFF3F3F3Fu);
    EXPECT_EQ(s.renderStates[RS_LIGHTING], 1u);
    EXPECT_EQ(s.renderStates[RS_SPECULARENABLE], 1u);
    EXPECT_TRUE(s.lightEnabled[0]);
    EXPECT_TRUE(s.lightEnabled[1]);
    EXPECT_FALSE(s.lightEnabled[2]);
    EXPECT_EQ(s.lights[1].type, LIGHT_POINT);
    device_.SetLighting(false);
    EXPECT_FALSE(recorder_.State().lightEnabled[0]);
    EXPECT_EQ(recorder_.State().renderStates[RS_SPECULARENABLE], 0u);

    // A device that cannot place lights makes every light directional.
    DeviceCaps plain;
    plain.maxActiveLights = 4;
    device_.UseDevice(&recorder_, 1024, 768, 24, 8, plain);
    device_.ApplyLights();
    EXPECT_EQ(recorder_.State().lights[1].type, LIGHT_DIRECTIONAL);
}

TEST_F(LightsCamera, ZoomAndMovesStayWithinTheirLimits)
{
    Load("[Init3d]\nCameraDist=500\nCameraMinDist=300\nCameraLoc=1,0.5,0,0\n");
    EXPECT_NEAR(device_.Eye().x, 250, 1e-3f);
    EXPECT_NEAR(device_.Eye().y, 500, 1e-3f);
    EXPECT_NEAR(device_.Eye().z, -500, 1e-3f);
    device_.ZoomCamera(-1000);
    EXPECT_DOUBLE_EQ(Scene().cameraDistance, 300);
    device_.ZoomCamera(3);
    EXPECT_NEAR(Scene().cameraDistance, 300.999, 1e-9);

    // At a tiny height factor the eye stays 5 above the board.
    Load("[Init3d]\nCameraDist=500\nCameraLoc=0.001,0,0,0\n");
    device_.ZoomCamera(0);
    EXPECT_FLOAT_EQ(device_.Eye().y, 5);

    // Moves: never below 141, never beyond 1364 sideways.
    device_.MoveCamera(5000, -5000, 0);
    EXPECT_FLOAT_EQ(device_.Eye().x, 1364);
    EXPECT_FLOAT_EQ(device_.Eye().y, 141);
    // View offset within the limits.
    device_.SetCameraLimits(-10, 10, -5, 5);
    device_.RotateCamera(50, -50);
    EXPECT_DOUBLE_EQ(Scene().viewOffset[0], 10);
    EXPECT_DOUBLE_EQ(Scene().viewOffset[1], -5);
}

TEST_F(LightsCamera, DragTurnsUntilItsLimitsAndIsKeptWhenItEnds)
{
    Load("[Init3d]\nCameraLoc=1.614,-0.092,0,10.796\n");
    Vec3 before = device_.Eye();
    device_.DragCamera(100, 100, 100, 100);
    EXPECT_TRUE(device_.CameraDragging());
    EXPECT_EQ(device_.Eye(), before);
    device_.EndCameraDrag();

    // Long drags down: the height factor stops at 3.0; up: at 0.2.
    for (int i = 0; i < 5; ++i) {
        device_.DragCamera(0, 0, 0, 100000);
        device_.EndCameraDrag();
    }
    EXPECT_NEAR(Scene().cameraValues[0], 3.0f, 1e-5f);
    for (int i = 0; i < 50; ++i) {
        device_.DragCamera(0, 0, 0, -60);
        device_.EndCameraDrag();
    }
    EXPECT_NEAR(Scene().cameraValues[0], 0.2f, 1e-5f);
    // Sideways: the side factor stays within +-1.75.
    for (int i = 0; i < 50; ++i) {
        device_.DragCamera(0, 0, -60, 0);
        device_.EndCameraDrag();
    }
    EXPECT_NEAR(Scene().cameraValues[1], 1.75f, 1e-5f);
    EXPECT_FALSE(device_.CameraDragging());
}

TEST_F(LightsCamera, CameraSavesAndLoadsItsEightValues)
{
    Load("[Init3d]\nFOV=0.5\nCameraDist=480.1234\nCameraLoc=1.5,-0.25,0.125,9\nViewOffset=12.5,-3\n");
    CIniFile user;
    user.Load(nullptr, (dir_ / "User.ini").c_str(), nullptr, 1);
    device_.SaveCamera("Board3D", "Camera", &user);
    // On disk at once.
    CIniFile reread;
    ASSERT_EQ(reread.Load(nullptr, (dir_ / "User.ini").c_str(), nullptr, 1), 1);
    EXPECT_STREQ(reread.GetValue("Board3D", "Camera"), "0.500,480.123,1.500,-0.250,0.125,9.000,12.500,-3.000");

    CDX8Vars other;
    ASSERT_EQ(other.LoadCamera("Board3D", "Camera", &reread), 1);
    EXPECT_NEAR(other.Scene().cameraDistance, 480.123, 1e-9);
    EXPECT_FLOAT_EQ(other.Scene().cameraValues[3], 9);
    EXPECT_DOUBLE_EQ(other.Scene().viewOffset[0], 12.5);
    // A stored 1.23456 means "missing": the member stays.
    reread.SetValue("Board3D", "Camera", "1.23456,1.23456,1,1,1,1,1,1");
    double fov = other.Scene().fieldOfView;
    ASSERT_EQ(other.LoadCamera("Board3D", "Camera", &reread), 1);
    EXPECT_DOUBLE_EQ(other.Scene().fieldOfView, fov);
    EXPECT_EQ(other.LoadCamera(nullptr, "Camera", &reread), 0);
}

TEST_F(LightsCamera, HubOptionsForwardToTheDevice)
{
    CDisplay hub; // no device yet: nothing happens, getters give 0
    hub.SetModelResolution(2);
    EXPECT_EQ(hub.GetModelResolution(), 0);
    EXPECT_EQ(hub.GetMaxMultisample(), 3);
    EXPECT_FALSE(hub.CanDrawShadowVolumes());
}
