// The HUD: hit points, ammunition, own colour, score bars and the end picture.
#include "kestrune/client/colors.hpp"
#include "kestrune/client/draw.hpp"
#include "kestrune/client/own_player.hpp"
#include "kestrune/game/weapon.hpp"
#include "kestrune/game/wrap.hpp"
#include "orvex/video/renderer.hpp"
#include "orvex/video/texture.hpp"

#include <stdexcept>

namespace kestrune::client {

namespace {

using game::wadd;
using game::wmul;
using game::wsub;

constexpr orvex::Color frameColor{75, 75, 75};
constexpr orvex::Color lifeColor{255, 0, 0};
constexpr orvex::Color ammoFrameColor{150, 150, 150};
// Every slot's frame is drawn; only the first `live` are filled red, e.g. live 3 fills slots 0 to
// 2.
constexpr int lifeSlots = 5;
// A player one point short of winning is shown for the first 333 ms of every 667.
constexpr std::uint32_t blinkPeriod = 667;
// For example ticks 1000 gives 1000 % 667 = 333, which is hidden.
constexpr std::uint32_t blinkShown = 333;

void fill(SDL_Renderer* display, orvex::Color color, SDL_Rect rect) {
    orvex::fillRect(orvex::setColor(display, color), rect);
}

void drawLives(SDL_Renderer* display, const game::Player& me) {
    for (int i = 0; i < lifeSlots; ++i) {
        // Slots step 31 px; the red area sits 3 px inside a 26 px frame, e.g. slot 2 frames at x
        // 63 and fills from x 66.
        fill(display, frameColor, {1 + 31 * i, 5, 26, 29});
        fill(display, me.live > i ? lifeColor : frameColor, {4 + 31 * i, 7, 20, 25});
    }
}

void drawAmmo(SDL_Renderer* display, const game::Player& me) {
    // Zero or negative ammunition draws nothing and leaves the weapon unchecked.
    if (me.ammo <= 0) return;
    if (me.weapon == nullptr) throw std::logic_error("Own player has ammunition but no weapon");
    // Rounds step 12 px from x 10, each a 10 px frame around an 8 px square; round 3 frames at x
    // 46.
    for (std::int32_t j = 0; j < me.ammo; ++j) {
        const int step = wmul(12, j);
        fill(display, ammoFrameColor, {wadd(10, step), 39, 10, 10});
        fill(display, me.weapon->color, {wadd(11, step), 40, 8, 8});
    }
}

void drawScores(SDL_Renderer* display, const game::World& world, std::uint32_t ticks) {
    const bool hidden = ticks % blinkPeriod >= blinkShown;
    // With winPoints 10, a player at 9 points is the one whose bar blinks.
    const std::int32_t matchPoint = wsub(world.winPoints, 1);
    std::int32_t i = 0;
    for (const game::Player& p : world.players) {
        // A bar of no width is skipped: SDL2's software renderer would still fill one column.
        const int w = wmul(20, p.points);
        if (w > 0 && !(p.points == matchPoint && hidden))
            fill(display, colorOf(static_cast<std::uint32_t>(i)),
                 {0, wadd(55, wmul(20, i)), w, 20});
        i = wadd(i, 1);
    }
}

void drawEnd(SDL_Renderer* display, const game::World& world, const Pictures& pics) {
    SDL_Texture* img = nullptr;
    // Only a won or lost match shows a picture; every other end state returns without drawing.
    switch (world.endState) {
    case game::EndState::win:
        img = pics.win;
        break;
    case game::EndState::lose:
        img = pics.lose;
        break;
    default:
        return;
    }
    // Centres the picture: one 200 px wide starts at x (800 - 200) / 2 = 300.
    const int x = wsub(viewW, orvex::width(img)) / 2;
    const int y = wsub(viewH, orvex::height(img)) / 2;
    orvex::renderCopy(display, img, x, y);
}

} // namespace

void drawHUD(SDL_Renderer* display, const game::World& world, const Pictures& pics,
             std::uint32_t ticks) {
    // Fetched first, so a bad own index fails before any of the HUD is drawn.
    const game::Player& me = ownPlayer(world);
    drawLives(display, me);
    drawAmmo(display, me);
    // The own-colour box: a 2 px frame around a 46 by 16 swatch.
    fill(display, frameColor, {170, 5, 50, 20});
    fill(display, colorOf(static_cast<std::uint32_t>(world.myself)), {172, 7, 46, 16});
    drawScores(display, world, ticks);
    // Drawn last so the end picture lies over the bars.
    drawEnd(display, world, pics);
}

} // namespace kestrune::client
