// The system calls that the programs wait in, by their numbers on this machine, and what /proc
// shows of the call that a thread is in.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>

#include <chrono>
#include <string>

namespace kestrune::testing {

// poll for a console or a send, select (SDL2_net's socket sets) for a receive. The C library
// makes select a pselect6, and poll a ppoll on machines without the old call.
#ifdef SYS_poll
inline constexpr long pollCall = SYS_poll;
#else
inline constexpr long pollCall = SYS_ppoll;
#endif
inline constexpr long selectCall = SYS_pselect6;

// "running", or the number of the call that thread `thread` of `process` is blocked in and
// its arguments; empty where /proc does not show it (some containers, Yama ptrace_scope 2).
std::string systemCallOf(pid_t process, pid_t thread);

// Whether thread `thread` of `process` is blocked in system call `number` (SYS_...) now.
bool blockedIn(pid_t process, pid_t thread, long number);

// Waits until it is; false when the time runs out first.
bool waitUntilBlockedIn(pid_t process, pid_t thread, long number,
                        std::chrono::milliseconds patience);

} // namespace kestrune::testing
