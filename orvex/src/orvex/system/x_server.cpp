// xServerAnswers: DISPLAY parsed as Xlib parses it, and a session opened where Xlib opens one.
#include "orvex/system/x_server.hpp"

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvex {

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long firstTcpPort = 6000;

// Whether `fd` shows `events` by `deadline`.
bool ready(int fd, short events, Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd wait{fd, events, 0};
    return left.count() > 0 && ::poll(&wait, 1, static_cast<int>(left.count())) == 1 &&
           (wait.revents & events) != 0;
}

// Whether an X server at `address` replies by `deadline`. Non-blocking, so that a host that
// never answers, or a Unix listener whose queue is full, holds nobody up.
bool answers(const sockaddr* address, socklen_t length, Clock::time_point deadline) {
    const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int error = 0;
    socklen_t size = sizeof error;
    const bool connected =
        ::connect(fd, address, length) == 0 ||
        (errno == EINPROGRESS && ready(fd, POLLOUT, deadline) &&
         ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0);
    // The opening of a session, little-endian, protocol 11.0, without a cookie. A server's
    // reply starts with its verdict: refused (0), admitted (1) or asked to authenticate (2).
    static constexpr unsigned char opening[12] = {'l', 0, 11, 0};
    unsigned char verdict = 0xff;
    const bool replied =
        connected && ::send(fd, opening, sizeof opening, MSG_NOSIGNAL) == sizeof opening &&
        ready(fd, POLLIN, deadline) && ::recv(fd, &verdict, 1, 0) == 1 && verdict <= 2;
    ::close(fd);
    return replied;
}

// Linux servers listen in the abstract namespace too, where no file can be missing or stale.
bool unixAnswers(unsigned long number, Clock::time_point deadline) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    const auto* any = reinterpret_cast<const sockaddr*>(&address);
    const auto abstract = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (answers(any, abstract, deadline)) return true;
    std::memcpy(address.sun_path, path.data(), path.size() + 1);
    return answers(any, static_cast<socklen_t>(sizeof address), deadline);
}

bool tcpAnswers(const std::string& host, unsigned long number, Clock::time_point deadline) {
    if (number > 65535 - firstTcpPort) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(firstTcpPort + number);
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
    bool answered = false;
    for (const addrinfo* a = found; a && !answered; a = a->ai_next)
        answered = answers(a->ai_addr, a->ai_addrlen, deadline);
    ::freeaddrinfo(found);
    return answered;
}

bool digitsOnly(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

bool xServerAnswers(std::string_view display, std::chrono::milliseconds patience) {
    const Clock::time_point deadline = Clock::now() + patience;
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos || display.find('/') != std::string_view::npos)
        return false;
    std::string_view host = display.substr(0, colon);
    if (host.ends_with(':')) return false;
    const std::string_view rest = display.substr(colon + 1);
    const std::string_view digits = rest.substr(0, rest.find('.'));
    if (!digitsOnly(digits) ||
        (digits.size() < rest.size() && !digitsOnly(rest.substr(digits.size() + 1))))
        return false;
    unsigned long number = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), number).ec != std::errc{})
        return false;
    if (host == "unix") return unixAnswers(number, deadline);
    if (host.empty())
        return unixAnswers(number, deadline) || tcpAnswers("localhost", number, deadline);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return tcpAnswers(std::string(host), number, deadline);
}

} // namespace orvex
