// Eye pictures and the block-letter banners.
#include "sprites.hpp"

#include <map>
#include <stdexcept>

namespace mkassets {

namespace {

// Every glyph cell is drawn as an 8 x 8 square, and the margin surrounds the letters on all four
// sides.
constexpr int scale = 8, glyphW = 5, glyphH = 7, margin = 28;

const std::map<char, const char*>& glyphs() {
    // Each string holds 7 rows of 5 characters, row after row, where '1' marks a filled cell.
    static const std::map<char, const char*> g{
        {'W', "10001100011000110101101011101110001"}, {'I', "11111001000010000100001000010011111"},
        {'N', "10001110011010110011100011000110001"}, {'E', "11111100001000011110100001000011111"},
        {'R', "11110100011000111110101001001010001"}, {'L', "10000100001000010000100001000011111"},
        {'O', "01110100011000110001100011000101110"}, {'S', "01111100001000001110000010000111110"},
    };
    return g;
}

} // namespace

void drawEyes(Canvas& c, bool left) {
    const Rgba white{250, 250, 250}, pupil{20, 20, 28};
    // The eyes are centred at x = 5 and 14 on row 9; the pupil is 2 x 3 and sits at eye - 1 when
    // looking left or eye + 2 when looking right.
    for (int eye : {4, 13}) {
        c.ellipse(eye + 1, 9, 3, 4, white);
        int px = left ? eye - 1 : eye + 2;
        c.fill(px, 8, 2, 3, pupil);
    }
}

int bannerWidth(const std::string& text) {
    // Letters are 5 cells wide with a one-cell gap, and the last gap is dropped, e.g. "WINNER"
    // gives 56 + 6 * 48 - 8 = 336.
    return 2 * margin + static_cast<int>(text.size()) * (glyphW + 1) * scale - scale;
}

int bannerHeight() {
    return 2 * margin + glyphH * scale;
}

void drawBanner(Canvas& c, const std::string& text, Rgba letters) {
    // The panel's alpha is 210, so it stays partly see-through; a three-row stripe in the letter
    // colour runs four pixels inside the top and bottom edges.
    c.fill(0, 0, c.w(), c.h(), Rgba{20, 20, 34, 210});
    c.fill(4, 4, c.w() - 8, 3, letters);
    c.fill(4, c.h() - 7, c.w() - 8, 3, letters);
    for (std::size_t k = 0; k < text.size(); ++k) {
        auto g = glyphs().find(text[k]);
        // Lookup is by the exact char, so any letter not in the table, lowercase included, throws.
        if (g == glyphs().end()) throw std::runtime_error("No glyph for " + text.substr(k, 1));
        int x0 = margin + static_cast<int>(k) * (glyphW + 1) * scale;
        for (int j = 0; j < glyphH; ++j)
            for (int i = 0; i < glyphW; ++i)
                if (g->second[j * glyphW + i] == '1') {
                    // The shadow is offset 3 pixels down and right and only reaches cells drawn
                    // later in this row-major loop, so no letter square is overdrawn by a shadow.
                    c.fill(x0 + i * scale + 3, margin + j * scale + 3, scale, scale,
                           Rgba{0, 0, 0, 255});
                    c.fill(x0 + i * scale, margin + j * scale, scale, scale, letters);
                }
    }
}

} // namespace mkassets
