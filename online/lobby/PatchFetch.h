#pragma once

// One patch and its detached signature, fetched one after the other on a
// worker thread (CFileDownload), so the lobby's window never waits on the
// web server. The lobby polls it each frame and checks the signature once
// both files are whole.

#include "online/protocol/FileDownload.h"

#include <memory>
#include <string>

class CPatchFetch {
public:
    enum class State { Running, Fetched, Failed };

    // `size` is what the offer announced (-1: not said).
    CPatchFetch(std::string url, std::string part, std::string signaturePart, long long size);
    // Unless both files were fetched, stops and removes them.
    ~CPatchFetch();
    CPatchFetch(const CPatchFetch &) = delete;
    CPatchFetch &operator=(const CPatchFetch &) = delete;

    // Where it stands: the patch's bytes written so far; a failure's reason
    // (ending in a line feed). After a failure neither file stays.
    State Poll(long long *bytes, std::string *error);

private:
    std::string m_url, m_part, m_signaturePart;
    std::unique_ptr<CFileDownload> m_download;
    bool m_signature = false; // the patch is whole; its signature is coming
    long long m_bytes = 0;
    State m_state = State::Running;
};
