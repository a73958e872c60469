// noteQuitSignalsAndRestartCalls, QuitInterruptsCalls, QuitSignalsHeld and the note of an
// arrived quit signal.
#include "orvex/system/signals.hpp"

#include <cerrno>
#include <csignal>
#include <system_error>

namespace orvex {

namespace {

volatile std::sig_atomic_t quitArrived = 0;

// SDL2's handlers and ours, by signal; written before ours is installed, read in it.
struct Chain {
    int sig = 0;
    struct sigaction sdl {};
    struct sigaction ours {};
};
Chain chains[2];

void noteQuit(int sig, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    quitArrived = 1;
    for (const Chain& c : chains) {
        if (c.sig != sig) continue;
        if ((c.sdl.sa_flags & SA_SIGINFO) != 0)
            c.sdl.sa_sigaction(sig, info, context);
        else
            c.sdl.sa_handler(sig);
        // SDL2's handler puts itself back with signal(), which could drop SA_RESTART and
        // would drop the note: ours goes back in front.
        ::sigaction(sig, &c.ours, nullptr);
    }
    errno = savedErrno;
}

// Blocks SIGINT and SIGTERM; the mask before it into `before`.
void blockQuits(sigset_t& before) {
    sigset_t quits;
    sigemptyset(&quits);
    sigaddset(&quits, SIGINT);
    sigaddset(&quits, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &quits, &before);
}

// Installs ours again with or without SA_RESTART; the two signals wait meanwhile, so that
// no handler reads a half-changed record.
void restartCalls(bool restart) {
    sigset_t before;
    blockQuits(before);
    for (Chain& c : chains) {
        if (c.sig == 0) continue;
        c.ours.sa_flags = restart ? c.ours.sa_flags | SA_RESTART : c.ours.sa_flags & ~SA_RESTART;
        ::sigaction(c.sig, &c.ours, nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

} // namespace

QuitSignalsHeld::QuitSignalsHeld() {
    blockQuits(before_);
}

QuitSignalsHeld::~QuitSignalsHeld() {
    // A signal that waited is delivered before this returns.
    ::sigprocmask(SIG_SETMASK, &before_, nullptr);
}

QuitInterruptsCalls::QuitInterruptsCalls() {
    restartCalls(false);
}

QuitInterruptsCalls::~QuitInterruptsCalls() {
    restartCalls(true);
}

void noteQuitSignalsAndRestartCalls() {
    const int sigs[] = {SIGINT, SIGTERM};
    for (int k = 0; k < 2; ++k) {
        const int sig = sigs[k];
        struct sigaction present {};
        if (::sigaction(sig, nullptr, &present) != 0)
            throw std::system_error(errno, std::generic_category(), "sigaction");
        const bool caught = (present.sa_flags & SA_SIGINFO) != 0 ||
                            (present.sa_handler != SIG_DFL && present.sa_handler != SIG_IGN);
        if (!caught || ((present.sa_flags & SA_SIGINFO) != 0 && present.sa_sigaction == noteQuit))
            continue;
        Chain& c = chains[k];
        c.sdl = present;
        c.ours = present;
        c.ours.sa_sigaction = noteQuit;
        c.ours.sa_flags = (present.sa_flags | SA_RESTART | SA_SIGINFO) & ~SA_RESETHAND;
        c.sig = sig;
        if (::sigaction(sig, &c.ours, nullptr) != 0)
            throw std::system_error(errno, std::generic_category(), "sigaction");
    }
}

bool quitSignalled() {
    return quitArrived != 0;
}

} // namespace orvex
