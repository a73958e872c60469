// Frames over a real loopback connection: sizes, pieces, byte values, the shared buffer and a
// peer that goes away.
#include "kestrune/net.hpp"
#include "loopback.hpp"

#include <gmock/gmock.h>

#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace kestrune::testing {
namespace {

using Framing = Loopback;
using net::receiveStr;
using net::sendStr;

// Every byte value from 0 to 254, which is 255 bytes: the longest text one length byte can
// announce. It holds every value but 0xff.
std::string allBytesBut255() {
    std::string s;
    for (int b = 0; b < 255; ++b)
        s.push_back(static_cast<char>(b));
    return s;
}

TEST_F(Framing, SendWritesTheLengthByteThenTheText) {
    struct Case {
        std::string text;
    };
    // Covers the empty text (length byte 0), the bytes 0x00, 0x80 and 0xff, and two texts at the
    // 255-byte maximum.
    for (const Case& c : {Case{""}, Case{"GoOn"}, Case{std::string("\0\x80\xff", 3)},
                          Case{std::string(255, 'x')}, Case{allBytesBut255()}}) {
        sendStr(c.text, ours);
        // The length byte plus the text, for example 1 + 4 = 5 bytes for "GoOn".
        auto wire = readExact(peer, 1 + c.text.size());
        ASSERT_TRUE(wire) << "text of " << c.text.size() << " bytes";
        // Read as unsigned, so a length of 255 compares as 255 and not as -1.
        EXPECT_EQ(static_cast<unsigned char>((*wire)[0]), c.text.size());
        EXPECT_EQ(wire->substr(1), c.text);
    }
    EXPECT_FALSE(readable(peer, 50ms)) << "nothing beyond the frames";
}

TEST_F(Framing, ReceiveReturnsEachFrameWhole) {
    for (const std::string& text : {std::string(), std::string("j_s"), std::string(255, 'y'),
                                    allBytesBut255(), std::string(1, '\xff')}) {
        writeFrame(peer, text);
        EXPECT_EQ(receiveStr(ours), text) << "text of " << text.size() << " bytes";
    }
}

TEST_F(Framing, TooLongTextFailsAndSendsNothing) {
    try {
        // 256 is one more than a length byte holds, so this must throw before any byte reaches the
        // socket.
        sendStr(std::string(256, 'z'), ours);
        FAIL() << "a text of 256 bytes was sent";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Too long message");
    }
    EXPECT_FALSE(readable(peer, 50ms));
}

TEST_F(Framing, TextArrivingInPiecesIsJoined) {
    std::thread writer([&] {
        // 0x0b announces 11 bytes, the length of "hello world", which then arrives in three
        // writes.
        writeAll(peer, std::string(1, '\x0b'));
        // Each piece once the receive has taken every byte before it.
        for (std::string_view piece : {"hello", " ", "world"}) {
            EXPECT_TRUE(delivered(peer, 20s) && readOut(oursFd, 20s)) << "the receive stopped";
            writeAll(peer, piece);
        }
    });
    // The receive blocks across all three pieces and returns them as one text.
    EXPECT_EQ(receiveStr(ours), "hello world");
    writer.join();
}

TEST_F(Framing, FramesArrivingTogetherAreReturnedOneByOne) {
    const std::vector<std::string> texts = {"0", "_r_", "", "GoOn"};
    std::string together;
    for (const std::string& t : texts)
        together += static_cast<char>(t.size()) + t;
    writeAll(peer, together);
    for (const std::string& t : texts)
        EXPECT_EQ(receiveStr(ours), t);
}

TEST_F(Framing, NextReceiveOverwritesTheText) {
    writeFrame(peer, "first");
    writeFrame(peer, "later");
    // receiveStr returns a view into one buffer that every receive shares.
    std::string_view first = receiveStr(ours);
    ASSERT_EQ(first, "first");
    std::string_view second = receiveStr(ours);
    // Both views start at the same address. The second receive overwrote the text the first view
    // shows, so a caller must copy a text before receiving again.
    EXPECT_EQ(second.data(), first.data());
    EXPECT_EQ(first, "later");
}

TEST_F(Framing, PeerGoingAwayFailsTheReceive) {
    struct Case {
        const char* name;
        std::string sentBeforeClosing;
        bool reset;
    };
    // Three ways to lose the peer: a close before any byte, a close after a length byte of 5 and
    // only 2 of its bytes, and a reset.
    for (const Case& c : {Case{"closed before the length byte", "", false},
                          Case{"closed inside the text",
                               std::string("\x05"
                                           "ab"),
                               false},
                          Case{"reset", "", true}}) {
        Connection fresh;
        writeAll(fresh.peer, c.sentBeforeClosing);
        if (c.reset) {
            // Lingering on with a zero timeout makes the close abort the connection with a reset
            // instead of an orderly shutdown.
            linger abort{1, 0};
            setsockopt(fresh.peer.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        fresh.peer.reset();
        try {
            receiveStr(fresh.ours);
            ADD_FAILURE() << c.name << ": a receive on a gone connection returned";
        } catch (const orvex::SDLException& e) {
            EXPECT_THAT(e.what(), ::testing::StartsWith("Connection closed")) << c.name;
        }
    }
}

TEST_F(Framing, SendingToAGonePeerFailsInsteadOfKilling) {
    peer.reset();
    // The first sends may still be taken by the system before the reset comes back.
    auto sendUntilFailure = [&] {
        for (int i = 0; i < 1000; ++i) {
            sendStr("GoOn", ours);
            std::this_thread::sleep_for(1ms);
        }
    };
    try {
        sendUntilFailure();
        FAIL() << "every send to a closed connection succeeded";
    } catch (const orvex::net::SDLNetException& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("Connection closed"));
    }
}

} // namespace
} // namespace kestrune::testing
