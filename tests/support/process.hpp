// Child processes for the program tests: a program with its console on pipes, its own
// temporary working directory, waits that give up instead of hanging, and looks at its state.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune::testing {

// A fresh directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, std::string_view content) const;

private:
    std::filesystem::path path_;
};

// How a child ended.
struct Ending {
    bool exited = false; // false: ended by a signal
    int code = 0;        // the exit status, or the signal's number
};

// What a child gets beside its console.
struct Inheritance {
    // Its descriptor limit, soft and hard; unset: this process's. Set as soon as the child
    // runs, so the first steps of its program may still see this process's limit.
    std::optional<rlim_t> descriptorLimit;
    // Descriptors of this process that the child holds open: {number here, number in the
    // child}, 3 and up in the child. A number in the child must not be one here that a later
    // entry hands on.
    std::vector<std::pair<int, int>> descriptors;
    // Standard descriptors (0 to 2) that the child starts without; what it would have read
    // or written there is empty.
    std::vector<int> closed;
    // Whether the read end of its standard input is non-blocking, as a parent that shares it
    // may have left it: a read with nothing there fails with EAGAIN.
    bool nonBlockingInput = false;
    // A file, device or folder opened read-only as its standard input in place of the pipe
    // (/dev/zero, say); nothing can then be typed to it.
    std::optional<std::filesystem::path> input = std::nullopt;
};

class ChildProcess {
public:
    // Starts `program` with `args` in `dir`, SDL told to use its dummy video and audio.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::filesystem::path& dir, const Inheritance& inheritance = {});
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Kills the child if it still runs.
    ~ChildProcess();

    pid_t pid() const { return pid_; }

    // Writes `line` and a line feed to the child's standard input (its pipe).
    void type(std::string_view line);
    void closeInput();

    // Reads standard output, or standard error, until it holds `text`; false when the time
    // runs out first.
    bool waitForOutput(std::string_view text, std::chrono::milliseconds patience);
    bool waitForErrors(std::string_view text, std::chrono::milliseconds patience);
    // Standard output and standard error read so far (after taking what is waiting now).
    const std::string& output();
    const std::string& errors();

    // Waits for the end; nothing when the child still runs after `patience`.
    std::optional<Ending> wait(std::chrono::milliseconds patience);

    // Processor time the child has used so far.
    std::chrono::milliseconds cpuTime() const;

    // The child's resident anonymous memory (heap, stacks; not the pages of its program
    // files) in KiB now; nothing once it has ended.
    std::optional<long> anonymousKiB() const;

    // How often the child's main thread has gone to sleep and woken again so far.
    long mainThreadWakeUps() const;

    // The numbers of the child's open descriptors, in ascending order.
    std::vector<int> descriptors() const;
    // What the child's descriptor `fd` leads to as /proc shows it ("/dev/null",
    // "socket:[1234]"); empty when it is closed.
    std::string descriptorTarget(int fd) const;

    // Whether the system call of the child's main thread can be read here: not where
    // /proc/<pid>/syscall is closed (some containers, Yama ptrace_scope 2).
    bool systemCallVisible() const;
    // Waits until the child's main thread is blocked in system call `number` (SYS_...);
    // false when the time runs out first.
    bool waitUntilBlockedIn(long number, std::chrono::milliseconds patience);

    // Whether one of the child's own sockets listens on TCP `port` (any address).
    bool listensOn(std::uint16_t port) const;
    // Waits until it does; false when the time runs out or the child ends first.
    bool waitUntilListening(std::uint16_t port, std::chrono::milliseconds patience);

private:
    // Reads what arrives on the pipes within `patience`; the count of bytes taken.
    std::size_t pump(std::chrono::milliseconds patience);
    // Pumps until `read` (output_ or errors_) holds `text`.
    bool waitFor(const std::string& read, std::string_view text,
                 std::chrono::milliseconds patience);
    bool pipesOpen() const { return out_ >= 0 || err_ >= 0; }

    pid_t pid_ = -1;
    int input_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string output_;
    std::string errors_;
    std::optional<Ending> ending_;
};

} // namespace kestrune::testing
