// The client's console input: standard input read so that a quit signal ends a wait for a
// line, which a plain read restarted after the signal would keep waiting in.
#pragma once

#include <array>
#include <streambuf>

namespace kestrune::client {

// Reads descriptor 0 once it has bytes, looking for a quit signal every 100 ms in between.
// A quit signal, before the read or while it waits, raises QuitException; a stream that
// reads through this buffer passes it on when its exception mask holds badbit. The end of
// the input and a failed read are the end of the stream. The only reader of descriptor 0 in
// the program: it reads ahead into its own area.
class ConsoleInput final : public std::streambuf {
protected:
    int_type underflow() override;

private:
    std::array<char, 256> area_{};
};

} // namespace kestrune::client
