// For the headless tests: the patience of their waits, the environment of a program started
// from a shell outside any desktop, as arguments of /usr/bin/env, which replaces the dummy
// drivers that ChildProcess names for its children; and a program's standard error as the
// program wrote it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::testing {

using namespace std::chrono_literals;

inline constexpr auto patience = 20s;

inline constexpr const char* envProgram = "/usr/bin/env";

// Starts `program` without DISPLAY, WAYLAND_DISPLAY and the variables in `unset`, then with
// the assignments in `set`. XDG_RUNTIME_DIR names `runtime`, a folder of the test, so that no
// Wayland compositor or sound server of the machine answers and libwayland finds a runtime
// folder instead of complaining on standard error.
inline std::vector<std::string> outsideDesktop(const std::string& program,
                                               const std::filesystem::path& runtime,
                                               const std::vector<std::string>& unset,
                                               const std::vector<std::string>& set) {
    std::vector<std::string> args{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
    for (const std::string& name : unset) {
        args.push_back("-u");
        args.push_back(name);
    }
    args.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    args.insert(args.end(), set.begin(), set.end());
    args.push_back(program);
    return args;
}

// `errors` without the summary of suppressed leaks that LeakSanitizer appends at the exit of
// a sanitized program (SDL2's D-Bus connection, for one).
inline std::string withoutLeakSummary(const std::string& errors) {
    if (!KESTRUNE_SANITIZED) return errors;
    constexpr std::string_view summary =
        "-----------------------------------------------------\nSuppressions used:\n";
    return errors.substr(0, errors.find(summary));
}

} // namespace kestrune::testing
