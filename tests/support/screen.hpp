// A virtual X screen for client windows: its own Xvfb server, started on a free display and
// stopped with the test, and screenshots of it.
#pragma once

#include "support/process.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace kestrune::testing {

// Whether an X server could hold display `n`: its socket (in the file system or the abstract
// namespace, where Linux servers listen too) or its lock file exists, or something listens on
// its TCP port 6000 + n, where Xlib and the client look when the socket is missing.
bool displayTaken(int n);

class VirtualScreen {
public:
    // Who may open the screen: every local client, or only one that holds the cookie that the
    // server reads from a file in its folder, which the tests' clients never do.
    enum class Admits { everyone, cookieHolders };

    // A screen of 24-bit colour, `size` as "WIDTHxHEIGHT"; at 800 x 600 one window centred on
    // it covers it exactly.
    VirtualScreen(const std::string& xvfb, const std::filesystem::path& dir,
                  const std::string& size = "800x600", Admits admits = Admits::everyone);
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;
    // Asks the server to end, so that it removes its lock file and socket.
    ~VirtualScreen();

    // ":N"
    const std::string& display() const { return display_; }

    // The whole screen into `file`, in the format its extension names; throws when ImageMagick's
    // import fails.
    void capture(const std::string& import, const std::filesystem::path& file) const;

private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
};

} // namespace kestrune::testing
