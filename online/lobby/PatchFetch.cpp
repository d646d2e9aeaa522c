/*
 * Downloads a patch and then its signature, one after the other, advanced by calls to Poll.
 * m_signature tells which of the two is running. The signature is fetched but not checked here.
 */
#include "online/lobby/PatchFetch.h"

#include "online/lobby/PatchList.h"
#include "online/protocol/OnlineSender.h"

#include <algorithm>
#include <cstdio>

// The download reads the members, since the parameters have been moved from; m_url and m_part must
// therefore be declared before m_download.
CPatchFetch::CPatchFetch(std::string url, std::string part, std::string signaturePart, long long size)
    : m_url(std::move(url)), m_part(std::move(part)), m_signaturePart(std::move(signaturePart)),
      m_download(std::make_unique<CFileDownload>(m_url, m_part,
                                                 size > 0 ? std::min(size, COnlineSender::kMaxDownloadBytes)
                                                          : COnlineSender::kMaxDownloadBytes))
{}

CPatchFetch::~CPatchFetch()
{
    if (m_state == State::Fetched)
        return;
    if (m_download)
        m_download->Cancel();
    // The patch was complete but its signature was not, so the patch file is deleted.
    if (m_signature)
        std::remove(m_part.c_str());
}

CPatchFetch::State CPatchFetch::Poll(long long *bytes, std::string *error)
{
    if (m_state != State::Running || !m_download) {
        *bytes = m_bytes;
        return m_state;
    }
    long long now = 0;
    switch (m_download->Poll(&now, error)) {
    case CFileDownload::State::Running:
        // The signature's bytes are left out, so the count stays that of the patch.
        if (!m_signature)
            m_bytes = now;
        break;
    case CFileDownload::State::Done:
        m_download.reset();
        if (m_signature) {
            m_state = State::Fetched;
        } else {
            // The state remains Running while the second download starts.
            m_signature = true;
            m_download = std::make_unique<CFileDownload>(m_url + kSignatureSuffix, m_signaturePart, kMaxSignatureBytes);
        }
        break;
    case CFileDownload::State::Failed:
    case CFileDownload::State::Cancelled:
        m_download.reset();
        if (m_signature)
            std::remove(m_part.c_str());
        m_state = State::Failed;
        break;
    }
    *bytes = m_bytes;
    return m_state;
}
