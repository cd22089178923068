#include "XResources.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

// The X-Resource calls answer true (not Success) when they succeed.

namespace vantrel::test
{

std::map<std::string, long> countXResources()
{
    std::map<std::string, long> counts;
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return counts;

    int eventBase = 0, errorBase = 0;
    XResClient* clients = nullptr;
    int numClients = 0;

    if (XResQueryExtension (display, &eventBase, &errorBase) && XResQueryClients (display, &numClients, &clients) != 0)
    {
        for (int i = 0; i < numClients; ++i)
        {
            XResType* types = nullptr;
            int numTypes = 0;

            if (XResQueryClientResources (display, clients[i].resource_base, &numTypes, &types) == 0)
                continue;

            for (int t = 0; t < numTypes; ++t)
            {
                if (auto* name = XGetAtomName (display, types[t].resource_type))
                {
                    counts[name] += (long) types[t].count;
                    XFree (name);
                }
            }

            XFree (types);
        }

        XFree (clients);
    }

    XCloseDisplay (display);
    return counts;
}

} // namespace vantrel::test
