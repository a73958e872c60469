// A connection between one of our sockets and a plain-socket peer on loopback.
#pragma once

#include "orvex/ext/descriptor.hpp"
#include "orvex/ext/net.hpp"
#include "support/wire.hpp"

#include <gtest/gtest.h>

namespace kestrune::testing {

struct Connection {
    orvex::net::TCPSocket ours;
    int oursFd = -1; // the descriptor of `ours`, which `ours` owns
    Fd peer;

    Connection() {
        std::uint16_t port = 0;
        Fd listener = listenLoopback(port);
        const orvex::net::DescriptorsBefore before;
        ours = orvex::net::TCPSocket::open(orvex::net::resolve("127.0.0.1", port));
        oursFd = before.newConnection(ours);
        peer = acceptOne(listener);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { ours.close(); }
};

class Loopback : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orvex::net::initNet(); }

    Connection connection;
    orvex::net::TCPSocket& ours = connection.ours;
    const int oursFd = connection.oursFd;
    Fd& peer = connection.peer;
};

} // namespace kestrune::testing
