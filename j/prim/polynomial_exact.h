// Exact rational roots for p. y (polynomial_exact.cpp).
#pragma once
#include <functional>
#include <vector>

#include "j/noun/noun.h"

namespace j {

// Floating roots of coefficients (lowest power first), as p. finds them.
using RootSolver = std::function<std::vector<Complex>(const std::vector<Complex>&)>;

// The roots of the coefficients y as a rational list in J's order (larger
// magnitude first, then larger value), when J gives them exactly; a null
// Noun otherwise.
Noun exactRoots(const Noun& y, const RootSolver& solve);

// The parts of a boxed polynomial: (<roots), (<exponent table) or
// (multiplier;roots); the multiplier is null when not given.
struct PolyForm {
    enum Kind { Roots, Exponents } kind;
    Noun multiplier;
    Noun list;
};
PolyForm polyForm(const Noun& boxed);

// x p. y and p. <roots computed exactly when the numbers in them are
// whole or exact and (for x p. y) some of them extended or rational; a
// null Noun otherwise (the float versions apply).
Noun exactPolynomialAt(const Noun& x, const Noun& y);
Noun exactCoefficientsOfBoxed(const Noun& y);

}  // namespace j
