// Element: one atom, brace group or line break of PLIX text.
#pragma once

#include "plix/code_point_view.hpp"

#include <cstdint>

namespace plix {

struct Element {
    enum class Type : std::uint32_t { atom = 0, bracket = 1, newline = 2 };

    // An atom's run; a bracket's content between the outer braces; for a newline, an empty
    // view where the next element begins.
    CodePointView text;
    Type type = Type::atom;
};

} // namespace plix
