// The state digest: FNV-1a over the fields of the world.
#include "kestrune/game/digest.hpp"

#include "kestrune/game/spot.hpp"
#include "kestrune/game/weapon.hpp"
#include "kestrune/game/world.hpp"

#include <random>
#include <type_traits>
#include <vector>

namespace kestrune::game {
namespace {

class Hasher {
public:
    // FNV-1a's 64-bit offset basis; each byte is XORed in and then multiplied by the FNV prime.
    std::uint64_t value = 14695981039346656037ull;

    // Bytes go in low first, so 0x01020304 hashes as 04 03 02 01 on any host.
    void add(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            value ^= (v >> (8 * i)) & 0xFFu;
            value *= 1099511628211ull;
        }
    }
    void add(std::int32_t v) { add(static_cast<std::uint32_t>(v)); }
    // Keeps only the low 32 bits, so a count hashes the same whatever the width of size_t.
    void add(std::size_t v) { add(static_cast<std::uint32_t>(v)); }
    void add(bool v) { add(std::uint32_t{v}); }
    void add(char32_t v) { add(std::uint32_t{v}); }
    void add(Fint v) { add(v.a); }
    template <class T>
    void add(Vec<T> v) {
        add(v.x);
        add(v.y);
    }
    void add(orvex::Color c) {
        // Red, green and blue fill the low three bytes; the top byte is always 0.
        add(std::uint32_t{c.r} | std::uint32_t{c.g} << 8 | std::uint32_t{c.b} << 16);
    }
    template <class E>
    requires std::is_enum_v<E>
    void add(E e) { add(static_cast<std::int32_t>(e)); }

    void add(const Weapon* w) {
        // A null weapon hashes as -1, which no table index equals.
        if (w == nullptr) return add(-1);
        for (std::size_t i = 0; i < builtInWeapons.size(); ++i) {
            if (builtInWeapons[i].weapon == w) return add(i);
        }
        // Not built in (only tests make such kinds): count it by its fields.
        add(builtInWeapons.size());
        add(w->throughWalls);
        add(w->power);
        add(w->speed);
        add(w->coolDown);
        add(w->color);
        add(w->size);
        add(w->ySpeeds);
        add(w->yAcc);
    }

    template <class T>
    void add(const std::vector<T>& items) {
        // The count comes first, so lists whose items' bytes run together still differ by length.
        add(items.size());
        for (const T& item : items)
            add(item);
    }

    void add(const Player& p) {
        add(p.pos);
        add(p.speed);
        add(p.dir);
        add(p.jumping);
        add(p.crouching);
        add(p.shooting);
        add(p.coolDown);
        add(p.invicible);
        add(p.ammo);
        add(p.weapon);
        add(p.live);
        add(p.points);
        add(p.lastStood);
        add(p.looksLeft);
    }

    void add(const Block& b) {
        add(b.pos);
        add(b.size);
        add(b.platform);
    }

    void add(const ThingHandler* h) {
        // Tags 0 to 3 tell the handler kinds apart; any other kind hashes as the bare tag 3.
        if (h == nullptr) return add(0);
        if (auto w = dynamic_cast<const Weapon*>(h)) {
            add(1);
            return add(w);
        }
        if (auto s = dynamic_cast<const SpotHandler*>(h)) {
            add(2);
            return add(s->list);
        }
        add(3);
    }

    // The slots as a vector of them; the pool's cache of its lowest free slot is no state.
    void add(const ThingPool& pool) {
        // Every slot counts, used or not, with its used flag first.
        add(pool.size());
        for (const ThingContainer& slot : pool)
            add(slot);
    }

    void add(const ThingContainer& c) {
        add(c.used);
        add(c.t.pos);
        add(c.t.speed);
        add(c.t.color);
        add(c.t.size);
        add(c.t.owner);
        add(c.t.handler.get());
        add(c.t.acceleration);
    }

    // A state's next state-size outputs determine it; the real generator is not advanced.
    void add(const std::mt19937& rnd) {
        // Hashing works on a copy, so taking a digest leaves the simulation's draws unchanged.
        std::mt19937 copy = rnd;
        for (std::size_t i = 0; i < std::mt19937::state_size; ++i)
            add(static_cast<std::uint32_t>(copy()));
    }
};

} // namespace

std::uint64_t digest(const World& world) {
    Hasher h;
    // The order of the fields is part of the digest: two clients' digests match only if both hash
    // in this same order.
    h.add(world.players);
    h.add(world.blocks);
    h.add(world.things);
    h.add(world.myself);
    h.add(world.rnd);
    h.add(world.winPoints);
    h.add(world.gameMode);
    h.add(world.endState);
    h.add(world.silverList);
    h.add(world.goldList);
    return h.value;
}

} // namespace kestrune::game
