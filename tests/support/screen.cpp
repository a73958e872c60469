// Xvfb on a display it picks itself, and screenshots with ImageMagick's import.
#include "support/screen.hpp"

#include <csignal>
#include <stdexcept>

namespace kestrune::testing {

namespace {
constexpr auto patience = std::chrono::seconds(20);
}

VirtualScreen::VirtualScreen(const std::string& xvfb, const std::filesystem::path& dir,
                             const std::string& size) {
    // -displayfd makes Xvfb take the first free display and report its number once it
    // accepts connections, so parallel tests never race for one. -noreset keeps it from
    // starting anew each time its last client leaves, as the tests' short looks at the
    // windows do before the programs connect.
    server_ = std::make_unique<ChildProcess>(xvfb,
                                             std::vector<std::string>{"-displayfd", "1", "-noreset",
                                                                      "-screen", "0", size + "x24",
                                                                      "-nolisten", "tcp"},
                                             dir);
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
