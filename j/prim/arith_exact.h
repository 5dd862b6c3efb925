// The atomic verbs on extended integers and rationals. Each verb of the
// arith families hands its arguments here when their common type is
// Extended or Rational (a float or complex argument makes it a float verb
// instead: J promotes exact numbers met with floats to floats).
#pragma once
#include "j/noun/noun.h"

namespace j {

// Dyads: x and y numeric, their common type exact.
Noun exactPlus(const Noun& x, const Noun& y);
Noun exactMinus(const Noun& x, const Noun& y);
Noun exactTimes(const Noun& x, const Noun& y);
Noun exactDivide(const Noun& x, const Noun& y);
Noun exactResidue(const Noun& x, const Noun& y);
Noun exactGcd(const Noun& x, const Noun& y);
Noun exactLcm(const Noun& x, const Noun& y);
Noun exactMinMax(const Noun& x, const Noun& y, bool max);
Noun exactBinomial(const Noun& x, const Noun& y);
// Comparison: which of below, equal and above the relation holds for
// (= is equal only; <: is below or equal; and so on).
enum Order : unsigned { kBelow = 1, kEqual = 2, kAbove = 4 };
Noun exactCompare(const Noun& x, const Noun& y, unsigned holds);
// x ^ y with every exponent whole: exact; a null Noun when some exponent is
// not whole or infinite (the caller's float power applies).
Noun exactPower(const Noun& x, const Noun& y);

// x #. y and x #: y on one cell, and #: y, when the common type is exact.
Noun exactBase(const Noun& x, const Noun& y);
Noun exactAntibase(const Noun& x, const Noun& y);
Noun exactAntibase2(const Noun& y);

// +/ y and */ y for a list y of an exact type with at least one atom; a
// null Noun for rationals holding an infinity (the general insert applies).
Noun exactFold(const Noun& y, bool product);

// Monads: y of exact type.
enum class ExactMonad { Negate, Signum, Magnitude, Reciprocal, Increment, Decrement, Double, Square, Not, Halve,
                        Floor, Ceiling, Factorial };
Noun exactMonad(ExactMonad op, const Noun& y);
// %: y exactly when each atom is a perfect square; a null Noun otherwise.
Noun exactSquareRoot(const Noun& y);
// ^. y: floats, complex where some atom is negative, for numbers of any
// size; extended zeros when y is extended and every atom is 1.
Noun exactLogarithm(const Noun& y);
// x %: y exactly when y is exact, x whole and positive, and each root exact.
Noun exactRoot(const Noun& x, const Noun& y);

}  // namespace j
