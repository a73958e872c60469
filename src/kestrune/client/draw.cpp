// The scene: parallax layers, foreground, players with their eyes, and the things.
#include "kestrune/client/draw.hpp"

#include "kestrune/client/colors.hpp"
#include "kestrune/game/wrap.hpp"
#include "orvex/video/rect.hpp"
#include "orvex/video/renderer.hpp"
#include "orvex/video/texture.hpp"

namespace kestrune::client {

namespace {

constexpr orvex::Color blinkColor{0, 150, 200};

} // namespace

void draw(SDL_Renderer* display, game::IVec cam, const game::World& world, const Pictures& pics,
          std::uint32_t ticks) {
    const SDL_Rect offset{game::wsub(0, cam.x), game::wsub(0, cam.y), 0, 0};

    // Integer division truncates toward zero, as the layers' positions require.
    orvex::renderCopy(display, pics.parallax5, offset.x / 5, offset.y / 5);
    orvex::renderCopy(display, pics.parallax2, offset.x / 2, offset.y / 2);
    orvex::renderCopy(display, pics.foreground, offset.x, offset.y);

    std::uint32_t index = 0;
    for (const game::Player& p : world.players) {
        // Invulnerability counts down by one per tick: 9 to 6 of every ten show the blink.
        const orvex::Color color = p.invicible % 10 > 5 ? blinkColor : colorOf(index);
        const SDL_Rect box = orvex::absolute(offset, game::bounds(p));
        orvex::fillRect(orvex::setColor(display, color), box);
        orvex::renderCopy(display, p.looksLeft ? pics.lookLeft : pics.lookRight, box.x, box.y);
        ++index;
    }

    for (const game::ThingContainer& slot : world.things)
        if (slot.used)
            orvex::fillRect(orvex::setColor(display, slot.t.color),
                            orvex::absolute(offset, slot.t.rect()));

    drawHUD(display, world, pics, ticks);
}

} // namespace kestrune::client
