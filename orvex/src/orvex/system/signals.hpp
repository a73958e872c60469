// Keeping blocking calls alive across the quit signals that SDL2 catches, noting them, and
// holding them back while SDL2 starts.
#pragma once

#include <signal.h>

namespace orvex {

// While one lives, SIGINT and SIGTERM wait, blocked, instead of reaching a handler: SDL_Init
// installs SDL2's handlers before noteQuitSignalsAndRestartCalls can put ours in front, and a
// signal in between would reach SDL2's alone, as a quit event that nothing reads until the
// match. Threads started meanwhile (SDL2's) inherit the block, so the signals go to the
// thread that made it. Its end restores the mask found, and a signal that waited reaches
// the handler in place then; one at its default or ignored acts as it would have.
class QuitSignalsHeld {
public:
    QuitSignalsHeld();
    QuitSignalsHeld(const QuitSignalsHeld&) = delete;
    QuitSignalsHeld& operator=(const QuitSignalsHeld&) = delete;
    ~QuitSignalsHeld();

private:
    sigset_t before_;
};

// SDL2 catches SIGINT and SIGTERM to turn them into a quit event, but installs its handlers
// without SA_RESTART, so a signal makes a blocked SDL2_net receive fail with EINTR, which
// SDL2_net does not recover from (the client's sends are its own and never block in the
// system's send). Puts a handler of ours, with SA_RESTART, in front of each
// handler found for these two signals: it notes the signal for quitSignalled and then hands
// it to SDL2's handler, so the quit event still comes at the next drain. A signal left at
// its default or ignored (a program that told SDL2 to keep its hands off the signals) stays
// as it is. To be called after SDL_Init, while a QuitSignalsHeld made before SDL_Init still
// lives, so that no signal of SDL2's start misses the note.
void noteQuitSignalsAndRestartCalls();

// Whether SIGINT or SIGTERM has reached a handler of ours since the start of the program.
// Lets a blocking wait end on a quit that the event queue would show only after it.
bool quitSignalled();

// While one lives, a quit signal that noteQuitSignalsAndRestartCalls handles breaks off the
// blocking call in progress with EINTR instead of letting it go on: for a call whose failure
// ends the program anyway, such as a connect that a silent host keeps waiting for minutes.
// Not to be nested.
class QuitInterruptsCalls {
public:
    QuitInterruptsCalls();
    QuitInterruptsCalls(const QuitInterruptsCalls&) = delete;
    QuitInterruptsCalls& operator=(const QuitInterruptsCalls&) = delete;
    ~QuitInterruptsCalls();
};

} // namespace orvex
