#pragma once

// Opens the online debug log in a scratch folder for the length of a test
// and reads back what was written.

#include "online/protocol/OnlineLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class LogCapture {
public:
    LogCapture()
    {
        char pattern[] = "/tmp/vc_online_log_XXXXXX";
        const char *made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        m_folder = made ? made : "/tmp";
        EXPECT_TRUE(OpenOnlineLog(1, m_folder));
    }
    ~LogCapture()
    {
        CloseOnlineLog();
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const std::string &Folder() const { return m_folder; }
    std::string Path() const { return m_folder + "/mp.log"; }
    std::string Text() const
    {
        std::ifstream in(Path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string m_folder;
};
