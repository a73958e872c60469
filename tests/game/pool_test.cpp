// The pool of things keeps filling the free slot with the lowest index however its slots
// were freed or edited, while the index it keeps to find that slot stays out of the state.
#include "kestrune/game/digest.hpp"
#include "scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace kestrune::game {
namespace {

Thing tagged(int tag) {
    Thing t;
    t.pos = IVec(tag, 0);
    return t;
}

// The slots' flags as the pool should hold them: addThing's result by the plain rule.
class Model {
public:
    explicit Model(const ThingPool& pool) {
        for (const ThingContainer& slot : pool)
            used.push_back(slot.used);
    }

    // Adds a thing to the pool and checks that it took the lowest free slot, else appended.
    void add(ThingPool& pool, int tag, const std::string& context) {
        const auto free = std::find(used.begin(), used.end(), false);
        const auto at = static_cast<std::size_t>(free - used.begin());
        if (free == used.end())
            used.push_back(true);
        else
            *free = true;
        addThing(pool, tagged(tag));
        ASSERT_EQ(pool.size(), used.size()) << context << ", thing " << tag;
        EXPECT_EQ(std::as_const(pool)[at].t.pos.x, tag) << context << ", slot " << at;
        for (std::size_t i = 0; i < used.size(); ++i)
            EXPECT_EQ(std::as_const(pool)[i].used, used[i]) << context << ", slot " << i;
    }

    void freed(std::size_t i) { used[i] = false; }

private:
    std::vector<bool> used;
};

ThingPool filled(int n) {
    ThingPool pool;
    for (int i = 0; i < n; ++i)
        addThing(pool, tagged(100 + i));
    return pool;
}

TEST(ThingPool, FillsTheLowestFreeSlotWhateverOrderTheSlotsWereFreedIn) {
    std::array<std::size_t, 6> order{};
    std::iota(order.begin(), order.end(), 0);
    do {
        const std::string context = "frees in the order " + std::to_string(order[0]) +
                                    std::to_string(order[1]) + std::to_string(order[2]) +
                                    std::to_string(order[3]);
        ThingPool pool = filled(6);
        Model model(pool);
        for (std::size_t k : {order[0], order[1]}) {
            pool.free(k);
            model.freed(k);
        }
        model.add(pool, 1, context);
        for (std::size_t k : {order[2], order[3]}) {
            pool.free(k);
            model.freed(k);
        }
        for (int tag = 2; tag <= 5; ++tag) // three free slots, then an append
            model.add(pool, tag, context);
    } while (std::next_permutation(order.begin(), order.end()));
}

// Projectiles that stand still; in each tick blocks lie on the listed slots' things, which
// the things pass then removes, lower and higher slots first in turn.
TEST(ThingPool, FillsTheSlotsThatTheThingsPassFreed) {
    const std::vector<std::vector<std::size_t>> cases[] = {
        {{1, 3}},
        {{3}, {1}},
        {{4}, {0}},
        {{2}, {4}, {0}},
        {{0, 1, 2, 3, 4}},
    };
    for (const auto& ticks : cases) {
        World w;
        for (int i = 0; i < 5; ++i) {
            Thing pr = fireBall.projectile();
            pr.speed = FVec();
            pr.pos = IVec(100 * i, 100);
            addThing(w.things, pr);
        }
        Model model(w.things);
        std::string context = "freed";
        for (const auto& freed : ticks) {
            w.blocks.clear();
            for (std::size_t i : freed) {
                w.blocks.push_back(scene::block(100 * static_cast<int>(i), 100, 1, 1));
                model.freed(i);
                context += ' ';
                context += std::to_string(i);
            }
            context += ",";
            resolveThings(w);
        }
        for (int tag = 1; tag <= 6; ++tag)
            model.add(w.things, tag, context);
    }
}

// Pools and worlds edited directly, as tests and tools do, after addThing has filled four
// slots and so moved past them.
TEST(ThingPool, DirectEditsNeverLeaveAFreeSlotBehind) {
    const auto slot = [](bool used, int tag) { return ThingContainer{used, tagged(tag)}; };
    struct Case {
        std::string edit;
        std::function<void(World&)> apply;
    };
    const Case cases[] = {
        {"a slot freed through []", [](World& w) { w.things[1].used = false; }},
        {"the last slot freed through back()", [](World& w) { w.things.back().used = false; }},
        {"the first slot freed through begin()",
         [](World& w) { w.things.begin()->used = false; }},
        {"the last slot freed through end()",
         [](World& w) { std::prev(w.things.end())->used = false; }},
        {"a slot freed while iterating",
         [](World& w) {
             for (ThingContainer& c : w.things)
                 c.used = c.t.pos.x != 102;
         }},
        {"shrunk, then grown by free slots",
         [](World& w) {
             w.things.resize(2);
             w.things.resize(4);
         }},
        {"cleared, then refilled with a free slot",
         [slot](World& w) {
             w.things.clear();
             w.things.push_back(slot(true, 7));
             w.things.push_back(slot(false, 8));
         }},
        {"its slots replaced",
         [slot](World& w) { w.things = {slot(true, 7), slot(false, 8), slot(true, 9)}; }},
        {"the world replaced by one built directly",
         [slot](World& w) {
             World built;
             built.things.push_back(slot(false, 7));
             w = built;
         }},
        {"a copy of the world's slots freed, then copied back",
         [](World& w) {
             World copy = w;
             copy.things[0].used = false;
             w.things = copy.things;
         }},
    };
    for (const auto& c : cases) {
        World w;
        w.things = filled(4);
        c.apply(w);
        Model model(w.things);
        for (int tag = 1; tag <= 3; ++tag)
            model.add(w.things, tag, c.edit);
    }
}

TEST(ThingPool, ACopyKeepsItsOwnFreeSlots) {
    World a;
    a.things = filled(3);
    World b = a;
    b.things.free(0);
    Model ma(a.things), mb(b.things);
    ma.add(a.things, 1, "the original");
    mb.add(b.things, 1, "the copy");
}

// Equal slots are equal state, however the pool got there: the index kept beside them is a
// cache, and neither equality nor the digest sees it.
TEST(ThingPool, EqualityAndTheDigestSeeTheSlotsOnly) {
    World grown;
    grown.things = filled(3);
    grown.things.free(1);
    World built;
    built.things = {{true, tagged(100)}, {false, tagged(101)}, {true, tagged(102)}};
    EXPECT_EQ(grown, built);
    EXPECT_EQ(digest(grown), digest(built));

    addThing(grown.things, tagged(5));
    addThing(built.things, tagged(5));
    EXPECT_EQ(grown, built);
    EXPECT_EQ(digest(grown), digest(built));
}

} // namespace
} // namespace kestrune::game
