// PollRelay: accept, "ok", then GoOn and the relayed pairs, each frame set in one write.
#include "poll_relay.hpp"

#include "frames.hpp"

#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>

namespace kestrune::bench {

PollRelay::PollRelay(int players) : players_(players) {
    if (players < 1 || players > 10) throw std::invalid_argument("1 to 10 players");
    listener_ = testing::listenLoopback(port_);
    thread_ = std::thread([this] {
        try {
            run();
        } catch (const std::exception&) {
            // A player left: the benchmark is over.
        }
    });
}

PollRelay::~PollRelay() {
    // Wakes an accept still waiting for players.
    ::shutdown(listener_.get(), SHUT_RDWR);
    thread_.join();
}

void PollRelay::run() {
    std::vector<testing::Fd> socs;
    std::vector<FrameReader> readers;
    for (int i = 0; i < players_; ++i) {
        socs.push_back(testing::acceptOne(listener_));
        readers.emplace_back(socs.back().get());
        for (std::string_view msg; (msg = readers.back().next()) != "ok";)
            if (msg == "me?") sendFrames(socs.back().get(), {std::to_string(i)});
    }
    std::vector<pollfd> fds;
    for (const testing::Fd& s : socs)
        fds.push_back({s.get(), POLLIN, 0});
    const std::string index[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (;;) {
        for (const testing::Fd& s : socs)
            sendFrames(s.get(), {"GoOn"});
        for (int left = players_; left > 0;) {
            // Frames already buffered count as ready without asking the system.
            bool anyBuffered = false;
            for (const FrameReader& r : readers)
                anyBuffered |= r.buffered();
            if (!anyBuffered && ::poll(fds.data(), fds.size(), 1000) <= 0) continue;
            for (int i = 0; i < players_; ++i) {
                if (!readers[i].buffered() && !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                fds[i].revents = 0;
                std::string_view input = readers[i].next();
                for (int j = 0; j < players_; ++j)
                    if (j != i) sendFrames(socs[j].get(), {index[i], input});
                --left;
            }
        }
    }
}

} // namespace kestrune::bench
