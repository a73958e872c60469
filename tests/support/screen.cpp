// Xvfb on a display it picks itself, and screenshots with ImageMagick's import.
#include "support/screen.hpp"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace kestrune::testing {

namespace {
constexpr auto patience = std::chrono::seconds(20);

// One MIT-MAGIC-COOKIE-1 entry in the file format of Xauthority: family, address, display
// number, protocol name and cookie, each but the family a big-endian 16-bit length and bytes.
void writeCookie(const std::filesystem::path& file) {
    std::string entry;
    const auto field = [&entry](std::string_view bytes) {
        entry += static_cast<char>(bytes.size() >> 8);
        entry += static_cast<char>(bytes.size() & 0xff);
        entry += bytes;
    };
    entry += std::string("\x01\x00", 2); // FamilyLocal
    field("kestrune-tests");
    field("0");
    field("MIT-MAGIC-COOKIE-1");
    field("kestrune cookie!"); // 16 bytes
    std::ofstream out(file, std::ios::binary);
    out << entry;
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}
} // namespace

bool displayTaken(int n) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (std::filesystem::exists(socket) ||
        std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        return true;
    std::ifstream sockets("/proc/net/unix");
    for (std::string line; std::getline(sockets, line);)
        if (line.ends_with(" @" + socket)) return true;
    char port[8];
    std::snprintf(port, sizeof port, ":%04X", 6000 + n);
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream listeners(table);
        for (std::string line; std::getline(listeners, line);) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            if (state == "0A" && local.ends_with(port)) return true; // listening
        }
    }
    return false;
}

VirtualScreen::VirtualScreen(const std::string& xvfb, const std::filesystem::path& dir,
                             const std::string& size, Admits admits) {
    // -displayfd makes Xvfb take the first free display and report its number once it
    // accepts connections, so parallel tests never race for one. -noreset keeps it from
    // starting anew each time its last client leaves, as the tests' short looks at the
    // windows do before the programs connect.
    std::vector<std::string> args{"-displayfd", "1",          "-noreset",  "-screen",
                                  "0",          size + "x24", "-nolisten", "tcp"};
    if (admits == Admits::cookieHolders) {
        // With -auth the server admits only the holders of the file's cookies, whatever
        // display they name.
        const std::filesystem::path cookies = dir / "xvfb.cookies";
        writeCookie(cookies);
        args.insert(args.end(), {"-auth", cookies.string()});
    }
    server_ = std::make_unique<ChildProcess>(xvfb, args, dir);
    if (!server_->waitForOutput("\n", patience))
        throw std::runtime_error("Xvfb did not start: " + server_->errors());
    const std::string& out = server_->output();
    display_ = ':';
    display_ += out.substr(0, out.find('\n'));
}

VirtualScreen::~VirtualScreen() {
    ::kill(server_->pid(), SIGTERM);
    server_->wait(patience);
}

void VirtualScreen::capture(const std::string& import, const std::filesystem::path& file) const {
    ChildProcess shot(import,
                      {"-display", display_, "-window", "root", "-depth", "8", file.string()},
                      file.parent_path());
    auto end = shot.wait(patience);
    if (!end || !end->exited || end->code != 0)
        throw std::runtime_error("import on " + display_ + " failed: " + shot.errors());
}

} // namespace kestrune::testing
