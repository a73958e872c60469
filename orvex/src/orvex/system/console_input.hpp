// The console input of both programs: standard input read so that only its real end ends it,
// whatever mode it was left in, and so that a quit signal ends a wait for a line, which a
// plain read restarted after the signal would keep waiting in.
#pragma once

#include <array>
#include <streambuf>

namespace orvex {

// Reads descriptor 0 once it has bytes, looking for a quit signal (quitSignalled) every
// 100 ms in between. Input that another program left non-blocking, or whose bytes another
// reader took between the wait and the read, is waited for again: only the end of the input
// is the end of the stream, and a failed read raises ConsoleException. The only reader of
// descriptor 0 in a program: it reads ahead into its own area, so it holds no more than that
// of the console whatever it gives; readConsoleLine bounds the line made of it.
class ConsoleInput final : public std::streambuf {
public:
    // `onQuit` runs when a quit signal has come, before the read or while it waits, and is to
    // raise the caller's failure; a stream that reads through this buffer passes it on when
    // its exception mask holds badbit. Without it a quit signal leaves the wait as it is.
    explicit ConsoleInput(void (*onQuit)() = nullptr) : onQuit_(onQuit) {}

protected:
    int_type underflow() override;

private:
    void (*onQuit_)();
    std::array<char, 256> area_{};
};

} // namespace orvex
