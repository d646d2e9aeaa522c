// The device on a real window and GL context (the suite runs under Xvfb).

#include "display/DX8Vars.h"

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/PngWriter.h"
#include "platform/ResultCodes.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// Gives each test a real window, a log file of its own and the default Init3d settings. The tests
// make their own CDX8Vars, so they can change the settings or set a creation hook before Init.
class Device : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        // The process number and test name keep the logs of tests running at the same time apart.
        log_ = testing::TempDir() + "device_" + std::to_string(getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        std::remove(log_.c_str());
        CAppLog::SetLogFileName(log_);
        ASSERT_TRUE(window_.Create("device test", 1024, 768, true, [](const WindowMessage &) { return intptr_t(0); }))
            << window_.LastError();
        Init3d("[Init3d]\nUseZBuffer=1\nNearZ=2.5\nFarZ=4000\n");
    }
    void TearDown() override
    {
        // The hooks are static and outlive the test, while some of them hold references to its
        // local variables. They must be gone before the next test makes a device.
        GLDevice::SetCreateHook({});
        GLDevice::SetFaultHook({});
        CAppLog::SetLogFileName("");
        std::remove(log_.c_str());
    }
    // Init reads the settings from ini_, so a test that wants others calls this before Init.
    void Init3d(const std::string &text) { ini_.LoadText(nullptr, text, "Init3d.ini", "res", 1); }
    std::string Log() const
    {
        std::ifstream in(log_, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    MessagePump pump_;
    // Built with a reference to pump_, so pump_ has to be declared before it: members are made in
    // the order of declaration.
    Window window_{pump_};
    CIniFile ini_;
    std::string log_;
};

} // namespace

TEST_F(Device, CreatesTheBackBufferAndPresentsFrames)
{
    CDX8Vars device;
    ASSERT_EQ(device.Init(1024, 768, &window_, 1, true, 0, &ini_), kOk) << Log();
    EXPECT_TRUE(device.IsCreated());
    EXPECT_EQ(device.TextureFormat(), FMT_A8R8G8B8);
    EXPECT_EQ(device.PresentParameters().backBufferWidth, 1024u);
    EXPECT_EQ(device.PresentParameters().multiSampleType, MULTISAMPLE_NONE);
    // A depth buffer with stencil where the driver has one; 24 bits keep the
    // planes of the INI.
    if (device.DepthBits() == 24) {
        EXPECT_DOUBLE_EQ(device.Scene().nearPlane, 2.5);
        EXPECT_DOUBLE_EQ(device.Scene().farPlane, 4000.0);
    }
    EXPECT_LE(device.Caps().maxActiveLights, 4u);

    EXPECT_EQ(device.CheckDevice(), kOk);
    EXPECT_EQ(device.BeginFrame(0xff336699), kOk);
    device.Begin3DPass();
    device.Begin2DPass();
    // EndFrame returns the number of frames presented so far, so the next one gives 2.
    EXPECT_EQ(device.EndFrame(), 1);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(device.Device()->ReadBackBuffer(pixels, &w, &h));
    ASSERT_EQ(w, 1024);
    // The pixels come back as red, green, blue: the clear colour 0xff336699 gives 0x33, 0x66,
    // 0x99.
    EXPECT_EQ(pixels[0], 0x33);
    EXPECT_EQ(pixels[1], 0x66);
    EXPECT_EQ(pixels[2], 0x99);
    EXPECT_EQ(device.BeginFrame(0xff000000), kOk);
    EXPECT_EQ(device.EndFrame(), 2);
}

TEST_F(Device, FrameDumpIsOpaqueRgb)
{
    CDX8Vars device;
    ASSERT_EQ(device.Init(1024, 768, &window_, 1, true, 0, &ini_), kOk) << Log();
    // A clear colour without alpha leaves alpha 0 in the back buffer; the
    // dump must still show the colour, not a transparent hole.
    ASSERT_EQ(device.BeginFrame(0x00336699), kOk);
    device.EndFrame();
    // TearDown removes only the log, so this test deletes the picture itself.
    std::string path = log_ + ".png";
    ASSERT_TRUE(device.DumpBackBuffer(path));
    std::ifstream in(path, std::ios::binary);
    // A PNG starts with 8 bytes of signature, then 8 of chunk length and type, 8 of width and
    // height, and the bit depth at byte 24. Byte 25 is the colour type, where 2 means RGB without
    // alpha, so 26 bytes are enough.
    std::string head(26, '\0');
    in.read(head.data(), 26);
    EXPECT_EQ(head[25], 2) << "colour type RGB";
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::ReadPng(path, pixels, &w, &h));
    EXPECT_EQ(pixels[0], 0x33);
    // The file has no alpha, so the reader supplies 0xff as the fourth byte of each pixel.
    EXPECT_EQ(pixels[3], 0xff);
    std::remove(path.c_str());
}

TEST_F(Device, WithoutZBufferThereIsNoDepthAndThePlanesMoveIn)
{
    Init3d("[Init3d]\nUseZBuffer=0\nNearZ=2.5\nFarZ=4000\n");
    CDX8Vars device;
    ASSERT_EQ(device.Init(1024, 768, &window_, 1, true, 0, &ini_), kOk) << Log();
    EXPECT_EQ(device.DepthBits(), 0);
    EXPECT_EQ(device.StencilBits(), 0);
    // No depth buffer counts as 0 bits, which falls under the limit of 16, so the planes from the
    // INI give way to 32 and 8224.
    EXPECT_DOUBLE_EQ(device.Scene().nearPlane, 32.0);
    EXPECT_DOUBLE_EQ(device.Scene().farPlane, 8224.0);
    EXPECT_NE(Log().find("Z Buffer depth is <= 16, adjusting view planes."), std::string::npos);
    EXPECT_EQ(device.BeginFrame(0xff000040), kOk); // clears only the colour
    device.Begin3DPass();
    // The 3D pass must leave depth testing off when there is no buffer to test against.
    EXPECT_EQ(device.Device()->GetRenderState(7 /* ZENABLE */), 0u);
}

TEST_F(Device, MultisampleLadderLowersTheLevelUntilCreationWorks)
{
    std::vector<int> tried;
    // This device makes nothing with multisampling.
    GLDevice::SetCreateHook([&tried](const platform::PresentParameters &p) {
        tried.push_back(p.multiSampleType);
        return p.multiSampleType > 0 ? kNotAvailable : kOk;
    });
    CDX8Vars device;
    ASSERT_EQ(device.Init(1024, 768, &window_, 1, true, 8, &ini_), kOk) << Log();
    ASSERT_FALSE(tried.empty());
    // The first try may already be below the 8 asked for, so the test sets only an upper limit and
    // follows the steps from whatever came first.
    EXPECT_LE(tried.front(), 8);
    EXPECT_EQ(tried.back(), 0);
    // From 4 and above the next try is 3, then 2, then none.
    for (size_t i = 1; i < tried.size(); ++i) {
        // Starting at 8, the tries are 8, 3, 2 and 0.
        int expected = tried[i - 1] >= 4 ? 3 : tried[i - 1] == 3 ? 2 : 0;
        EXPECT_EQ(tried[i], expected) << i;
    }
    // When the first try is already 0, nothing is lowered and the message does not appear. The
    // message says level 1 for the step after 2, although the device is then asked for type 0.
    if (tried.front() >= 2) {
        EXPECT_NE(Log().find("CreateDevice failed, lowering multisample level to 1, trying again..."),
                  std::string::npos);
    }
}

TEST_F(Device, NoMultisampleAskedMeansOneTry)
{
    std::vector<int> tried;
    GLDevice::SetCreateHook([&tried](const platform::PresentParameters &p) {
        tried.push_back(p.multiSampleType);
        return kOk;
    });
    CDX8Vars device;
    ASSERT_EQ(device.Init(1024, 768, &window_, 1, true, 1, &ini_), kOk);
    // Level 1 means no multisampling: it is passed on as type 0 and reported as level 0.
    EXPECT_EQ(tried, std::vector<int>{0});
    EXPECT_EQ(device.MultisampleLevel(), 0);
}

TEST_F(Device, CreationThatNeverWorksGivesUpWithTheResult)
{
    GLDevice::SetCreateHook([](const platform::PresentParameters &) { return kOutOfVideoMemory; });
    CDX8Vars device;
    // Init hands back the result of the failed creation itself, not a general error.
    EXPECT_EQ(device.Init(1024, 768, &window_, 1, true, 2, &ini_), kOutOfVideoMemory);
    EXPECT_FALSE(device.IsCreated());
    std::string log = Log();
    EXPECT_NE(log.find("CreateDevice failed, multisample level set to minimum, giving up..."), std::string::npos);
    // The log prints the result as a signed decimal: 0x8876017C, the code of
    // D3DERR_OUTOFVIDEOMEMORY, reads as -2005532292.
    EXPECT_NE(log.find("description = failed to create device with display parameters listed above.\r\nHRESULT = "
                       "-2005532292"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("D3DERR_OUTOFVIDEOMEMORY"), std::string::npos) << log;
}

TEST_F(Device, SoftwareVertexProcessingWhenAsked)
{
    Init3d("[Init3d]\nDisableHWTL=1\n");
    CDX8Vars device;
    ASSERT_EQ(device.Init(1024, 768, &window_, 1, true, 0, &ini_), kOk);
    EXPECT_NE(Log().find("\r\nSoftware texture & lighting\r\n"), std::string::npos);
    // With software vertex processing the limits are exact numbers, while the hardware test above
    // can only set an upper limit for the lights.
    EXPECT_EQ(device.Caps().maxActiveLights, 4u);
    EXPECT_EQ(device.Caps().maxUserClipPlanes, 6u);
    EXPECT_EQ(device.Caps().maxVertexIndex, 0xFFFFFFFFu);
}

TEST_F(Device, LostDeviceSkipsUntilItCanBeReset)
{
    CDX8Vars device;
    ASSERT_EQ(device.Init(1024, 768, &window_, 1, true, 0, &ini_), kOk);
    Result next = kDeviceLost;
    bool resetSeen = false;
    // The hook stands in for the state of the device. A call with ~0u belongs to a reset, and from
    // then on the hook reports a working device.
    GLDevice::SetFaultHook([&](unsigned frames) {
        if (frames == ~0u) {
            resetSeen = true;
            next = kOk;
            return kOk;
        }
        return next;
    });
    // A lost device cannot be reset yet, so the check only passes the result on. Once the state is
    // kDeviceNotReset, the same call does the reset and returns kOk.
    EXPECT_EQ(device.CheckDevice(), kDeviceLost);
    next = kDeviceNotReset;
    EXPECT_EQ(device.CheckDevice(), kOk); // reset in place
    EXPECT_TRUE(resetSeen);
    EXPECT_EQ(device.CheckDevice(), kOk);
    EXPECT_NE(Log().find("[m_d3dpp]\r\ndescription = reset windowed mode\r\nwindowed = 1\r\n"), std::string::npos);
    EXPECT_EQ(device.BeginFrame(0xff000040), kOk);
    EXPECT_EQ(device.EndFrame(), 1);
}

TEST_F(Device, FailedResetKeepsTheBackBufferAndIsTriedAgain)
{
    CDX8Vars device;
    ASSERT_EQ(device.Init(1024, 768, &window_, 1, true, 0, &ini_), kOk);
    ASSERT_EQ(device.BeginFrame(0xff336699), kOk);
    ASSERT_EQ(device.EndFrame(), 1);
    bool cured = false;
    // Reports kDeviceNotReset until a reset makes the call with ~0u, so the device keeps asking
    // for a reset after the first one fails.
    GLDevice::SetFaultHook([&](unsigned frames) {
        if (frames == ~0u)
            cured = true;
        return cured ? kOk : kDeviceNotReset;
    });
    int creations = 0;
    // Set after Init, so the count covers only the creations made by resets. The first one fails
    // and the later ones work.
    GLDevice::SetCreateHook(
        [&](const platform::PresentParameters &) { return ++creations == 1 ? kOutOfVideoMemory : kOk; });
    // The failed reset skips the frame as a lost device does, which the hub
    // never treats as fatal; the back buffer made before is still whole.
    EXPECT_EQ(device.CheckDevice(), kDeviceLost);
    EXPECT_TRUE(device.IsCreated());
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(device.Device()->ReadBackBuffer(pixels, &w, &h));
    // Blue of the frame drawn before the failed reset, still readable from the old back buffer.
    EXPECT_EQ(pixels[2], 0x99);
    // The next check resets again, and frames go on.
    EXPECT_EQ(device.CheckDevice(), kOk);
    EXPECT_TRUE(cured);
    // Exactly two: the second check made a new attempt, and nothing was created again once it had
    // worked.
    EXPECT_EQ(creations, 2);
    EXPECT_EQ(device.BeginFrame(0xff204060), kOk);
    // The frame count goes on across the resets, from 1 to 2.
    EXPECT_EQ(device.EndFrame(), 2);
    ASSERT_TRUE(device.Device()->ReadBackBuffer(pixels, &w, &h));
    EXPECT_EQ(pixels[2], 0x60);
    std::string log = Log();
    EXPECT_NE(log.find("failed to LPDIRECT3DDEVICE8::Reset() "), std::string::npos) << log;
    EXPECT_NE(log.find("device reset after 1 failed attempts"), std::string::npos) << log;
}

TEST_F(Device, SlowFramesDropTheStencilShadowsOnce)
{
    CDX8Vars device;
    ASSERT_EQ(device.Init(1024, 768, &window_, 1, true, 0, &ini_), kOk);
    uint32_t now = 1000;
    // Replaces the clock, so the frame times are exact and the test does not have to wait.
    device.SetFrameClock([&now] { return now; });
    device.SetShadowLevel(3);
    // Moves the clock on before the frame starts, so the argument is the time since the frame
    // before.
    auto frame = [&](uint32_t sinceLast) {
        now += sinceLast;
        device.BeginFrame(0xff000000);
        device.EndFrame();
    };
    for (int i = 0; i < 3; ++i)
        frame(500); // the first three frames never count
    EXPECT_EQ(device.ShadowLevel(), 3);
    // A frame is slow above 125 ms. Three at 126 are one short of the four in a row needed, and
    // the frame of exactly 125 below clears the count.
    for (int i = 0; i < 3; ++i)
        frame(126);
    frame(125); // a quick frame starts the count again
    EXPECT_EQ(device.ShadowLevel(), 3);
    for (int i = 0; i < 3; ++i)
        frame(126);
    EXPECT_EQ(device.ShadowLevel(), 3);
    frame(126); // the fourth slow frame in a row
    // Drops straight from 3 to 1, passing over level 2.
    EXPECT_EQ(device.ShadowLevel(), 1);
    EXPECT_TRUE(device.ShadowDowngraded());
    // Stencil volumes are no longer offered for the rest of the run.
    EXPECT_FALSE(device.CanDrawShadowVolumes());
    device.SetShadowLevel(2);
    // After the drop, a request for level 2 is held at 1.
    EXPECT_EQ(device.ShadowLevel(), 1);
}

TEST_F(Device, SlowFramesAtSimpleShadowsChangeNothing)
{
    CDX8Vars device;
    ASSERT_EQ(device.Init(1024, 768, &window_, 1, true, 0, &ini_), kOk);
    uint32_t now = 1000;
    device.SetFrameClock([&now] { return now; });
    device.SetShadowLevel(1);
    // Ten frames of a full second are far more than the four slow ones needed, but at level 1
    // there are no stencil shadows to drop, so the downgrade is not marked either.
    for (int i = 0; i < 10; ++i) {
        now += 1000;
        device.BeginFrame(0xff000000);
        device.EndFrame();
    }
    EXPECT_EQ(device.ShadowLevel(), 1);
    EXPECT_FALSE(device.ShadowDowngraded());
}
