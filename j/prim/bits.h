// m b. for a noun m: the boolean functions (0-15), the same on the bits of
// integers (16-31) and the shifts and rotations (32-34) (bits.cpp).
#pragma once
#include "j/value.h"

namespace j {

// The verb m b. derives, spelt as the modifier self; m one number.
Value bitwiseVerb(const Modifier& self, const Noun& m);

}  // namespace j
