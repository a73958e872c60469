// SlowDisplay: Unix sockets for a display of its own, a thread that takes the connections,
// and one per connection that waits out the delay and then relays bytes both ways.
#include "support/slow_display.hpp"

#include "support/screen.hpp"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace kestrune::testing {

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

std::string socketName(int display) {
    return "/tmp/.X11-unix/X" + std::to_string(display);
}

// The address of `name`, in the abstract namespace (a leading NUL byte) or as a file.
socklen_t unixAddress(const std::string& name, bool abstract, sockaddr_un& adr) {
    adr = {};
    adr.sun_family = AF_UNIX;
    const std::size_t at = abstract ? 1 : 0;
    std::memcpy(adr.sun_path + at, name.data(), name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + name.size() +
                                  (abstract ? 0 : 1));
}

// A socket listening at `name`; -1 when the address is taken.
int listenAt(const std::string& name, bool abstract) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) fail("socket");
    sockaddr_un adr;
    const socklen_t len = unixAddress(name, abstract, adr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&adr), len) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EADDRINUSE) return -1;
        errno = error;
        fail("bind");
    }
    if (::listen(fd, 16) != 0) fail("listen");
    return fd;
}

// A connection to the X server of display `display`, as Xlib makes it; -1 when none answers.
int connectToDisplay(int display) {
    for (bool abstract : {true, false}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        sockaddr_un adr;
        const socklen_t len = unixAddress(socketName(display), abstract, adr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&adr), len) == 0) return fd;
        ::close(fd);
    }
    return -1;
}

bool sendAll(int fd, const char* bytes, std::size_t n) {
    while (n > 0) {
        const ssize_t sent = ::send(fd, bytes, n, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        n -= static_cast<std::size_t>(sent);
    }
    return true;
}

constexpr int pollMs = 50;

} // namespace

SlowDisplay::SlowDisplay(const std::string& target, std::chrono::milliseconds delay)
    : target_(target), delay_(delay) {
    // Xvfb -displayfd takes the lowest free number: the tests' own screens stay far below.
    for (int n = 300; n < 1000 && abstractListener_ < 0; ++n) {
        if (displayTaken(n)) continue;
        const std::string name = socketName(n);
        // Binding is what claims a display: a test beside this one that binds it first wins.
        const int abstract = listenAt(name, true);
        if (abstract < 0) continue;
        int file = -1;
        if (std::filesystem::is_directory("/tmp/.X11-unix") && (file = listenAt(name, false)) < 0) {
            ::close(abstract);
            continue;
        }
        abstractListener_ = abstract;
        fileListener_ = file;
        if (file >= 0) socketFile_ = name;
        display_ = ':' + std::to_string(n);
    }
    if (abstractListener_ < 0) throw std::runtime_error("every display from :300 to :999 is taken");
    acceptor_ = std::thread(&SlowDisplay::acceptAll, this);
}

SlowDisplay::~SlowDisplay() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    acceptor_.join();
    for (std::thread& t : relays_)
        t.join();
    ::close(abstractListener_);
    if (fileListener_ >= 0) ::close(fileListener_);
    if (!socketFile_.empty()) ::unlink(socketFile_.c_str());
}

int SlowDisplay::arrived() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return arrived_;
}

int SlowDisplay::handedOn() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return handedOn_;
}

bool SlowDisplay::waitForArrivals(int count, std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return arrived_ >= count; });
}

void SlowDisplay::acceptAll() {
    while (!stop_) {
        pollfd listeners[2] = {{abstractListener_, POLLIN, 0}, {fileListener_, POLLIN, 0}};
        if (::poll(listeners, fileListener_ >= 0 ? 2 : 1, pollMs) <= 0) continue;
        for (const pollfd& l : listeners) {
            if (l.fd < 0 || (l.revents & POLLIN) == 0) continue;
            const int client = ::accept4(l.fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                ++arrived_;
            }
            changed_.notify_all();
            relays_.emplace_back(&SlowDisplay::relay, this, client);
        }
    }
}

void SlowDisplay::relay(int client) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (changed_.wait_for(lock, delay_, [&] { return stop_.load(); })) {
            ::close(client);
            return;
        }
    }
    const int server = connectToDisplay(std::stoi(target_.substr(1)));
    if (server < 0) {
        ::close(client);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++handedOn_;
    }
    changed_.notify_all();
    // Either side's end, or a failure, ends both.
    std::vector<char> buffer(65536);
    for (bool open = true; open && !stop_;) {
        pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(ends, 2, pollMs) <= 0) continue;
        for (int k = 0; k < 2 && open; ++k) {
            if (ends[k].revents == 0) continue;
            const ssize_t n = ::read(ends[k].fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            open = n > 0 && sendAll(ends[1 - k].fd, buffer.data(), static_cast<std::size_t>(n));
        }
    }
    ::close(client);
    ::close(server);
}

} // namespace kestrune::testing
