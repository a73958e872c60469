// mkassets RECORDS OUTDIR MAP: draws a map's three layers from its record file, and the
// shared eye and banner pictures, as 32-bit BMP files with alpha.
#include "canvas.hpp"
#include "records.hpp"
#include "scenery.hpp"
#include "sprites.hpp"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkassets RECORDS OUTDIR MAP\n");
        return 1;
    }
    try {
        using namespace mkassets;
        const std::string out = argv[2], map = out + "/maps/" + argv[3];
        auto records = readRecords(argv[1]);

        Canvas fg(1600, 1000);
        drawForeground(fg, records);
        fg.save(map + ".fg.bmp");
        Canvas far(1100, 800);
        drawFar(far);
        far.save(map + ".p5.bmp");
        Canvas near(1400, 1000);
        drawNear(near);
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
