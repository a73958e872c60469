// mkassets RECORDS OUTDIR MAP: draws a map's three layers from its record file, and the
// shared eye and banner pictures, as 32-bit BMP files with alpha.
#include "canvas.hpp"
#include "scenery.hpp"
#include "sprites.hpp"

#include "kestrune/client/camera.hpp"
#include "kestrune/client/draw.hpp"
#include "kestrune/client/map.hpp"
#include "kestrune/game/world.hpp"
#include "orvex/video/color.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace {

// A layer that moves by 1/divisor of the camera needs this size to cover the view at the
// camera's furthest position, plus a small margin.
int layerSize(int view, int camMax, int divisor) {
    return view + camMax / divisor + 40;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkassets RECORDS OUTDIR MAP\n");
        return 1;
    }
    try {
        using namespace mkassets;
        const std::string records = argv[1], out = argv[2], map = out + "/maps/" + argv[3];
        kestrune::game::World level;
        orvex::Color background;
        kestrune::client::loadRecords(kestrune::client::readMapFile(records), records, level,
                                      background);
        int levelW = 1, levelH = 1;
        for (const kestrune::game::Block& b : level.blocks) {
            levelW = std::max(levelW, b.pos.x + b.size.x);
            levelH = std::max(levelH, b.pos.y + b.size.y);
        }

        Canvas fg(levelW, levelH);
        drawForeground(fg, level.blocks);
        fg.save(map + ".fg.bmp");
        // The camera stops once the player's centre is back on the dead zone's far edge, so
        // over the level it stays left of and above these.
        const int camMaxX = levelW - kestrune::client::deadZoneRight;
        const int camMaxY = levelH - kestrune::client::deadZoneBottom;
        using kestrune::client::viewH;
        using kestrune::client::viewW;
        Canvas far(layerSize(viewW, camMaxX, 5), layerSize(viewH, camMaxY, 5));
        drawFar(far, Rgba{background.r, background.g, background.b});
        far.save(map + ".p5.bmp");
        Canvas near(layerSize(viewW, camMaxX, 2), layerSize(viewH, camMaxY, 2));
        // Seen from the lowest camera, the near ground starts just above the level's bottom.
        drawNear(near, (levelH - 40) - camMaxY / 2);
        near.save(map + ".p2.bmp");

        for (bool left : {true, false}) {
            Canvas eyes(20, 35);
            drawEyes(eyes, left);
            eyes.save(out + (left ? "/l.bmp" : "/r.bmp"));
        }
        Canvas winner(bannerWidth("WINNER"), bannerHeight());
        drawBanner(winner, "WINNER", Rgba{250, 204, 64});
        winner.save(out + "/winner.bmp");
        Canvas loser(bannerWidth("LOSER"), bannerHeight());
        drawBanner(loser, "LOSER", Rgba{224, 64, 56});
        loser.save(out + "/loser.bmp");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkassets: %s\n", e.what());
        return 1;
    }
    return 0;
}
