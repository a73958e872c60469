// Child processes with piped consoles, for black-box runs of the programs.
#include "support/process.hpp"

#include "support/system_calls.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

// The environment of this process, copied below into the child's with the SDL driver variables
// replaced.
extern char** environ;

namespace kestrune::testing {

namespace {
// Reads `errno` at the moment of the throw, so paths whose error comes from a return value
// (posix_spawn) or that make further calls first (prlimit) set `errno` again just before calling
// this.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Leaves -1 behind, so a second call does nothing and pipesOpen sees the descriptor as closed.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The number after `key` in a /proc status file; nothing when the file has no such line.
std::optional<long> statusNumber(const std::string& file, std::string_view key) {
    // A file that cannot be opened fails the first getline and gives nothing; std::stol skips the
    // tab and spaces after the key and stops at " kB", so "RssAnon:\t  1234 kB" gives 1234.
    std::ifstream status(file);
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key)) return std::stol(line.substr(key.size()));
    return std::nullopt;
}

// A status that is not a normal exit is taken as a signal's end.
Ending ending(int status) {
    if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
    return {false, WTERMSIG(status)};
}
} // namespace

TempDir::TempDir() {
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer of `pattern`,
    // which then holds the created directory's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) fail("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code form keeps the destructor from throwing when removal fails.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, std::string_view content) const {
    std::ofstream file(path_ / name, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // The one check after the write also catches a file that could not be opened, since the write
    // then fails too.
    if (!file) throw std::runtime_error("cannot write " + (path_ / name).string());
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& dir, const Inheritance& inheritance) {
    // Writing to a child that has ended must fail the write, not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    // All six ends are close-on-exec, so only the ends made into descriptors 0 to 2 by the dup2
    // actions reach the child's program.
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        fail("pipe2");
    // The flag belongs to the read end alone: this process's writes to the child still block.
    if (inheritance.nonBlockingInput &&
        ::fcntl(in[0], F_SETFL, ::fcntl(in[0], F_GETFL) | O_NONBLOCK) != 0)
        fail("fcntl");

    // Any inherited driver choice is dropped and dummy drivers appended; arguments given to
    // /usr/bin/env, as the slow-display test does, still override these in the program that env
    // runs.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view var(*e);
        if (!var.starts_with("SDL_VIDEODRIVER=") && !var.starts_with("SDL_AUDIODRIVER="))
            env.emplace_back(var);
    }
    env.emplace_back("SDL_VIDEODRIVER=dummy");
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    // These pointers lead into the strings of `env`, which stay alive until posix_spawn has
    // returned.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // argv[0] is the program path itself, with `args` after it.
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With a file as input the pipe's read end is not given to the child, and the write end is
    // closed below.
    if (inheritance.input)
        posix_spawn_file_actions_addopen(&actions, 0, inheritance.input->c_str(), O_RDONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // A descriptor handed on under its own number keeps it: the action clears its close-on-exec.
    for (const auto& [here, there] : inheritance.descriptors)
        posix_spawn_file_actions_adddup2(&actions, here, there);
    for (int fd : inheritance.closed)
        posix_spawn_file_actions_addclose(&actions, fd);
    // The change of directory happens in the child before the program runs; the parent's directory
    // stays as it is.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // The child starts as a shell in a terminal starts a program, whatever this process
    // ignores or blocks: its own SIGPIPE, or the SIGINT and SIGQUIT that a script's background
    // job ignores and that a child could then neither take nor trap.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // posix_spawn returns its error number instead of setting `errno`.
    int rc = ::posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The child's ends are closed in this process above, so the output pipes reach end-of-file
    // once the child side closes them, which pump turns into a closed descriptor.
    input_ = in[1];
    // Closing the write end makes a later type() fail and throw instead of writing into a pipe
    // nobody reads.
    if (inheritance.input) closeFd(input_);
    out_ = out[0];
    err_ = err[0];
    if (rc != 0) {
        // Copied into `errno` because fail reads the error from there.
        errno = rc;
        fail("posix_spawn");
    }
    if (!inheritance.descriptorLimit) return;
    // Soft and hard limits are the same value, so the child cannot raise its soft limit again.
    const rlimit limit{*inheritance.descriptorLimit, *inheritance.descriptorLimit};
    if (::prlimit(pid_, RLIMIT_NOFILE, &limit, nullptr) != 0) {
        // Saved at once, since kill and waitpid may change `errno` before fail reads it.
        const int error = errno;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // The constructor throws here, so no destructor runs: the child is killed and reaped, and
        // its pipes closed, in this place.
        closeFd(input_);
        closeFd(out_);
        closeFd(err_);
        errno = error;
        fail("prlimit");
    }
}

ChildProcess::~ChildProcess() {
    // `ending_` set means the child has already been reaped; otherwise it is killed and waited
    // for, which blocks until it is gone and leaves no zombie.
    if (!ending_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    closeFd(input_);
    closeFd(out_);
    closeFd(err_);
}

void ChildProcess::type(std::string_view line) {
    std::string text(line);
    text += '\n';
    std::string_view left = text;
    // Loops over partial writes and retries EINTR; any other error throws, such as EPIPE once the
    // child has ended (SIGPIPE being ignored) or EBADF after closeInput.
    while (!left.empty()) {
        ssize_t n = ::write(input_, left.data(), left.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("write to the child");
        }
        left.remove_prefix(static_cast<std::size_t>(n));
    }
}

void ChildProcess::closeInput() {
    closeFd(input_);
}

// One poll round: at most one read of up to 4096 bytes per pipe, so callers loop; a poll timeout
// or an EINTR gives 0.
std::size_t ChildProcess::pump(std::chrono::milliseconds patience) {
    if (!pipesOpen()) return 0;
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    int r = ::poll(fds, 2, static_cast<int>(patience.count()));
    if (r < 0 && errno != EINTR) fail("poll");
    std::size_t got = 0;
    char chunk[4096];
    for (int k = 0; k < 2 && r > 0; ++k) {
        int& fd = k == 0 ? out_ : err_;
        std::string& into = k == 0 ? output_ : errors_;
        // POLLHUP and POLLERR lead to a read too, so a closed pipe gives its zero-byte read and is
        // closed, and then counts as done in pipesOpen.
        if (fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            into.append(chunk, static_cast<std::size_t>(n));
            got += static_cast<std::size_t>(n);
        } else if (n == 0) {
            closeFd(fd);
        }
    }
    return got;
}

bool ChildProcess::waitForOutput(std::string_view text, std::chrono::milliseconds patience) {
    return waitFor(output_, text, patience);
}

bool ChildProcess::waitForErrors(std::string_view text, std::chrono::milliseconds patience) {
    return waitFor(errors_, text, patience);
}

// The text is sought before any pumping, so text already read is found even with no patience left;
// once both pipes are closed nothing more can come and the answer is false.
bool ChildProcess::waitFor(const std::string& read, std::string_view text,
                           std::chrono::milliseconds patience) {
    auto until = std::chrono::steady_clock::now() + patience;
    while (read.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !pipesOpen()) return false;
        pump(left);
    }
    return true;
}

const std::string& ChildProcess::output() {
    // Drains without waiting until a zero-wait round takes nothing.
    while (pipesOpen() && pump(std::chrono::milliseconds(0)) > 0) {
    }
    return output_;
}

const std::string& ChildProcess::errors() {
    // One drain reads both pipes, so standard error is brought up to date through output().
    output();
    return errors_;
}

// Checks for the end about every 10 ms; a negative `patience` still gets one check. The cached
// ending makes later calls return at once and tells the destructor not to kill.
std::optional<Ending> ChildProcess::wait(std::chrono::milliseconds patience) {
    auto until = std::chrono::steady_clock::now() + patience;
    while (!ending_) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ending_ = ending(status);
            break;
        }
        if (std::chrono::steady_clock::now() > until) return std::nullopt;
        // Keep the pipes drained so that the child never blocks on a full one.
        if (pipesOpen())
            pump(std::chrono::milliseconds(10));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The pipes end with the child; take what it wrote last.
    for (auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(1);
         pipesOpen() && std::chrono::steady_clock::now() < stop;)
        pump(std::chrono::milliseconds(50));
    return ending_;
}

// Reads the fields after the last ')' because the program name inside the parentheses may itself
// hold spaces or ')'; `close + 2` skips ") ".
std::chrono::milliseconds ChildProcess::cpuTime() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the parenthesised name: state is field 3, utime 14, stime 15.
    std::size_t close = all.rfind(')');
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    // Clock ticks to milliseconds: utime 150 and stime 50 at 100 ticks per second give 200 * 1000
    // / 100 = 2000 ms.
    return std::chrono::milliseconds((utime + stime) * 1000 / ::sysconf(_SC_CLK_TCK));
}

std::optional<long> ChildProcess::anonymousKiB() const {
    // A child that has ended but not been waited for has no memory line left.
    return statusNumber("/proc/" + std::to_string(pid_) + "/status", "RssAnon:");
}

// The task whose id equals the process id is the main thread; a missing line, as when the process
// is gone, throws.
long ChildProcess::mainThreadWakeUps() const {
    const std::string id = std::to_string(pid_);
    if (auto count =
            statusNumber("/proc/" + id + "/task/" + id + "/status", "voluntary_ctxt_switches:"))
        return *count;
    throw std::runtime_error("no context switch count for process " + id);
}

// Directory order is unspecified, hence the sort; the iterator throws when the process's directory
// is gone.
std::vector<int> ChildProcess::descriptors() const {
    std::vector<int> numbers;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd"))
        numbers.push_back(std::stoi(entry.path().filename().string()));
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::string ChildProcess::descriptorTarget(int fd) const {
    std::error_code ec;
    const auto target = std::filesystem::read_symlink(
        "/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(fd), ec);
    return ec ? std::string() : target.string();
}

bool ChildProcess::systemCallVisible() const {
    return !systemCallOf(pid_, pid_).empty();
}

// Checks every 5 ms; `ending_` is set only by wait and waitUntilListening, so an end not seen by
// those leaves this waiting until `patience` runs out.
bool ChildProcess::waitUntilBlockedIn(long number, std::chrono::milliseconds patience) {
    for (auto until = std::chrono::steady_clock::now() + patience;;) {
        if (blockedIn(pid_, pid_, number)) return true;
        if (ending_ || std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Worked example: port 8080 gives ":1F90", which ends a local address such as "0100007F:1F90";
// state "0A" is a listening socket. Matching each listener's inode against the child's descriptors
// leaves out listeners of other processes on the same port.
bool ChildProcess::listensOn(std::uint16_t port) const {
    // Listening sockets on the port, by inode: "local_address:port ... st ... inode".
    std::vector<std::string> inodes;
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", static_cast<unsigned>(port));
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            // Lines with fewer fields than these are skipped.
            if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >>
                  uid >> timeout >> inode))
                continue;
            if (state == "0A" && local.ends_with(wanted))
                inodes.push_back("socket:[" + inode + "]");
        }
    }
    if (inodes.empty()) return false;
    std::error_code ec;
    // The error_code forms end the search with false when the process or one of its descriptors
    // vanishes during it.
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid_) + "/fd", ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string target = std::filesystem::read_symlink(it->path(), ec).string();
        if (!ec && std::find(inodes.begin(), inodes.end(), target) != inodes.end()) return true;
    }
    return false;
}

// The socket is checked before the end, so a listener already seen wins; an end found here is
// reaped and cached as wait() would, and the pipes are pumped so a child waiting on a full pipe
// can still go on to listen.
bool ChildProcess::waitUntilListening(std::uint16_t port, std::chrono::milliseconds patience) {
    for (auto until = std::chrono::steady_clock::now() + patience;;) {
        if (listensOn(port)) return true;
        int status = 0;
        if (ending_ || std::chrono::steady_clock::now() > until) return false;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ending_ = ending(status);
            return false;
        }
        if (pipesOpen())
            pump(std::chrono::milliseconds(5));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace kestrune::testing
