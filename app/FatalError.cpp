/*
 * Builds the failure text from a result code and shows it in a yes/no box; the code comes back
 * unchanged, so a caller can report and return it in one statement.
 */
#include "app/FatalError.h"

#include "app/AppLog.h"
#include "platform/MessageBox.h"

std::string FatalErrorText(int32_t code, bool fatal)
{
    std::string text =
        code == kResultOutOfMemory ? "Not enough memory." : "Your computer failed to run Vornal Chess Adventure.\n";
    if (fatal)
        text += "This application will exit.\n";
    text += "Do you wish to see the log file?";
    // Only a cap: the fixed sentences above stay well below 511 characters.
    if (text.size() > 511)
        text.resize(511);
    return text;
}

int32_t ShowFatalError(int32_t code, bool fatal, const std::string &title)
{
    platform::MessageBoxAnswer answer = platform::ShowMessageBox(
        title, FatalErrorText(code, fatal), platform::MessageBoxButtons::YesNo, platform::MessageBoxIcon::Error);
    if (answer == platform::MessageBoxAnswer::Yes) {
        CAppLog log; // makes sure the file exists before the opener looks
        platform::OpenWithDesktop(CAppLog::LogFileName());
    }
    return code;
}
