#pragma once

#include <map>
#include <string>

namespace vantrel::test
{

/** The resources the connections of this process hold on the X display, by type ("WINDOW",
    "COLORMAP", ...), as the server counts them (the X-Resource extension). Empty when there
    is no display or the server lacks the extension. */
std::map<std::string, long> countXResources();

} // namespace vantrel::test
