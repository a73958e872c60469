// The whole system: the real server and two real client programs on loopback, each window on
// a virtual screen of its own. After a few hundred ticks without keys, the screenshots must
// show the players' boxes where the game core puts them and each client's own HUD.
#include "expected_view.hpp"
#include "image.hpp"
#include "support/live_server.hpp"
#include "support/print_color.hpp"
#include "support/screen.hpp"

#include "kestrune/client/colors.hpp"
#include "kestrune/game/weapon.hpp"

#include <gtest/gtest.h>

#include <SDL_rect.h>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using orvex::Color;

// The seed comparison below reads windows 0 and 1, so this count must stay at least 2.
constexpr int players = 2;
// The clients have settled long before this; the settled world must look the same then.
constexpr int settledTicks = 300;
// The bound for each wait on a console line of the server or a client, and for a client's end.
constexpr auto patience = 20s;

// Used for the life slot frames, the empty life slots and the own colour frame.
constexpr Color frameColor{75, 75, 75};
constexpr Color lifeColor{255, 0, 0};
constexpr Color ammoFrameColor{150, 150, 150};
// Drawn in place of a player's own colour while invicible % 10 is above 5, that is for the values
// 6 to 9 of every ten.
constexpr Color blinkColor{0, 150, 200};

// Differences between a screenshot and the expected view, a few of each kind spelled out.
class Findings {
public:
    // Pixels outside the screenshot are skipped, so a box partly off screen is checked only where
    // it shows. Every mismatch counts towards its kind, but only the first three of a kind are
    // written out: 50 wrong "life slot" pixels give a count of 50 and three lines of text.
    void expect(const Image& shot, int x, int y, Color want, const std::string& what) {
        if (!shot.contains(x, y)) return;
        const Color got = shot.at(x, y);
        if (got == want) return;
        if (++counts_[what] <= 3)
            text_ << what << " at (" << x << ", " << y << "): " << ::testing::PrintToString(got)
                  << " instead of " << ::testing::PrintToString(want) << "\n";
    }

    // Half-open like an SDL_Rect: x runs from r.x to r.x + r.w - 1.
    void expectRect(const Image& shot, SDL_Rect r, Color want, const std::string& what) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                expect(shot, x, y, want, what);
    }

    // The pixels of `outer` outside `inner`.
    void expectFrame(const Image& shot, SDL_Rect outer, SDL_Rect inner, Color want,
                     const std::string& what) {
        // With outer {1, 5, 26, 29} and inner {4, 7, 20, 25} this checks a border 3 pixels wide on
        // the left and right and 2 pixels high at the top and bottom.
        for (int y = outer.y; y < outer.y + outer.h; ++y)
            for (int x = outer.x; x < outer.x + outer.w; ++x) {
                const SDL_Point p{x, y};
                // SDL_PointInRect is half-open too, so the column at inner.x + inner.w and the row
                // at inner.y + inner.h belong to the frame.
                if (!SDL_PointInRect(&p, &inner)) expect(shot, x, y, want, what);
            }
    }

    // Flags a pixel only when it equals `unwanted` exactly. It shares the counts with expect, so a
    // kind's tally is capped and reported the same way.
    void unexpected(const Image& shot, int x, int y, Color unwanted, const std::string& what) {
        if (!shot.contains(x, y) || !(shot.at(x, y) == unwanted)) return;
        if (++counts_[what] <= 3)
            text_ << what << " at (" << x << ", " << y << ") shows "
                  << ::testing::PrintToString(unwanted) << "\n";
    }

    // A key enters counts_ only on a mismatch, so an empty map means every check passed.
    bool none() const { return counts_.empty(); }
    std::string report() const {
        std::ostringstream all;
        // The map orders the kinds by name; all the totals come first, then the spelled-out
        // examples.
        for (const auto& [what, n] : counts_)
            all << what << ": " << n << " pixels wrong\n";
        return all.str() + text_.str();
    }

private:
    std::map<std::string, int> counts_;
    std::ostringstream text_;
};

// World to screen by subtracting the camera: a world x of 500 with cam.x 300 lands at screen x
// 200.
SDL_Rect onScreen(SDL_Rect world, game::IVec cam) {
    return {world.x - cam.x, world.y - cam.y, world.w, world.h};
}

// Half-open, the same test SDL applies to the drawn rectangles.
bool inside(SDL_Rect r, int x, int y) {
    const SDL_Point p{x, y};
    return SDL_PointInRect(&p, &r);
}

// The eye pictures for players looking left and right.
struct Eyes {
    Picture left;
    Picture right;
};

// Boxes in index order, each covering the ones before; the eye picture on each box's corner;
// nothing of a player's colour just outside the boxes. Things are drawn later and cover all.
void checkPlayers(const Image& shot, const ExpectedView& v, const Eyes& allEyes, Findings& f) {
    const game::World& w = v.world;
    std::vector<SDL_Rect> boxes, things;
    // Boxes keep the players' index order, and the check treats a later index as drawn over an
    // earlier one.
    for (const game::Player& p : w.players)
        boxes.push_back(onScreen(game::bounds(p), v.cam));
    for (const game::ThingContainer& slot : w.things)
        if (slot.used) things.push_back(onScreen(slot.t.rect(), v.cam));
    // Things are drawn after the players, so any pixel under a thing is left to checkThings.
    auto underThing = [&](int x, int y) {
        return std::any_of(things.begin(), things.end(),
                           [&](SDL_Rect r) { return inside(r, x, y); });
    };
    // The same blink test as the drawing uses, with colorOf applied to the player's index.
    auto colorOfPlayer = [&](std::size_t i) {
        return w.players[i].invicible % 10 > 5 ? blinkColor
                                               : client::colorOf(static_cast<std::uint32_t>(i));
    };

    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const SDL_Rect box = boxes[i];
        const std::string name = "box of player " + std::to_string(i);
        // The scan reaches one pixel past every edge, from box.x - 1 to box.x + box.w, so the ring
        // just outside the box is checked for stray colour.
        for (int y = box.y - 1; y <= box.y + box.h; ++y)
            for (int x = box.x - 1; x <= box.x + box.w; ++x) {
                if (underThing(x, y)) continue;
                // Ends as the highest index whose box holds the pixel, the box drawn last there;
                // stays boxes.size() when no box holds it.
                std::size_t top = boxes.size();
                for (std::size_t k = 0; k < boxes.size(); ++k)
                    if (inside(boxes[k], x, y)) top = k;
                if (top == boxes.size()) {
                    // A ring pixel outside every box must show no player's colour, and no blink
                    // colour while any player blinks.
                    for (std::size_t k = 0; k < boxes.size(); ++k)
                        f.unexpected(shot, x, y, colorOfPlayer(k), "outside the boxes");
                    continue;
                }
                // A later box covers this pixel, and that box's own pass checks it.
                if (top != i) continue;
                const Picture& eyes = w.players[i].looksLeft ? allEyes.left : allEyes.right;
                // The eye picture is anchored at the box's top-left corner; ex and ey cannot be
                // negative because the pixel lies inside the box.
                const int ex = x - box.x, ey = y - box.y;
                if (ex < eyes.w && ey < eyes.h) {
                    const std::size_t at = eyes.index(ex, ey);
                    // A fully opaque eye pixel must match exactly. A partly transparent one is
                    // blended with the box colour, so it is skipped, and a fully transparent one
                    // falls through to the box colour.
                    if (eyes.alpha[at] == 255) {
                        f.expect(shot, x, y, eyes.colors[at],
                                 "eyes of player " + std::to_string(i));
                        continue;
                    }
                    if (eyes.alpha[at] != 0) continue; // blended edge
                }
                f.expect(shot, x, y, colorOfPlayer(i), name);
            }
    }
}

// Things keep their slot order, and a later thing is treated as drawn over an earlier one.
void checkThings(const Image& shot, const ExpectedView& v, Findings& f) {
    std::vector<const game::Thing*> used;
    for (const game::ThingContainer& slot : v.world.things)
        if (slot.used) used.push_back(&slot.t);
    for (std::size_t i = 0; i < used.size(); ++i) {
        const SDL_Rect r = onScreen(used[i]->rect(), v.cam);
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                // Only things after this one can cover it.
                const bool covered =
                    std::any_of(used.begin() + i + 1, used.end(), [&](const game::Thing* later) {
                        return inside(onScreen(later->rect(), v.cam), x, y);
                    });
                if (!covered) f.expect(shot, x, y, used[i]->color, "thing " + std::to_string(i));
            }
    }
}

// Hit points, ammunition and the own colour (no score bars: nobody has scored).
void checkHud(const Image& shot, const ExpectedView& v, Findings& f) {
    // at() throws when myself is out of range for the players.
    const game::Player& me = v.world.players.at(static_cast<std::size_t>(v.world.myself));
    // Five life slots 31 pixels apart. A slot is red while live exceeds its index: live 3 makes
    // slots 0 to 2 red and leaves 3 and 4 in the frame colour.
    for (int i = 0; i < 5; ++i) {
        const SDL_Rect slot{4 + 31 * i, 7, 20, 25};
        f.expectFrame(shot, {1 + 31 * i, 5, 26, 29}, slot, frameColor, "life slot frame");
        f.expectRect(shot, slot, me.live > i ? lifeColor : frameColor, "life slot");
    }
    // One square per round of ammunition, 12 pixels apart: the third round (j = 2) fills x 35 to
    // 42 inside a frame spanning x 34 to 43.
    for (int j = 0; j < me.ammo; ++j) {
        const SDL_Rect inner{11 + 12 * j, 40, 8, 8};
        f.expectFrame(shot, {10 + 12 * j, 39, 10, 10}, inner, ammoFrameColor, "ammo frame");
        f.expectRect(shot, inner, me.weapon->color, "ammo");
    }
    // The own colour box, 46 x 16 inside a frame 2 pixels wide.
    const SDL_Rect own{172, 7, 46, 16};
    f.expectFrame(shot, {170, 5, 50, 20}, own, frameColor, "own colour frame");
    f.expectRect(shot, own, client::colorOf(static_cast<std::uint32_t>(v.world.myself)),
                 "own colour");
}

// Returns an empty string when the shot matches. The size is checked first because every expected
// coordinate assumes an 800 x 600 window.
std::string checkShot(const Image& shot, const ExpectedView& v, const Eyes& eyes) {
    if (shot.w != 800 || shot.h != 600)
        return "screenshot of " + std::to_string(shot.w) + " x " + std::to_string(shot.h);
    Findings f;
    checkPlayers(shot, v, eyes, f);
    checkThings(shot, v, f);
    checkHud(shot, v, f);
    return f.none() ? "" : f.report();
}

// A client window on a screen of its own.
struct Window {
    // Members are destroyed in reverse order, so the client goes before its screen.
    std::unique_ptr<VirtualScreen> screen;
    std::unique_ptr<ChildProcess> client;
    // The seed the client printed on its console.
    std::uint32_t seed = 0;
};

// Reads the number after the first "Seed: ": "Seed: 42\n" gives 42. std::stoul throws when no
// digits follow.
std::uint32_t seedOf(const std::string& console) {
    const auto at = console.find("Seed: ");
    if (at == std::string::npos) throw std::runtime_error("no seed line in:\n" + console);
    return static_cast<std::uint32_t>(std::stoul(console.substr(at + 6)));
}

TEST(EndToEnd, BothWindowsShowTheSettledMatchAndTheirOwnHud) {
    // A missing Xvfb only skips the test, but a missing import with Xvfb present fails it.
    if (!fs::exists(XVFB_PROGRAM)) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(fs::exists(IMPORT_PROGRAM)) << "ImageMagick's import is needed";
    const fs::path run = KESTRUNE_RUN_DIR;

    const LiveServer server = startServer(SERVER_PROGRAM, run, players);

    // One client after the other, so that the first window is player 0.
    std::vector<Window> windows(players);
    // Each client must reach its main loop before the next one starts, so window i joins as player
    // i.
    for (int i = 0; i < players; ++i) {
        Window& win = windows[static_cast<std::size_t>(i)];
        win.screen = std::make_unique<VirtualScreen>(XVFB_PROGRAM, fs::current_path());
        win.client = std::make_unique<ChildProcess>(
            "/usr/bin/env",
            std::vector<std::string>{"SDL_VIDEODRIVER=x11", "DISPLAY=" + win.screen->display(),
                                     CLIENT_PROGRAM},
            run);
        // The address ":" plus the port, for example ":40123", with nothing before the colon.
        win.client->type(std::string(1, ':').append(std::to_string(server.port)));
        ASSERT_TRUE(win.client->waitForOutput("main loop\n", patience))
            << win.client->output() << win.client->errors();
        win.seed = seedOf(win.client->output());
    }
    // The server prints this once both players have joined.
    ASSERT_TRUE(server.process->waitForOutput("Start!!!\n", patience)) << server.process->output();
    // Both clients must share one seed, because the expected views below are all computed from the
    // first window's seed.
    ASSERT_EQ(windows[0].seed, windows[1].seed);

    const Eyes eyes{readPicture(run / "l.bmp"), readPicture(run / "r.bmp")};
    std::vector<ExpectedView> views;
    for (int i = 0; i < players; ++i) {
        // The view after 300 ticks must draw like the one after 100. The game is then already
        // fixed by tick 100, so any later tick a window is on shows the same picture.
        views.push_back(settle(run, players, i, windows[0].seed, settledTicks));
        ASSERT_TRUE(drawnAlike(views.back(), settle(run, players, i, windows[0].seed, 100)))
            << "a match without input has not settled after 100 ticks";
    }

    // A few hundred ticks of at least 16 ms each; a slow machine may need longer, and a
    // settled frame never changes, so a mismatch is looked at again for a while.
    std::this_thread::sleep_for(5s);
    // Each entry keeps the last round's findings for its window, and these are what get reported.
    std::vector<std::string> problems(players);
    // Further rounds, one second apart, are allowed until 30 s after the first one.
    for (const auto until = std::chrono::steady_clock::now() + 30s;;) {
        bool allRight = true;
        for (int i = 0; i < players; ++i) {
            const Window& win = windows[static_cast<std::size_t>(i)];
            // A client that has ended fails at once instead of being retried.
            ASSERT_FALSE(win.client->wait(0ms)) << "client " << i << " ended\n"
                                                << win.client->errors();
            // The PPM copy exists only for the check and is removed right after it.
            const fs::path shot = fs::current_path() / ("e2e_window" + std::to_string(i) + ".ppm");
            win.screen->capture(IMPORT_PROGRAM, shot);
            problems[i] = checkShot(readPpm(shot), views[i], eyes);
            fs::remove(shot);
            allRight = allRight && problems[i].empty();
        }
        // Stops once every window matches or the deadline has passed; after the deadline the last
        // findings stand.
        if (allRight || std::chrono::steady_clock::now() > until) break;
        std::this_thread::sleep_for(1s);
    }

    // A PNG of each window is kept whether or not it failed, and a failure message names its path.
    for (int i = 0; i < players; ++i) {
        const Window& win = windows[static_cast<std::size_t>(i)];
        const fs::path png = fs::current_path() / ("e2e_window" + std::to_string(i) + ".png");
        win.screen->capture(IMPORT_PROGRAM, png);
        EXPECT_TRUE(problems[i].empty()) << "window of player " << i << ", see " << png << ":\n"
                                         << problems[i];
    }
}

} // namespace
} // namespace kestrune::testing
