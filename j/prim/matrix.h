// Matrix divide, as primitives.def names it (matrix.cpp).
#pragma once
#include "j/value.h"

namespace j {

Noun matrixInverse(const Verb& self, const Noun& y);                 // %. y
Noun matrixDivide(const Verb& self, const Noun& x, const Noun& y);   // x %. y

}  // namespace j
