// Plain-socket peers for tests and benchmarks: loopback connections and frames read with a
// time-out, so a misbehaving program under test fails the check instead of hanging it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune::testing {

using namespace std::chrono_literals;

// An owned file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release();
    void reset();

private:
    int fd_ = -1;
};

// A port that was free a moment ago (bound and released again).
std::uint16_t freePort();

// A socket listening on 127.0.0.1 at an ephemeral port, which it reports. Once its queue
// of connections not yet accepted holds more than `backlog`, the system drops every further
// request, and the connect waits.
Fd listenLoopback(std::uint16_t& port, int backlog = 16);

Fd acceptOne(const Fd& listener);

// One attempt; an empty Fd when the connection is refused (or reset by a listening socket
// that closes as it takes it).
Fd connectLoopback(std::uint16_t port);

// Retries until a connection is made; throws when `patience` runs out.
Fd connectWhenListening(std::uint16_t port, std::chrono::milliseconds patience = 10s);

// One attempt at a socket known to listen, so a refusal throws. A reset counts as reached:
// the listening socket was closed as it took the connection, which comes back reset.
Fd connectToListener(std::uint16_t port);

// One connection to a socket known to listen, with the smallest receive buffer and segments
// that the system allows. Set before connecting, they keep the window and the peer's send
// buffer small (loopback's large segments give a large one): the peer's sends stall after
// a few KiB.
Fd connectNarrow(std::uint16_t port);

void writeAll(const Fd& fd, std::string_view bytes);

// Exactly `n` bytes; nothing when the time runs out or the peer closes first.
std::optional<std::string> readExact(const Fd& fd, std::size_t n,
                                     std::chrono::milliseconds patience = 5s);

// Whether bytes can be read within `patience` (the end of the connection counts as readable).
bool readable(const Fd& fd, std::chrono::milliseconds patience);

// Whether the peer's system has taken every byte written to `fd` within `patience`: then they
// wait in its receive queue, where a wait of the peer finds them.
bool delivered(const Fd& fd, std::chrono::milliseconds patience);

// Whether the socket `fd` holds no byte that has arrived and is still unread within `patience`.
bool readOut(int fd, std::chrono::milliseconds patience);

// Whether the peer has closed the connection within `patience`; pending data is discarded.
bool closedByPeer(const Fd& fd, std::chrono::milliseconds patience);

// One frame written in a single write.
void writeFrame(const Fd& fd, std::string_view text);

// The text of the next frame; throws when none arrives in time.
std::string readFrame(const Fd& fd, std::chrono::milliseconds patience = 5s);

// readFrame, but a note in parentheses instead of the throw, for a check that compares the
// text and shows what came instead.
std::string frameOrNothing(const Fd& fd, std::chrono::milliseconds patience);

} // namespace kestrune::testing
