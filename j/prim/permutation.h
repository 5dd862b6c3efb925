// A. and C., as primitives.def names them, and C.!.2 (permutation.cpp).
#pragma once
#include "j/value.h"

namespace j {

Noun anagramIndex(const Verb& self, const Noun& y);            // A. y
Noun anagram(const Verb& self, const Noun& x, const Noun& y);  // x A. y
Noun cycles(const Verb& self, const Noun& y);                  // C. y
Noun permute(const Verb& self, const Noun& x, const Noun& y);  // x C. y
// C.!.2 y on a list: 1 for an even permutation, _1 odd, 0 for no permutation.
Noun parity(const Noun& y);

}  // namespace j
