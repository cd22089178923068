#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantrel::test
{

/** A Unix socket bound at the path, as a running program leaves one in a folder; its
    descriptor (close it when done), or -1 when it could not be made. */
inline int bindUnixSocket (const juce::String& path)
{
    const auto socket = ::socket (AF_UNIX, SOCK_STREAM, 0);

    if (socket < 0)
        return -1;

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, path.toRawUTF8(), sizeof (address.sun_path) - 1);

    if (::bind (socket, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
    {
        ::close (socket);
        return -1;
    }

    return socket;
}

} // namespace vantrel::test
