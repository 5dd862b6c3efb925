// Primes and factors, as primitives.def names them (number_theory.cpp).
#pragma once
#include "j/value.h"

namespace j {

Noun primeAt(const Verb& self, const Noun& y);                          // p: y
Noun primeFunction(const Verb& self, const Noun& x, const Noun& y);     // x p: y
Noun factorsOf(const Verb& self, const Noun& y);                        // q: y
Noun exponentsOf(const Verb& self, const Noun& x, const Noun& y);       // x q: y

}  // namespace j
