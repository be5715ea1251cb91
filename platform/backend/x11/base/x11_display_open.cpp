#include "backend/x11/base/x11_display_open.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace plat {
namespace {

// Where a server on another host has this long to take the connection.
constexpr int kConnectPatienceMs = 3000;

// The name as the terminal may show it: the user's own text, but no control characters that
// would act on the terminal, and not without end.
std::string shown(const char* name) {
    std::string out;
    for (const char* c = name; *c && out.size() < 80; ++c) out += (*c >= ' ' && *c <= '~') ? *c : '?';
    return out;
}

// Whether anything takes a stream connection at the address; the socket is closed at once,
// before the X protocol starts, so the server sees no client and says nothing.
bool accepts(int family, const sockaddr* address, socklen_t length) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool connected = ::connect(fd, address, length) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        connected = ::poll(&p, 1, kConnectPatienceMs) == 1 &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    ::close(fd);
    return connected;
}

bool local_socket_accepts(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
    if (path.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return accepts(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
}

bool tcp_accepts(const char* host, int display) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(6000 + display);
    if (::getaddrinfo(host, port.c_str(), &hints, &found) != 0) return false;
    bool any = false;
    for (const addrinfo* a = found; a && !any; a = a->ai_next) any = accepts(a->ai_family, a->ai_addr, a->ai_addrlen);
    ::freeaddrinfo(found);
    return any;
}

// Where Xlib looks for the server, as its transport library does: a local display at its
// socket (abstract, then in the file system, then TCP on this host), another host by TCP.
bool server_listens(const std::string& host, int display) {
    if (host.empty() || host == "unix") {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        return local_socket_accepts(socket, true) || local_socket_accepts(socket, false) ||
               (host.empty() && tcp_accepts("localhost", display));
    }
    return tcp_accepts(host.c_str(), display);
}

// Why a display that Xlib did not open cannot be opened, found without a second X client:
// its name is checked, then whether anything listens where the server should.
std::string why_not(const char* name) {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(name, &host, &display, &screen))
        return "cannot open display '" + shown(name) + "': it is not a display name such as :0; is DISPLAY right?";
    const std::unique_ptr<char, decltype(&std::free)> owned(host, &std::free);
    const std::string prefix = "cannot open display " + shown(name) + ": ";
    if (!server_listens(host, display))
        return prefix + "no X server listens there; is the X server running, is DISPLAY right?";
    return prefix + "the X server refused the connection; is XAUTHORITY right?";
}

}  // namespace

Result<Display*> open_x11_display(const char* name) {
    if (!name || !*name) return Error{"cannot open an X display: DISPLAY is not set"};
    if (Display* display = XOpenDisplay(name)) return display;
    return Error{why_not(name)};
}

}  // namespace plat
