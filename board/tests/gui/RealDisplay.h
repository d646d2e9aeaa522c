#pragma once

// A display hub on a real window and device (under Xvfb) in a scratch game
// folder holding the tests' chess sets, for the board tests that need the
// GL device or the 3D scene. Skipped without an X server.

#include "TestChessSets.h"
#include "app/AppLog.h"
#include "board/BoardEvent.h"
#include "display/DX8Vars.h"
#include "display/Display.h"
#include "platform/Font.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/Window.h"
#include "ui/PaneEvent.h"
#include "ui/RootPane.h"
#include "ui/testing/PaneHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class RealDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server (the suite runs these under Xvfb)";
        std::string tmpl = testing::TempDir() + "/vcboardXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        std::filesystem::create_directories(root_ / "res");
        CAppLog::SetLogFileName((root_ / "log.txt").string());
        platform::SetFontFolders({VC_SOURCE_DIR "/res/Fonts"});
        std::filesystem::copy_file(std::filesystem::path(VC_SOURCE_DIR) / "res" / "Init3d.ini",
                                   root_ / "res" / "Init3d.ini");
        Write("User.ini", "[3dSettings]\nmultisample=0\n32bit_color=1\n");
        // The tests' sets are the catalogue's first of each mode.
        Write("VornalChess.ini", "[App]\nwidth=1024\nheight=768\n"
                                 "[DialogFont]\nface=Arial\nheight=16\nweight=400\n"
                                 "[ChessSet]\ndir_2d=Sets\ndir_pers=Sets\ndir_3d=Sets\n"
                                 "board_2d=Flat\npieces_2d=Flat\nboard_pers=Pers\npieces_pers=Pers\n"
                                 "board_3d=Wood3d\npieces_3d=Boxes3d\n");
        testsets::Write(root_ / "res");
        testsets::Write3d(root_ / "res");

        window_ = std::make_unique<platform::Window>(pump_);
        ASSERT_TRUE(window_->Create("board", 1024, 768, true, [](const platform::WindowMessage &) { return 0; }))
            << window_->LastError();
        display_ = std::make_unique<CDisplay>();
        RootPaneServices services;
        services.tickCount = [this] { return now_; };
        display_->SetRootPaneFactory(CRootPane::Factory(services));
        ASSERT_EQ(display_->Init(window_.get(), "VornalChess.ini", (root_ / "res").c_str(), "test", "1"), 0) << Log();
        parent_ = new CRecordingPane(display_.get());
        display_->AddPane(parent_);
    }
    void TearDown() override
    {
        // The panes go before the display they live on.
        for (CPane *pane : owned_)
            delete pane;
        owned_.clear();
        delete parent_;
        display_.reset();
        window_.reset();
        CAppLog::SetLogFileName("");
        platform::SetFontFolders({"res/Fonts"});
        if (!root_.empty())
            std::filesystem::remove_all(root_);
    }
    // A pane deleted when the test ends (unless the test deletes it first
    // and calls Forget).
    template <class T> T *Own(T *pane)
    {
        owned_.push_back(pane);
        return pane;
    }
    void Forget(CPane *pane) { owned_.erase(std::remove(owned_.begin(), owned_.end(), pane), owned_.end()); }
    void Write(const std::string &name, const std::string &text)
    {
        std::ofstream(root_ / "res" / name, std::ios::binary) << text;
    }
    std::filesystem::path Res() const { return root_ / "res"; }
    std::string Log() const
    {
        std::ifstream in(root_ / "log.txt", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    void Send(int message, intptr_t wParam, DisplayPoint p)
    {
        PaneEvent event{message, wParam, PackPoint(p.x, p.y)};
        display_->ReceiveEvent(&event);
    }
    // Delivers the queue; the board events the parent received since the
    // last call.
    std::vector<BoardEvent> Events()
    {
        while (display_->Queue().Size())
            display_->Queue().Dispatch();
        std::vector<BoardEvent> out;
        for (const PaneEvent &e : parent_->Received(UM_COMMAND))
            if (e.wParam == 5500)
                out.push_back(BoardEvent::Unpack(e.lParam));
        parent_->events.clear();
        return out;
    }
    // One frame rendered and read back.
    void Frame()
    {
        display_->Render();
        ASSERT_TRUE(display_->Device()->Device()->ReadBackBuffer(rgba_, &width_, &height_));
    }
    uint32_t At(int x, int y) const
    {
        const uint8_t *p = &rgba_[(size_t(y) * width_ + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    std::filesystem::path root_;
    platform::MessagePump pump_;
    std::unique_ptr<platform::Window> window_;
    std::unique_ptr<CDisplay> display_;
    CRecordingPane *parent_ = nullptr;
    std::vector<CPane *> owned_;
    std::vector<uint8_t> rgba_;
    int width_ = 0, height_ = 0;
    uint32_t now_ = 1000;
};
