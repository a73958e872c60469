// The server started without a video or audio driver named: it opens no connection to an X
// server, a sound server or D-Bus, so its descriptor room is the same with a live X display as
// without one, and it plays where no display exists at all.
#include "headless.hpp"
#include "support/live_server.hpp"
#include "support/process.hpp"
#include "support/screen.hpp"
#include "support/wire.hpp"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <vector>

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;

// A desktop service listening at `path`, a sound server or a D-Bus bus. It closes each
// connection as it takes it, so that a client goes on without it instead of waiting for an
// answer, and the rest of its start shows too.
class FakeService {
public:
    explicit FakeService(const fs::path& socketPath) {
        fs::create_directories(socketPath.parent_path());
        const std::string path = socketPath.string();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path)
            throw std::runtime_error("socket path too long: " + path);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        socket_ = Fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!socket_ ||
            ::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(socket_.get(), 16) != 0)
            throw std::system_error(errno, std::generic_category(), "fake service " + path);
        taker_ = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested())
                if (readable(socket_, 10ms)) {
                    const Fd taken(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
                    ++connections_;
                }
        });
    }

    // Stops taking connections first: one still waiting counts too.
    int connections() {
        taker_ = {};
        return connections_ + (readable(socket_, 0ms) ? 1 : 0);
    }

private:
    Fd socket_;
    std::atomic<int> connections_{0};
    std::jthread taker_;
};

std::vector<std::string> serverArgs(const fs::path& runtime, const std::vector<std::string>& set) {
    return outsideDesktop(SERVER_PROGRAM, runtime,
                          {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "DBUS_SESSION_BUS_ADDRESS"}, set);
}

// The room for players that the server reports when 100 do not fit a descriptor limit of 64,
// started with the assignments in `set`; fails the test when it reports none, or when it
// connects to the sound server or to a D-Bus bus. The session bus is where a systemd session
// keeps it, in the runtime folder, and the system bus is the test's own.
std::optional<int> roomUnder64(std::vector<std::string> set) {
    TempDir dir, runtime;
    dir.write("game.txt", "mode m\r\n");
    FakeService sound(runtime.path() / "pulse/native");
    FakeService sessionBus(runtime.path() / "bus");
    FakeService systemBus(runtime.path() / "system_bus");
    set.push_back("DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (runtime.path() / "system_bus").string());
    ChildProcess server(envProgram, serverArgs(runtime.path(), set), dir.path(),
                        Inheritance{64, {}, {}});
    server.type(std::to_string(freePort()));
    server.type("100");
    const auto end = server.wait(patience);
    EXPECT_EQ(sound.connections(), 0) << "it connected to the sound server";
    EXPECT_EQ(sessionBus.connections(), 0) << "it connected to the session bus";
    EXPECT_EQ(systemBus.connections(), 0) << "it connected to the system bus";
    EXPECT_TRUE(end) << "still running:\n" << server.output() << server.errors();
    if (!end) return std::nullopt;
    EXPECT_TRUE(end->exited && end->code == 1)
        << (end->exited ? "status " : "signal ") << end->code << ":\n"
        << server.errors();
    const std::string refusal =
        "Exception: 100 players do not fit the descriptor limit of 64, which leaves room for ";
    const std::string errors = withoutLeakSummary(server.errors());
    const bool refused =
        errors.starts_with(refusal) && errors.ends_with("\n") &&
        errors.size() > refusal.size() + 1 &&
        errors.find_first_not_of("0123456789", refusal.size()) == errors.size() - 1;
    EXPECT_TRUE(refused) << errors;
    if (!refused) return std::nullopt;
    return std::stoi(errors.substr(refusal.size()));
}

TEST(HeadlessServer, RoomUnderADescriptorLimitIsTheSameWithAndWithoutAnXServer) {
    if (!fs::exists(XVFB_PROGRAM)) GTEST_SKIP() << "no X server to compare with: " XVFB_PROGRAM;
    TempDir screenDir;
    const VirtualScreen screen(XVFB_PROGRAM, screenDir.path());
    struct Case {
        const char* name;
        std::vector<std::string> set;
    };
    const Case cases[] = {
        {"DISPLAY unset", {}},
        {"DISPLAY naming a live X server", {"DISPLAY=" + screen.display()}},
    };
    std::vector<std::optional<int>> rooms;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rooms.push_back(roomUnder64(c.set));
        EXPECT_EQ(rooms.back(), rooms.front()) << "a connection to the X server takes descriptors";
    }
}

TEST(HeadlessServer, PlaysWithoutADisplayOrADriverNamed) {
    TempDir dir, runtime;
    dir.write("game.txt", "mode m\r\n");
    const ServerStart start{envProgram, serverArgs(runtime.path(), {}), dir.path()};
    auto server = std::make_unique<ChildProcess>(start.program, start.args, start.dir);
    std::uint16_t port = 0;
    try {
        port = answerServerConsole(server, start, "1", patience);
    } catch (const std::runtime_error& e) {
        FAIL() << e.what();
    }
    const Fd player = connectWhenListening(port, patience);
    writeFrame(player, "me?");
    ASSERT_EQ(frameOrNothing(player, patience), "0") << server->errors();
    writeFrame(player, "ok");
    EXPECT_EQ(frameOrNothing(player, patience), "GoOn") << server->errors();
}

} // namespace
} // namespace kestrune::testing
