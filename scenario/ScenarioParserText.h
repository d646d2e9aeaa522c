#pragma once

// Text helpers of the scenario script reader.

#include <string>
#include <vector>

namespace scenario_text {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string Cut(std::string const &text, size_t max) { return text.size() > max ? text.substr(0, max) : text; }

// Without blanks and tabs at both ends.
std::string Trim(std::string const &text);

// Fields separated by ',', each trimmed; the list ends at the first empty field.
std::vector<std::string> SplitList(std::string const &text);

// key=value split at the first '='; both trimmed. False without '='.
bool SplitPair(std::string const &field, char separator, std::string &key, std::string &value);

// Decimal digits with an optional leading '-'. 0 when read, 32 when the text
// holds anything else or the number does not fit an int.
int ReadStrictInteger(std::string const &text, int &out);

// Every digit counts, other characters are passed over, any '-' makes the
// number negative; beyond the int range it saturates.
int ReadLenientInteger(std::string const &text);

} // namespace scenario_text
