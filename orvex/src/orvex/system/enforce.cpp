// sdlEnforce.
#include "orvex/system/enforce.hpp"

#include "orvex/system/exception.hpp"

namespace orvex {

int sdlEnforce(int t) {
    // Only -1 counts: -2 or any other negative passes back unchanged.
    if (t == -1) throw SDLException();
    return t;
}

} // namespace orvex
