/*
 * Sets up a temporary folder and a drawing factory before a test and takes both down in reverse
 * afterwards. A test writes INI files and pictures below "res", creates elements through
 * `factory_`, and then inspects the calls held by `rec_` or the text returned by Log. Files must
 * be written before they are first loaded, because a loaded INI stays cached until TearDown.
 */
#pragma once

// A display without a window for the drawing tests: the device's resources
// on a recording backend, an application INI, an INI cache over a temporary
// "res" folder, and the log sent to a file the test can read.

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "display/DX8Resources.h"
#include "display/ElementFactory.h"
#include "platform/DrawBackend.h"
#include "platform/Font.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

class DrawFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = testing::TempDir() + "/vcdrawXXXXXX";
        // mkdtemp replaces the six X's in place, so `tmpl` holds the real folder name only after
        // this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        std::filesystem::create_directories(root_ / "res" / "Interface");
        base_ = (root_ / "res").string();
        CAppLog::SetLogFileName((root_ / "log.txt").string());
        // The font folders are a process-wide setting; TearDown sets the relative default again.
        platform::SetFontFolders({VC_SOURCE_DIR "/res/Fonts"});
        resources_ = std::make_unique<CDX8Resources>();
        ASSERT_EQ(resources_->Attach(&rec_, 1024, 768), 0);
        // Reads `appText_`, so a test class that wants other settings must change it before this
        // SetUp runs.
        app_.LoadText(nullptr, appText_, "VornalChess.ini", base_.c_str(), 1);
        factory_ = std::make_unique<CElementFactory>(
            *resources_, &app_, [this](const char *name, const char *folder) { return LoadIni(name, folder); });
    }

    void TearDown() override
    {
        // Tests leave the elements they made to the fixture, the way a
        // screen's elements go with the screen.
        auto destroyAll = [this](auto &registry, auto remove) {
            // Works on a copy, since deleting an element takes it out of the registry being
            // walked.
            auto live = registry;
            for (auto *element : live)
                (factory_.get()->*remove)(element);
        };
        destroyAll(resources_->lines, &CElementFactory::DeleteLine);
        destroyAll(resources_->rects, &CElementFactory::DeleteRect);
        destroyAll(resources_->arrows, &CElementFactory::DeleteArrow);
        destroyAll(resources_->quads, &CElementFactory::DeleteQuad);
        destroyAll(resources_->texts, &CElementFactory::DeleteText);
        // The factory refers to the resources and its callback reads the cache, so it goes before
        // both.
        factory_.reset();
        resources_.reset();
        cache_.clear();
        CAppLog::SetLogFileName("");
        platform::SetFontFolders({"res/Fonts"});
        std::filesystem::remove_all(root_);
    }

    CIniFile *LoadIni(const char *name, const char *folder)
    {
        std::string key = std::string(folder ? folder : "") + "\\" + name;
        auto it = cache_.find(key);
        if (it != cache_.end())
            return it->second.get();
        auto ini = std::make_unique<CIniFile>();
        // Failures are not cached: a file written after a failed load is found by the next call.
        if (!ini->Load(nullptr, name, folder, 1))
            return nullptr;
        return (cache_[key] = std::move(ini)).get();
    }

    // Writes a file below res/ (Windows-style name).
    void Write(std::string name, const std::string &text)
    {
        // Where the slash is the path separator, a backslash would become part of the file name.
        for (char &c : name)
            if (c == '\\')
                c = '/';
        std::filesystem::path p = root_ / "res" / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    void WritePicture(std::string name, const platform::Image &image)
    {
        for (char &c : name)
            if (c == '\\')
                c = '/';
        std::filesystem::path p = root_ / "res" / name;
        std::filesystem::create_directories(p.parent_path());
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(platform::SavePng(image, p.string()));
    }
    std::string Log() const
    {
        std::ifstream in(root_ / "log.txt", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static int Count(const std::string &text, const std::string &what)
    {
        int n = 0;
        // Advances by one character, so overlapping matches count: "aa" occurs twice in "aaa".
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    std::filesystem::path root_;
    std::string base_;
    std::string appText_ = "[App]\nwidth=1024\n";
    // Declared before `resources_`, which draws through it, so it is destroyed later.
    platform::RecordingBackend rec_;
    std::unique_ptr<CDX8Resources> resources_;
    CIniFile app_;
    std::map<std::string, std::unique_ptr<CIniFile>> cache_;
    std::unique_ptr<CElementFactory> factory_;
};
