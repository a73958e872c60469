// Camera dead zone.
#include "kestrune/client/camera.hpp"

#include "kestrune/game/wrap.hpp"

#include <algorithm>

namespace kestrune::client {

void adjustCam(game::IVec& cam, const game::Player& plr) {
    using game::wadd;
    using game::wsub;
    // Taken from pos even while crouching, so ducking does not jolt the view.
    const int cx = wadd(plr.pos.x, 10);
    const int cy = wadd(plr.pos.y, 17);
    cam.x = std::min(cam.x, wsub(cx, 250));
    cam.x = std::max(cam.x, wsub(cx, 550));
    cam.y = std::min(cam.y, wsub(cy, 250));
    cam.y = std::max(cam.y, wsub(cy, 350));
}

} // namespace kestrune::client
