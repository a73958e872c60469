// Time bounds of the program tests. Under the sanitizers every step is slower (an ASan
// process alone takes hundreds of milliseconds to exit), so that build gives its bounds a
// margin of its own; the Release build keeps the bounds that players meet.
#pragma once

#include <chrono>

namespace kestrune::testing {

inline constexpr int sanitizerSlowdown = KESTRUNE_SANITIZED ? 3 : 1;

// `bound` as this build checks it: unchanged in a plain build, widened under the sanitizers.
template <class Rep, class Period>
constexpr std::chrono::milliseconds withMargin(std::chrono::duration<Rep, Period> bound) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(bound) * sanitizerSlowdown;
}

} // namespace kestrune::testing
