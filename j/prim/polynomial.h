// p. p.. r. H., as primitives.def names them (polynomial.cpp).
#pragma once
#include "j/value.h"

namespace j {

Noun polynomial(const Verb& self, const Noun& x, const Noun& y);  // x p. y
Noun polynomialRoots(const Verb& self, const Noun& y);            // p. y
Noun derivative(const Verb& self, const Noun& y);                 // p.. y
Noun integral(const Verb& self, const Noun& x, const Noun& y);    // x p.. y
Noun angle(const Verb& self, const Noun& y);                      // r. y
Noun polar(const Verb& self, const Noun& x, const Noun& y);       // x r. y
Value hypergeometric(const Modifier& self, const Value& m, const Value& n);  // m H. n

}  // namespace j
