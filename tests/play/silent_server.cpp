// A stand-in for the server program that takes its two console answers, listens on loopback
// at the port given, accepts every player and never answers: its clients stay in their
// hand-shake. Told to stop with SIGTERM it writes to the file "stopped" in its working folder
// how many players were still connected then and when it was told (milliseconds on the
// monotonic clock), and ends.
#include <arpa/inet.h>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {
volatile std::sig_atomic_t stopAsked = 0;
timespec stopAskedAt{};

void noteStop(int) {
    if (!stopAsked) ::clock_gettime(CLOCK_MONOTONIC, &stopAskedAt);
    stopAsked = 1;
}
} // namespace

int main() {
    std::signal(SIGTERM, noteStop);
    std::string port, count;
    if (!std::getline(std::cin, port) || !std::getline(std::cin, count)) return 1;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adr{};
    adr.sin_family = AF_INET;
    adr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    adr.sin_port = htons(static_cast<std::uint16_t>(std::stoul(port)));
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&adr), sizeof adr) != 0 ||
        ::listen(listener, 16) != 0) {
        std::perror("silent_server");
        return 1;
    }
    std::puts("Bereit! Warte auf Spieler");
    std::fflush(stdout);
    // Reads and drops what the players send, so that the end is a plain hang-up for them
    // rather than a reset for unread data. Once told to stop it takes the hang-ups already
    // there before it counts.
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (;;) {
        const bool stopping = stopAsked != 0;
        const int ready = ::poll(fds.data(), fds.size(), stopping ? 0 : 50);
        if (ready < 0) continue;
        if (stopping && ready == 0) break;
        for (std::size_t i = 1; i < fds.size(); ++i) {
            char scratch[256];
            if ((fds[i].revents & POLLIN) && ::read(fds[i].fd, scratch, sizeof scratch) <= 0)
                fds[i].events = 0;
        }
        if (fds[0].revents & POLLIN)
            if (int fd = ::accept(listener, nullptr, nullptr); fd >= 0)
                fds.push_back({fd, POLLIN, 0});
    }
    std::size_t connected = 0;
    for (std::size_t i = 1; i < fds.size(); ++i)
        connected += fds[i].events != 0;
    std::ofstream("stopped") << connected << ' '
                             << stopAskedAt.tv_sec * 1000 + stopAskedAt.tv_nsec / 1000000 << '\n';
}
