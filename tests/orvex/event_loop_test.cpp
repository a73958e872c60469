// The event pump driving handlers that record what it calls.
#include "dummy_video.hpp"

#include "orvex/events/event_loop.hpp"

#include <string>
#include <vector>

namespace orvex {
namespace {

// Records calls into a log shared by all its copies; everything else belongs to each copy.
struct Recorder {
    bool keepLooping = true;
    // A pointer, so every copy of a Recorder appends to the same string and the test sees calls
    // made on the pump's copy.
    std::string* log = nullptr;
    bool quitStops = true;
    std::vector<Uint32> pushedInFirstPass;
    // Counts this copy's calls of looping; the events in pushedInFirstPass are pushed on the first
    // call only.
    int passes = 0;

    void on(const SDL_QuitEvent& quit) {
        *log += quit.type == SDL_QUIT ? "on " : "on(not a quit) ";
        if (quitStops) keepLooping = false;
    }
    void looping() {
        *log += "looping ";
        // Post-increment: the first call sees 0 and leaves passes at 1, so the third call makes it
        // 3.
        if (passes++ == 0)
            for (Uint32 type : pushedInFirstPass)
                push(type);
        if (passes == 3) keepLooping = false; // so that a faulty pump cannot run forever
    }

    static void push(Uint32 type) {
        SDL_Event event{};
        event.type = type;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
};

int queued(Uint32 type) {
    // With no buffer, SDL_PEEKEVENT counts the matching events and leaves them queued.
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type);
}

using EventLoop = test::DummyVideo;

TEST_F(EventLoop, DrainsBeforeEachPassAndStopsAfterThePassThatFollowsAQuit) {
    struct Case {
        const char* what;
        bool keepLooping;
        std::vector<Uint32> queuedBefore;
        std::vector<Uint32> pushedInFirstPass;
        bool quitStops;
        const char* log;
        int quitsLeft;
        int othersLeft;
    };
    const Uint32 quit = SDL_QUIT;
    const Uint32 other = SDL_USEREVENT;
    const Case cases[] = {
        {"stopped from the start", false, {quit, other}, {}, true, "", 1, 1},
        {"a quit among others", true, {other, quit, other}, {}, true, "on looping ", 0, 0},
        {"two quits", true, {quit, quit}, {}, true, "on on looping ", 0, 0},
        {"a quit during a pass", true, {}, {quit}, true, "looping on looping ", 0, 0},
        {"no quit", true, {other}, {other}, true, "looping looping looping ", 0, 0},
        {"a quit that does not stop", true, {quit}, {}, false, "on looping looping looping ", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Pump, then flush, so events the driver has pending are cleared instead of reaching the
        // loop under test.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (Uint32 type : c.queuedBefore)
            Recorder::push(type);

        std::string log;
        // Aggregate order is keepLooping, log, quitStops, pushedInFirstPass, and passes starts at
        // 0; with keepLooping false the pump calls nothing and leaves both queued events in place.
        Recorder handler{c.keepLooping, &log, c.quitStops, c.pushedInFirstPass};
        eventLoop(handler);

        EXPECT_EQ(log, c.log);
        EXPECT_EQ(queued(quit), c.quitsLeft);
        EXPECT_EQ(queued(other), c.othersLeft);
        // The pump worked on its own copy.
        EXPECT_EQ(handler.keepLooping, c.keepLooping);
        EXPECT_EQ(handler.passes, 0);
    }
}

} // namespace
} // namespace orvex
