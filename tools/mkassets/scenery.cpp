// Drawing the map's layers: stone blocks, wooden platforms, skies, hills and trees.
#include "scenery.hpp"

#include <algorithm>
#include <cmath>

namespace mkassets {

namespace {

// A cheap deterministic noise in [0, 1) for texture variation.
double noise(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0;
}

void stoneBlock(Canvas& c, const Record& r) {
    const Rgba stone{122, 108, 96}, mortar{78, 68, 62}, grass{76, 160, 62}, grassDark{48, 112, 44};
    for (int j = 0; j < r.h; ++j) {
        for (int i = 0; i < r.w; ++i) {
            int x = r.x + i, y = r.y + j;
            Rgba px;
            if (j < 6) {
                px = j < 4 ? grass : grassDark;
                if (j == 4 && noise(x, 1) < 0.5) px = grass; // ragged edge of the turf
            } else {
                int row = (j - 6) / 16;
                int offset = row % 2 ? 16 : 0;
                bool seam = (j - 6) % 16 == 15 || (i + offset) % 32 == 31;
                px = seam ? mortar : mix(stone, Rgba{150, 136, 120}, noise(x / 3, y / 3) * 0.5);
            }
            if (i == 0 || i == r.w - 1 || j == r.h - 1) px = mix(px, Rgba{40, 34, 30}, 0.6);
            c.set(x, y, px);
        }
    }
}

void woodenPlatform(Canvas& c, const Record& r) {
    const Rgba wood{170, 112, 58}, light{212, 156, 92}, dark{104, 64, 30};
    for (int j = 0; j < r.h; ++j) {
        for (int i = 0; i < r.w; ++i) {
            Rgba px = mix(wood, light, noise((r.x + i) / 6, r.y + j) * 0.35);
            if (j < 2) px = light;
            if (j >= r.h - 2 || i % 26 == 25 || i == 0 || i == r.w - 1) px = dark;
            c.set(r.x + i, r.y + j, px);
        }
    }
}

} // namespace

void drawForeground(Canvas& c, const std::vector<Record>& records) {
    for (const auto& r : records) {
        if (r.type == 'b') stoneBlock(c, r);
        if (r.type == 'p') woodenPlatform(c, r);
    }
}

void drawFar(Canvas& c) {
    const Rgba top{64, 116, 196}, horizon{188, 214, 238};
    for (int y = 0; y < c.h(); ++y) {
        Rgba sky = mix(top, horizon, std::min(1.0, y / (c.h() * 0.65)));
        for (int x = 0; x < c.w(); ++x)
            c.set(x, y, sky);
    }
    c.ellipse(c.w() * 3 / 4, c.h() / 6, 46, 46, Rgba{255, 236, 160});
    for (int k = 0; k < 9; ++k) {
        int cx = 60 + k * 127 % c.w(), cy = 60 + (k * 53) % 180;
        for (int part = 0; part < 4; ++part)
            c.ellipse(cx + part * 26 - 40, cy + (part % 2) * 8, 34, 18, Rgba{246, 248, 252});
    }
    for (int x = 0; x < c.w(); ++x) {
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

void drawNear(Canvas& c) {
    const int ground = c.h() * 3 / 4;
    for (int x = 0; x < c.w(); ++x) {
        int top = ground + static_cast<int>(12 * std::sin(x * 0.013));
        for (int y = top; y < c.h(); ++y)
            c.set(x, y, mix(Rgba{70, 118, 60}, Rgba{40, 72, 40}, double(y - top) / (c.h() - top)));
    }
    for (int k = 0; k < 14; ++k) {
        int x = 40 + k * 97 + static_cast<int>(noise(k, 7) * 40);
        if (k % 5 == 2) {
            // A watch tower: stone shaft and a dark roof.
            c.fill(x - 22, ground - 190, 44, 200, Rgba{118, 112, 118});
            for (int w = 0; w < 4; ++w)
                c.fill(x - 6, ground - 170 + w * 44, 12, 18, Rgba{54, 50, 66});
            for (int r = 0; r < 36; ++r) {
                int half = 4 + r * 30 / 36;
                c.fill(x - half, ground - 226 + r, 2 * half + 1, 1, Rgba{86, 52, 48});
            }
            continue;
        }
        int height = 90 + static_cast<int>(noise(k, 3) * 70);
        c.fill(x - 5, ground - height / 2, 10, height / 2 + 14, Rgba{96, 66, 42});
        c.ellipse(x, ground - height / 2 - 28, 38, 42, Rgba{46, 98, 50});
        c.ellipse(x - 12, ground - height / 2 - 40, 20, 20, Rgba{62, 122, 60});
    }
}

} // namespace mkassets
