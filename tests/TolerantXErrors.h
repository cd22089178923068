#pragma once

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace vantrel::test
{

/** Xlib's default error handler ends the process on any error, even the harmless BadWindow
    that arrives when a query races a window that was just closed. A host installs a handler
    that ignores them (JUCE does so for its own applications); test programs play host, so
    they do the same. */
inline void installTolerantXErrorHandler()
{
#if defined(__linux__)
    using Handler = int (*) (void* display, void* event);
    using SetHandler = Handler (*) (Handler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
#endif
}

} // namespace vantrel::test
