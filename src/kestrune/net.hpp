// Message framing of both programs: one length byte, then at most 255 bytes of text.
#pragma once

#include "orvex/ext/net.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune::net {

// The TCP port both programs hand to the socket layer.
inline std::uint16_t port = 11112;

// The one receive area of the program: every received text is a view into it.
inline std::array<char, 255> buffer{};

// Sends `msg` as one frame; fails with "Too long message" before sending anything when it
// does not fit the length byte.
void sendStr(std::string_view msg, const orvex::net::TCPSocket& soc);

// Receives the next whole frame. The text stays valid until the next receive. Fails with
// "Connection closed" when the connection ends before the frame is complete.
std::string_view receiveStr(const orvex::net::TCPSocket& soc);

// What a receive does before each of its reads: wait until the connection has bytes or its
// end to read, or give up. A caller that must stay responsive while its peer is silent waits
// in slices of its own and looks at other things between them.
class ReadWait {
public:
    // True once a read will not block; false to give up the frame.
    virtual bool untilReadable() = 0;

protected:
    ~ReadWait() = default;
};

// receiveStr that calls `wait` before each read: the length byte and every later segment.
// Nothing when the wait gives up; the bytes of the frame read so far are then lost.
std::optional<std::string_view> receiveStr(const orvex::net::TCPSocket& soc, ReadWait& wait);

// What a send does while the connection takes no more bytes: wait until it takes some, or
// give up. The counterpart of ReadWait for a peer that stops reading.
class WriteWait {
public:
    // True once the connection takes bytes again (or has failed, which the send reports);
    // false to give up the frame.
    virtual bool untilWritable() = 0;

protected:
    ~WriteWait() = default;
};

// sendStr over the connection's descriptor `fd` (orvex::net::DescriptorsBefore) that never
// blocks in the system's send: whatever the connection does not take at once waits for `wait`.
// The same bytes as sendStr. False when the wait gives up; the bytes sent so far stay sent.
bool sendStr(std::string_view msg, int fd, WriteWait& wait);

} // namespace kestrune::net
