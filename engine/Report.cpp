#include "engine/Report.h"

namespace ostrel {

SearchReports g_searchReports;

} // namespace ostrel
