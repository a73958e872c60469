// Drawing the map's layers: stone blocks, wooden platforms, skies, hills and trees.
#include "scenery.hpp"

#include <algorithm>
#include <cmath>

namespace mkassets {

namespace {

// A cheap deterministic noise in [0, 1) for texture variation.
double noise(int x, int y) {
    // Unsigned multiplication wraps by definition, so the hash is the same on every run; only the
    // low 16 bits are kept and divided by 65536, giving values below 1.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0;
}

using kestrune::game::Block;

// The top six rows are turf and the rest is bricks 16 rows high and 32 columns wide, with every
// other brick row shifted by 16; coordinates are the block's own, so the pattern stays fixed
// wherever the block sits.
void stoneBlock(Canvas& c, const Block& r) {
    const int x0 = r.pos.x, y0 = r.pos.y, w = r.size.x, h = r.size.y;
    const Rgba stone{122, 108, 96}, mortar{78, 68, 62}, grass{76, 160, 62}, grassDark{48, 112, 44};
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            int x = x0 + i, y = y0 + j;
            Rgba px;
            if (j < 6) {
                px = j < 4 ? grass : grassDark;
                // Row 4 uses noise of x alone, so each column is either light or dark over that
                // whole row.
                if (j == 4 && noise(x, 1) < 0.5) px = grass; // ragged edge of the turf
            } else {
                // For example j = 22 gives row 1, so offset 16, and horizontal seams fall where (j
                // - 6) % 16 is 15, i.e. j = 21, 37 and so on.
                int row = (j - 6) / 16;
                int offset = row % 2 ? 16 : 0;
                bool seam = (j - 6) % 16 == 15 || (i + offset) % 32 == 31;
                // Sampling the noise on 3 x 3 cells makes the stone brighten in small patches, by
                // at most half the way toward the lighter tone.
                px = seam ? mortar : mix(stone, Rgba{150, 136, 120}, noise(x / 3, y / 3) * 0.5);
            }
            // The left, right and bottom edges are darkened but the top is not, so the turf runs
            // unbroken to the top.
            if (i == 0 || i == w - 1 || j == h - 1) px = mix(px, Rgba{40, 34, 30}, 0.6);
            c.set(x, y, px);
        }
    }
}

void woodenPlatform(Canvas& c, const Block& r) {
    const int x0 = r.pos.x, y0 = r.pos.y, w = r.size.x, h = r.size.y;
    const Rgba wood{170, 112, 58}, light{212, 156, 92}, dark{104, 64, 30};
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            // Grain noise is sampled over strips 6 columns wide and lightens by at most 35
            // percent.
            Rgba px = mix(wood, light, noise((x0 + i) / 6, y0 + j) * 0.35);
            if (j < 2) px = light;
            // This test runs after the light top rows, so on a platform four rows high or less the
            // dark bottom wins; plank seams fall every 26 columns.
            if (j >= h - 2 || i % 26 == 25 || i == 0 || i == w - 1) px = dark;
            c.set(x0 + i, y0 + j, px);
        }
    }
}

} // namespace

// Blocks are painted in list order, so where two overlap the later one shows; pixels outside every
// block keep the canvas's initial transparency.
void drawForeground(Canvas& c, const std::vector<Block>& blocks) {
    for (const Block& b : blocks) {
        if (b.platform)
            woodenPlatform(c, b);
        else
            stoneBlock(c, b);
    }
}

void drawFar(Canvas& c, Rgba skyTop) {
    const Rgba horizon{188, 214, 238};
    for (int y = 0; y < c.h(); ++y) {
        // The gradient reaches the horizon colour at 65 percent of the height and stays there
        // below, e.g. with height 1000 row 325 is halfway.
        Rgba sky = mix(skyTop, horizon, std::min(1.0, y / (c.h() * 0.65)));
        for (int x = 0; x < c.w(); ++x)
            c.set(x, y, sky);
    }
    c.ellipse(c.w() * 3 / 4, c.h() / 6, 46, 46, Rgba{255, 236, 160});
    for (int k = 0; k < 9; ++k) {
        // The modulo binds before the addition, so cx runs from 60 up to 59 past the width, and
        // such clouds are clipped; cy stays within 60 to 239.
        int cx = 60 + k * 127 % c.w(), cy = 60 + (k * 53) % 180;
        for (int part = 0; part < 4; ++part)
            c.ellipse(cx + part * 26 - 40, cy + (part % 2) * 8, 34, 18, Rgba{246, 248, 252});
    }
    for (int x = 0; x < c.w(); ++x) {
        // Two sine sums give a mountain ridge near 52 percent of the height and a hill ridge near
        // 70 percent; hills are tested first, so they cover the mountains, and everything above
        // the mountains keeps the sky.
        double mountains = c.h() * 0.52 + 60 * std::sin(x * 0.011) + 34 * std::sin(x * 0.029 + 1);
        double hills = c.h() * 0.70 + 30 * std::sin(x * 0.017 + 2) + 14 * std::sin(x * 0.05);
        for (int y = 0; y < c.h(); ++y) {
            if (y >= hills)
                c.set(x, y, mix(Rgba{92, 150, 84}, Rgba{58, 104, 58}, (y - hills) / c.h() * 2));
            else if (y >= mountains)
                c.set(x, y,
                      mix(Rgba{132, 146, 176}, Rgba{112, 124, 158}, noise(x / 5, y / 5) * 0.4));
        }
    }
}

// Pixels above the ground line are never set, so the canvas's transparency remains there.
void drawNear(Canvas& c, int ground) {
    // The layer's left edge comes into view beside the level's left wall; the ground falls
    // away there instead of ending in a straight cut.
    const int slope = 140;
    for (int x = 0; x < c.w(); ++x) {
        int top = ground + static_cast<int>(12 * std::sin(x * 0.013));
        // The quadratic drop is largest at the left edge: x = 0 lowers the top by 140 * 140 / 40 =
        // 490 rows and x = 100 by 40.
        if (x < slope) top += (slope - x) * (slope - x) / 40;
        // Clamping at 0 keeps the loop off negative rows when the wave and slope lift the top
        // above the canvas; the shade darkens from the top line to the bottom edge.
        for (int y = std::max(top, 0); y < c.h(); ++y)
            c.set(x, y, mix(Rgba{70, 118, 60}, Rgba{40, 72, 40}, double(y - top) / (c.h() - top)));
    }
    for (int k = 0; k < 14; ++k) {
        // Objects start 40 columns past the slope and step 97 columns, each nudged right by under
        // 40.
        int x = slope + 40 + k * 97 + static_cast<int>(noise(k, 7) * 40);
        // k = 2, 7 and 12 become towers instead of trees.
        if (k % 5 == 2) {
            // A watch tower: stone shaft and a dark roof.
            c.fill(x - 22, ground - 190, 44, 200, Rgba{118, 112, 118});
            for (int w = 0; w < 4; ++w)
                c.fill(x - 6, ground - 170 + w * 44, 12, 18, Rgba{54, 50, 66});
            for (int r = 0; r < 36; ++r) {
                // The roof widens from a half width of 4 to 4 + 35 * 30 / 36 = 33 over its 36
                // rows, forming a triangle above the shaft.
                int half = 4 + r * 30 / 36;
                c.fill(x - half, ground - 226 + r, 2 * half + 1, 1, Rgba{86, 52, 48});
            }
            continue;
        }
        // Trunk heights fall between 90 and 159; the trunk reaches 14 rows below the ground line
        // so no gap shows where the ground waves.
        int height = 90 + static_cast<int>(noise(k, 3) * 70);
        c.fill(x - 5, ground - height / 2, 10, height / 2 + 14, Rgba{96, 66, 42});
        c.ellipse(x, ground - height / 2 - 28, 38, 42, Rgba{46, 98, 50});
        c.ellipse(x - 12, ground - height / 2 - 40, 20, 20, Rgba{62, 122, 60});
    }
}

} // namespace mkassets
