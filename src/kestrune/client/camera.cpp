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
    cam.x = std::min(cam.x, wsub(cx, deadZoneLeft));
    cam.x = std::max(cam.x, wsub(cx, deadZoneRight));
    cam.y = std::min(cam.y, wsub(cy, deadZoneTop));
    cam.y = std::max(cam.y, wsub(cy, deadZoneBottom));
}

} // namespace kestrune::client
