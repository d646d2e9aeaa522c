#pragma once

// A form posted to the account pages on a thread of its own, so the window
// never waits on the web server.
//
// The window thread starts it, asks each frame whether it is done, and can
// cancel it at any time: a cancelled or dropped request is left to end by
// itself within its bounds (its reads wait in short slices and look at the
// cancel mark between them), and nothing it finds reaches anyone. A reply
// that does not come within the time-out is told as a time-out, never as a
// lost connection.

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Posts the form and reads the reply's verdict on the calling thread;
// false with the reason (a text ending in a line feed) in `error`. Stops
// with "Cancelled\n" soon after `cancel` is set, and with "Timed out\n"
// when the server stays silent for the receive time-out or the whole reply
// takes longer than `deadlineMs`.
bool PostAccountForm(std::string &error, const std::string &url, const FormFields &fields, int port,
                     const std::atomic<bool> *cancel = nullptr, int deadlineMs = 20000);

class CWebRequest {
public:
    enum class State { Running, Succeeded, Failed, Cancelled };

    // Starts posting at once.
    CWebRequest(std::string url, FormFields fields);
    // Cancels a request still running.
    ~CWebRequest();
    CWebRequest(const CWebRequest &) = delete;
    CWebRequest &operator=(const CWebRequest &) = delete;

    // Whether it is done and how; the failure's reason in `error`.
    State Poll(std::string *error = nullptr) const;
    void Cancel();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
