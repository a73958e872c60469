// Loopback sockets and frames for test and benchmark peers.
#include "support/wire.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fstream>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace kestrune::testing {

namespace {
// errno is read when the exception is built, so this must be called right after the failing call,
// before anything else can change errno.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The port and the address are in network byte order. Port 0 lets bind pick an ephemeral port.
sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in adr{};
    adr.sin_family = AF_INET;
    adr.sin_port = htons(port);
    adr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return adr;
}

// SOCK_CLOEXEC closes the socket in any program started later with exec, so such a program never
// holds a test's connection open.
Fd tcpSocket() {
    Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) fail("socket");
    return fd;
}

// Reads back the port the system actually bound, in host byte order.
std::uint16_t boundPort(const Fd& fd) {
    sockaddr_in adr{};
    socklen_t len = sizeof adr;
    if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&adr), &len) != 0) fail("getsockname");
    return ntohs(adr.sin_port);
}

// Turns Nagle's algorithm off, so each small frame is sent at once instead of waiting to be merged
// with later ones.
void noDelay(const Fd& fd) {
    int on = 1;
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Connects `fd` to the loopback `port`; the errno of a failure, or 0.
int connectTo(const Fd& fd, std::uint16_t port) {
    // The errno is returned instead of thrown, so each caller decides which failures count as
    // reached. noDelay runs only on a connected socket.
    sockaddr_in adr = loopback(port);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&adr), sizeof adr) != 0) return errno;
    noDelay(fd);
    return 0;
}
} // namespace

// The self-check matters: without it, reset would close the descriptor that release then hands
// back.
Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = other.release();
    }
    return *this;
}

// Hands the descriptor over. This Fd then holds -1, so its destructor closes nothing.
int Fd::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void Fd::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Ports come from 10000 up to just below the ephemeral range. With a range of "32768 60999" that
// is 10000..32767. If the file cannot be read, 32768 is assumed. std::max keeps the bounds ordered
// when the range starts at 10001 or lower. A zeroed address binds on every interface. Each socket
// is closed at the end of its attempt, which releases the port again.
std::uint16_t freePort() {
    // Below the range that the system takes the ports of outgoing connections from: a port
    // from that range can be taken by any test's connection before the program binds it.
    int lowestEphemeral = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> lowestEphemeral;
    static std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<int> below(10000, std::max(10001, lowestEphemeral - 1));
    for (int attempt = 0; attempt < 1000; ++attempt) {
        Fd fd = tcpSocket();
        sockaddr_in adr{};
        adr.sin_family = AF_INET;
        adr.sin_port = htons(static_cast<std::uint16_t>(below(pick)));
        if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&adr), sizeof adr) == 0)
            return boundPort(fd);
    }
    throw std::runtime_error("no free port below " + std::to_string(lowestEphemeral));
}

// Binding to port 0 lets the system choose the port, which is then written back into `port`.
Fd listenLoopback(std::uint16_t& port, int backlog) {
    Fd fd = tcpSocket();
    sockaddr_in adr = loopback(0);
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&adr), sizeof adr) != 0) fail("bind");
    if (::listen(fd.get(), backlog) != 0) fail("listen");
    port = boundPort(fd);
    return fd;
}

Fd acceptOne(const Fd& listener) {
    Fd fd(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!fd) fail("accept");
    noDelay(fd);
    return fd;
}

// A refusal or a reset gives an empty Fd. Any other error throws.
Fd connectLoopback(std::uint16_t port) {
    Fd fd = tcpSocket();
    if (const int error = connectTo(fd, port)) {
        // A listening socket closed while it takes the connection resets it instead.
        if (error == ECONNREFUSED || error == ECONNRESET) return Fd();
        errno = error;
        fail("connect");
    }
    return fd;
}

// Every call makes at least one attempt, because the deadline is checked only after a refusal.
// Attempts are 10 ms apart.
Fd connectWhenListening(std::uint16_t port, std::chrono::milliseconds patience) {
    auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (Fd fd = connectLoopback(port)) return fd;
        if (std::chrono::steady_clock::now() > until)
            throw std::runtime_error("nothing listens on port " + std::to_string(port));
        std::this_thread::sleep_for(10ms);
    }
}

Fd connectToListener(std::uint16_t port) {
    Fd fd = tcpSocket();
    // Only a reset is let through, and the socket is returned as connected.
    if (const int error = connectTo(fd, port); error != 0 && error != ECONNRESET) {
        errno = error;
        fail("connect");
    }
    return fd;
}

Fd connectNarrow(std::uint16_t port) {
    Fd fd = tcpSocket();
    // The system raises a receive buffer to its minimum but refuses a segment size below
    // its own, 88 bytes.
    int leastBuffer = 1;
    int leastSegment = 88;
    if (::setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &leastBuffer, sizeof leastBuffer) != 0)
        fail("setsockopt SO_RCVBUF");
    if (::setsockopt(fd.get(), IPPROTO_TCP, TCP_MAXSEG, &leastSegment, sizeof leastSegment) != 0)
        fail("setsockopt TCP_MAXSEG");
    if (const int error = connectTo(fd, port)) {
        errno = error;
        fail("connect");
    }
    return fd;
}

// MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE. A partial
// send drops what went out and sends the rest.
void writeAll(const Fd& fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("send");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// poll counts a descriptor whose revents are nonzero, so a hang-up or an error also makes this
// true.
bool readable(const Fd& fd, std::chrono::milliseconds patience) {
    pollfd p{fd.get(), POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(patience.count()));
    if (r < 0) fail("poll");
    return r > 0;
}

// The time left is worked out again before each read, so several partial reads still share one
// deadline. For example, 4 bytes arriving as 1 and then 3 need two passes. A recv of 0 means the
// peer has closed.
std::optional<std::string> readExact(const Fd& fd, std::size_t n,
                                     std::chrono::milliseconds patience) {
    auto until = std::chrono::steady_clock::now() + patience;
    std::string bytes(n, '\0');
    for (std::size_t got = 0; got < n;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readable(fd, left)) return std::nullopt;
        ssize_t r = ::recv(fd.get(), bytes.data() + got, n - got, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return std::nullopt;
        got += static_cast<std::size_t>(r);
    }
    return bytes;
}

namespace {
// Whether the count of bytes that `request` (SIOCINQ, SIOCOUTQ) gives for socket `fd` comes
// to 0 within `patience`.
bool queueEmptied(int fd, unsigned long request, std::chrono::milliseconds patience) {
    // Checks every 1 ms. The queue is measured before the deadline is checked, so zero patience
    // still makes one check.
    for (const auto until = std::chrono::steady_clock::now() + patience;;
         std::this_thread::sleep_for(1ms)) {
        int bytes = 0;
        if (::ioctl(fd, request, &bytes) != 0) fail("ioctl");
        if (bytes == 0) return true;
        if (std::chrono::steady_clock::now() > until) return false;
    }
}
} // namespace

bool delivered(const Fd& fd, std::chrono::milliseconds patience) {
    // The peer acknowledges what it has queued.
    return queueEmptied(fd.get(), SIOCOUTQ, patience);
}

// Takes a raw descriptor, so it also works on sockets that no Fd holds. SIOCINQ counts bytes that
// have arrived but are not yet read.
bool readOut(int fd, std::chrono::milliseconds patience) {
    return queueEmptied(fd, SIOCINQ, patience);
}

// Reads and throws away up to 512 bytes at a time until recv gives 0 (an orderly close) or
// ECONNRESET. Any other error except EINTR throws. Running out of time gives false.
bool closedByPeer(const Fd& fd, std::chrono::milliseconds patience) {
    auto until = std::chrono::steady_clock::now() + patience;
    char scratch[512];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readable(fd, left)) return false;
        ssize_t r = ::recv(fd.get(), scratch, sizeof scratch, 0);
        if (r == 0 || (r < 0 && errno == ECONNRESET)) return true;
        if (r < 0 && errno != EINTR) fail("recv");
    }
}

// A frame is one length byte followed by the text, which is why 255 is the limit. For example,
// "hi" is sent as 0x02 'h' 'i'.
void writeFrame(const Fd& fd, std::string_view text) {
    if (text.size() > 255) throw std::invalid_argument("frame text over 255 bytes");
    std::string frame(1, static_cast<char>(text.size()));
    frame += text;
    writeAll(fd, frame);
}

// The length byte is cast to unsigned char, so a length of 200 is not read as negative.
std::string readFrame(const Fd& fd, std::chrono::milliseconds patience) {
    auto until = std::chrono::steady_clock::now() + patience;
    auto length = readExact(fd, 1, patience);
    if (!length) throw std::runtime_error("no frame arrived");
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    // At least 1 ms is given, because readExact fails without reading when no time is left. If the
    // length byte took 4.9 s of 5 s, the text gets the remaining 100 ms.
    auto text = readExact(fd, static_cast<unsigned char>((*length)[0]), std::max(left, 1ms));
    if (!text) throw std::runtime_error("frame broke off");
    return *text;
}

std::string frameOrNothing(const Fd& fd, std::chrono::milliseconds patience) {
    // std::system_error derives from runtime_error, so a poll failure also becomes a note here.
    try {
        return readFrame(fd, patience);
    } catch (const std::runtime_error& e) {
        return "(no whole frame within " + std::to_string(patience.count()) + " ms: " + e.what() +
               ")";
    }
}

} // namespace kestrune::testing
