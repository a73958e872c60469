// An X display that answers late: a relay on a free display of its own that holds each
// connection for a while before it hands it on to a real X server, as a slow link would.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrune::testing {

class SlowDisplay {
public:
    // Listens on the first free display from :300 on, in the abstract namespace and in
    // /tmp/.X11-unix, both of which Xlib tries; each connection waits `delay` before it is
    // joined to the X server of `target` (":N", on this machine).
    SlowDisplay(const std::string& target, std::chrono::milliseconds delay);
    SlowDisplay(const SlowDisplay&) = delete;
    SlowDisplay& operator=(const SlowDisplay&) = delete;
    // Drops every connection and removes the socket file.
    ~SlowDisplay();

    // ":N"
    const std::string& display() const { return display_; }

    // Connections that have come in so far, and of them those joined to the X server.
    int arrived() const;
    int handedOn() const;
    // Waits until `count` connections have come in; false when the time runs out first.
    bool waitForArrivals(int count, std::chrono::milliseconds patience);

private:
    void acceptAll();
    void relay(int client);

    std::string target_;
    std::chrono::milliseconds delay_;
    std::string display_;
    std::string socketFile_;
    int abstractListener_ = -1;
    int fileListener_ = -1;

    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    int handedOn_ = 0;
    std::thread acceptor_;
    // Written by the acceptor alone; joined after it.
    std::vector<std::thread> relays_;
};

} // namespace kestrune::testing
