// Feeds any bytes to the client's reading of an HTTP reply, as a web server
// would send them in blocks: the end of the header found a byte at a time
// (the state carried from block to block, the header's cap kept), the
// status and length read from the header, and the verdict an account page's
// body gives.

#include "online/protocol/HttpText.h"
#include "online/protocol/OnlineSender.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    // The first byte sets the block size, as reads cut the reply.
    const size_t block = size ? 1 + data[0] % 64 : 1;
    CHttpHeaderScanner scanner;
    std::string head;
    size_t bodyStart = std::string::npos;
    for (size_t at = 0; at < bytes.size() && bodyStart == std::string::npos; at += block) {
        for (size_t i = at; i < std::min(bytes.size(), at + block); ++i) {
            head += bytes[i];
            if (scanner.Feed(bytes[i])) {
                bodyStart = i + 1;
                break;
            }
        }
        if (head.size() > COnlineSender::kMaxReplyHead)
            break;
    }
    Require(scanner.Ended() == (bodyStart != std::string::npos), "the scanner says where the header ended");
    HttpReplyHead reply;
    if (ParseReplyHead(head, reply))
        Require(reply.contentLength >= -1, "a length is given or -1");
    std::string reason;
    const std::string body = bodyStart == std::string::npos ? bytes : bytes.substr(bodyStart);
    if (JudgePostReply(body, &reason) == PostVerdict::Failed)
        Require(!reason.empty() && reason.back() == '\n', "a failure has a reason ending in a line feed");
    HttpUrl url;
    ParseHttpUrl(bytes, url);
    return 0;
}
