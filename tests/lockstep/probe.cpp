// kestrune_probe DIGESTS TICKS: the real client program with scripted keys. Its keys come from
// a small generator seeded by its own player index; after every tick it writes the digest of
// the state all clients share, and after TICKS ticks a line of what happened in the match;
// it closes the window itself one tick later.
#include "kestrune/client/input.hpp"
#include "kestrune/client/run.hpp"
#include "kestrune/game/digest.hpp"
#include "kestrune/game/player.hpp"
#include "kestrune/game/world.hpp"
#include "kestrune/text.hpp"
#include "orvex/system/report.hpp"

#include <SDL.h>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kestrune::game::Player;
using kestrune::game::World;

// Keys held for a stretch of ticks, so that players run and climb instead of jittering.
class ScriptedKeys {
public:
    void seed(std::int32_t playerIndex) {
        state_ = 0x9E3779B9u * static_cast<std::uint32_t>(playerIndex + 1);
    }

    void step() {
        if (hold_ > 0) {
            --hold_;
            return;
        }
        held_.fill(0);
        const std::uint32_t horizontal = draw(10);
        if (horizontal < 4)
            held_[kestrune::client::keyLeft] = 1;
        else if (horizontal < 8)
            held_[kestrune::client::keyRight] = 1;
        const std::uint32_t vertical = draw(10);
        if (vertical < 3)
            held_[kestrune::client::keyUp] = 1;
        else if (vertical < 4)
            held_[kestrune::client::keyDown] = 1;
        if (draw(3) == 0) held_[kestrune::client::keySpace] = 1;
        hold_ = 3 + draw(30);
    }

    orvex::KeyboardState state() const { return {held_.data(), held_.size()}; }

private:
    // The top bits of a 32-bit linear congruential generator.
    std::uint32_t draw(std::uint32_t n) {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 16) % n;
    }

    std::uint32_t state_ = 1;
    std::uint32_t hold_ = 0;
    std::array<Uint8, SDL_NUM_SCANCODES> held_{};
};

// What the match did, from the shared state alone, so every client must report the same.
struct Activity {
    std::vector<std::int32_t> farthest; // from the spawn point, |dx| + |dy|
    std::vector<std::int32_t> shots;    // ticks in which the player's ammunition went down
    std::vector<std::int32_t> hits;     // ticks in which the player lost hit points
    std::vector<Player> before;

    void watch(const World& world) {
        const std::size_t n = world.players.size();
        if (before.empty()) {
            farthest.assign(n, 0);
            shots.assign(n, 0);
            hits.assign(n, 0);
            before = world.players;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const Player& p = world.players[i];
            const std::int32_t away = std::abs(p.pos.x - kestrune::game::spawnPoint.x) +
                                      std::abs(p.pos.y - kestrune::game::spawnPoint.y);
            farthest[i] = std::max(farthest[i], away);
            if (p.ammo < before[i].ammo) ++shots[i];
            if (p.live < before[i].live) ++hits[i];
        }
        before = world.players;
    }

    static std::string list(const std::vector<std::int32_t>& values) {
        std::string text;
        for (std::int32_t v : values) {
            if (!text.empty()) text += ',';
            text += std::to_string(v);
        }
        return text;
    }
};

class Probe : public kestrune::client::PassHooks {
public:
    Probe(const char* path, std::uint32_t ticks) : limit_(ticks), out_(std::fopen(path, "w")) {
        if (!out_) throw std::runtime_error(std::string("Cannot write ") + path);
    }

    // The first input goes out before the own index is needed, with no key held.
    orvex::KeyboardState keys() override { return keys_.state(); }

    void ticked(const World& world) override {
        ++ticks_;
        // The first probe to leave ends the server, and with it the match of the others. The
        // "GoOn" of this tick came only once every player had sent the input of the last one
        // recorded, after which each records that tick without the network: all records are
        // whole by now.
        if (ticks_ == limit_ + 1) pushQuit();
        if (ticks_ > limit_) return;
        if (ticks_ == 1) keys_.seed(world.myself);

        // The own index, and the outcome it colours, are this client's alone.
        World shared = world;
        shared.myself = -1;
        shared.endState = kestrune::game::EndState::none;
        std::fprintf(out_, "%" PRIu32 " %016" PRIx64 " %d\n", ticks_,
                     kestrune::game::digest(shared), static_cast<int>(world.endState));
        activity_.watch(world);

        if (ticks_ == limit_) {
            std::string points;
            for (const Player& p : world.players) {
                if (!points.empty()) points += ',';
                points += std::to_string(p.points);
            }
            std::fprintf(out_, "final farthest=%s shots=%s hits=%s points=%s\n",
                         Activity::list(activity_.farthest).c_str(),
                         Activity::list(activity_.shots).c_str(),
                         Activity::list(activity_.hits).c_str(), points.c_str());
            if (std::fclose(out_) != 0) throw std::runtime_error("Cannot write the digests");
            out_ = nullptr;
        }
        keys_.step();
    }

private:
    static void pushQuit() {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        if (SDL_PushEvent(&quit) < 0) throw std::runtime_error(SDL_GetError());
    }

    std::uint32_t limit_;
    std::uint32_t ticks_ = 0;
    std::FILE* out_;
    ScriptedKeys keys_;
    Activity activity_;
};

} // namespace

int main(int argc, char** argv) {
    return orvex::runMain([&] {
        if (argc != 3) throw std::runtime_error("usage: kestrune_probe DIGESTS TICKS");
        static Probe probe(argv[1], kestrune::toNumber<std::uint32_t>(argv[2]));
        kestrune::client::runClient(probe);
    });
}
