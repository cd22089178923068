#include "XResources.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <unistd.h>

#include <vector>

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
    std::vector<XID> ours;

    // The connections of this process (the host's and the plug-in's framework each have one),
    // told from the window manager's by the process id the server knows for each.
    if (XResQueryExtension (display, &eventBase, &errorBase))
    {
        XResClientIdSpec everyPid { 0, XRES_CLIENT_ID_PID_MASK };
        long numIds = 0;
        XResClientIdValue* ids = nullptr;

        if (XResQueryClientIds (display, 1, &everyPid, &numIds, &ids) == Success)
        {
            for (long i = 0; i < numIds; ++i)
                if (XResGetClientPid (&ids[i]) == ::getpid())
                    ours.push_back (ids[i].spec.client);

            XResClientIdsDestroy (numIds, ids);
        }
    }

    for (const auto client : ours)
    {
        XResType* types = nullptr;
        int numTypes = 0;

        if (XResQueryClientResources (display, client, &numTypes, &types) == 0)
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

    XCloseDisplay (display);
    return counts;
}

} // namespace vantrel::test
