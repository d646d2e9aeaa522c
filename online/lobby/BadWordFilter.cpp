/*
 * Loads a list of words, lowers their ASCII letters once, and then searches lowered texts for
 * them. The constructor takes the file name from the INI and calls Load, which reads the file and
 * passes its contents to LoadText.
 */
#include "online/lobby/BadWordFilter.h"

#include "app/AppLog.h"
#include "app/AsciiCase.h"
#include "app/IniFile.h"
#include "display/Display.h"

CBadWordFilter::CBadWordFilter(CDisplay *display) : m_display(display)
{
    CIniFile *app = display ? display->AppIni() : nullptr;
    const std::string file = app ? app->GetString("Multiplayer", "BadWordFile", "") : "";
    if (!file.empty())
        Load(file.c_str());
}

// "cat\r\ndog\r\n" adds two words, "cat\r\ndog" only one. Stopping at an empty line also keeps
// empty words out of the list; one of those would be found in every text.
int CBadWordFilter::LoadText(std::string_view text)
{
    int added = 0;
    size_t at = 0;
    for (;;) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string_view::npos || end == at)
            break;
        m_words.push_back(AsciiLowered(text.substr(at, end - at)));
        ++added;
        at = end + 2;
    }
    return added;
}

int CBadWordFilter::Load(const char *fileName)
{
    if (!fileName || !*fileName)
        return 0;
    // The name is relative to the data folder, as every file the INI names.
    std::string path = fileName;
    if (m_display && !m_display->AppBaseDirectory().empty())
        path = m_display->AppBaseDirectory() + "\\" + path;
    size_t size = 0;
    // Without a display there is nothing to read through, so the buffer stays empty and the
    // failure is logged.
    FileBuffer data = m_display ? m_display->LoadFile(path.c_str(), &size) : FileBuffer();
    if (!data) {
        LogPrintf(kLogError, "CBadWordFilter::Load, cannot read the word file %s\n", fileName);
        return 0;
    }
    const int added = LoadText(std::string_view(data.get(), size));
    if (added == 0)
        LogPrintf(kLogError, "CBadWordFilter::Load, %s holds no words (each must be a line ended by CR LF)\n",
                  fileName);
    return added;
}

bool CBadWordFilter::ContainsBadWord(std::string_view text) const
{
    if (text.empty() || m_words.empty())
        return false;
    // The words were lowered on loading, so lowering the text is enough to ignore case.
    const std::string lower = AsciiLowered(text);
    for (const std::string &word : m_words)
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}
