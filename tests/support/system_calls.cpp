// Looks at /proc for the system call that a thread is blocked in.
#include "support/system_calls.hpp"

#include <fstream>
#include <thread>

namespace kestrune::testing {

// Only the first whitespace-separated token of the thread's /proc syscall file is read. When the
// file cannot be opened or read, `first` stays empty.
std::string systemCallOf(pid_t process, pid_t thread) {
    std::ifstream call("/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) +
                       "/syscall");
    std::string first;
    call >> first;
    return first;
}

bool blockedIn(pid_t process, pid_t thread, long number) {
    const std::string call = systemCallOf(process, thread);
    // The empty and "running" checks come first, because std::stol throws on text that does not
    // start with a number.
    return !call.empty() && call != "running" && std::stol(call) == number;
}

bool waitUntilBlockedIn(pid_t process, pid_t thread, long number,
                        std::chrono::milliseconds patience) {
    // Looks every 5 ms. The deadline is checked only after a failed look, so a thread that is
    // already blocked gives true even with no patience.
    for (const auto until = std::chrono::steady_clock::now() + patience;
         !blockedIn(process, thread, number);
         std::this_thread::sleep_for(std::chrono::milliseconds(5)))
        if (std::chrono::steady_clock::now() > until) return false;
    return true;
}

} // namespace kestrune::testing
