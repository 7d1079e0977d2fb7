/*
 * Leaves a socket's name in the file system by binding it and closing the descriptor without
 * unlinking.
 */
#include "testsupport/LocalSocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace test_support {

bool MakeSocketFile(const std::string& posixPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equal length is refused too, because the copy below includes the terminating null.
    if (posixPath.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, posixPath.c_str(), posixPath.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind fails when the name already exists, so a second call with the same path gives false.
    const bool bound = socket >= 0 && bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (socket >= 0)
        close(socket);  // the name stays
    return bound;
}

}  // namespace test_support
