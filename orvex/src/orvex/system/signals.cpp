// restartCallsAfterQuitSignals.
#include "orvex/system/signals.hpp"

#include <cerrno>
#include <csignal>
#include <system_error>

namespace orvex {

void restartCallsAfterQuitSignals() {
    for (int sig : {SIGINT, SIGTERM}) {
        struct sigaction present {};
        if (::sigaction(sig, nullptr, &present) != 0)
            throw std::system_error(errno, std::generic_category(), "sigaction");
        const bool caught = (present.sa_flags & SA_SIGINFO) != 0 ||
                            (present.sa_handler != SIG_DFL && present.sa_handler != SIG_IGN);
        if (!caught || (present.sa_flags & SA_RESTART) != 0) continue;
        present.sa_flags |= SA_RESTART;
        if (::sigaction(sig, &present, nullptr) != 0)
            throw std::system_error(errno, std::generic_category(), "sigaction");
    }
}

} // namespace orvex
