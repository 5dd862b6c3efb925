// The atomic and arithmetic verbs, as primitives.def names them (arith*.cpp).
#pragma once
#include "j/value.h"

namespace j {

// arith.cpp
Noun decrement(const Verb& self, const Noun& y);  // <: y
Noun increment(const Verb& self, const Noun& y);  // >: y
Noun conjugate(const Verb& self, const Noun& y);  // + y
Noun plus(const Verb& self, const Noun& x, const Noun& y);  // x + y
Noun doubleOf(const Verb& self, const Noun& y);  // +: y
Noun notOr(const Verb& self, const Noun& x, const Noun& y);  // x +: y
Noun signum(const Verb& self, const Noun& y);  // * y
Noun times(const Verb& self, const Noun& x, const Noun& y);  // x * y
Noun square(const Verb& self, const Noun& y);  // *: y
Noun notAnd(const Verb& self, const Noun& x, const Noun& y);  // x *: y
Noun negate(const Verb& self, const Noun& y);  // - y
Noun minus(const Verb& self, const Noun& x, const Noun& y);  // x - y
Noun notOf(const Verb& self, const Noun& y);  // -. y
Noun halve(const Verb& self, const Noun& y);  // -: y
Noun reciprocal(const Verb& self, const Noun& y);  // % y
Noun divide(const Verb& self, const Noun& x, const Noun& y);  // x % y
Noun magnitude(const Verb& self, const Noun& y);  // | y

// arith_compare.cpp
Noun equal(const Verb& self, const Noun& x, const Noun& y);  // x = y
Noun lessThan(const Verb& self, const Noun& x, const Noun& y);  // x < y
template <bool Ceiling>
Noun floorCeiling(const Verb& self, const Noun& y);  // <. y, >. y
template <bool Max>
Noun minMax(const Verb& self, const Noun& x, const Noun& y);  // x <. y, x >. y
Noun lessOrEqual(const Verb& self, const Noun& x, const Noun& y);  // x <: y
Noun largerThan(const Verb& self, const Noun& x, const Noun& y);  // x > y
Noun largerOrEqual(const Verb& self, const Noun& x, const Noun& y);  // x >: y
Noun notEqual(const Verb& self, const Noun& x, const Noun& y);  // x ~: y

// arith_misc.cpp
// m: for the constant verbs _9: to 9:, _: and __:
Noun constantMonad(const Verb& self, const Noun& y);
// m: for the constant verbs _9: to 9:, _: and __:
Noun constantDyad(const Verb& self, const Noun& x, const Noun& y);
Noun same(const Verb& self, const Noun& y);  // [ y, ] y
Noun left(const Verb& self, const Noun& x, const Noun& y);  // x [ y
Noun right(const Verb& self, const Noun& x, const Noun& y);  // x ] y
Noun roll(const Verb& self, const Noun& y);  // ? y
// x ?@$ y for an atom y: the rolls of x $ y, coins made straight into
// their array; null where the general path must run (x a table, y not a
// numeric atom). With no atoms the type is still J's: booleans for coins,
// floats for a limit of 0, integers otherwise.
Noun rollShaped(const Noun& x, const Noun& y);
Noun deal(const Verb& self, const Noun& x, const Noun& y);  // x ? y
Noun rollFixed(const Verb& self, const Noun& y);  // ?. y
Noun dealFixed(const Verb& self, const Noun& x, const Noun& y);  // x ?. y

// arith_number.cpp
Noun realImaginary(const Verb& self, const Noun& y);  // +. y
Noun gcd(const Verb& self, const Noun& x, const Noun& y);  // x +. y
Noun lengthAngle(const Verb& self, const Noun& y);  // *. y
Noun lcm(const Verb& self, const Noun& x, const Noun& y);  // x *. y
Noun residue(const Verb& self, const Noun& x, const Noun& y);  // x | y
Noun base2(const Verb& self, const Noun& y);  // #. y
Noun base(const Verb& self, const Noun& x, const Noun& y);  // x #. y
Noun antibase2(const Verb& self, const Noun& y);  // #: y
Noun antibase(const Verb& self, const Noun& x, const Noun& y);  // x #: y
Noun imaginary(const Verb& self, const Noun& y);  // j. y
Noun complexFrom(const Verb& self, const Noun& x, const Noun& y);  // x j. y

// arith_exact.cpp
Noun toExact(const Verb& self, const Noun& y);  // x: y
Noun exactForms(const Verb& self, const Noun& x, const Noun& y);  // x x: y

// arith_power.cpp
Noun squareRoot(const Verb& self, const Noun& y);  // %: y
Noun root(const Verb& self, const Noun& x, const Noun& y);  // x %: y
Noun exponential(const Verb& self, const Noun& y);  // ^ y
Noun power(const Verb& self, const Noun& x, const Noun& y);  // x ^ y
Noun logarithm(const Verb& self, const Noun& y);  // ^. y
Noun logBase(const Verb& self, const Noun& x, const Noun& y);  // x ^. y
Noun factorial(const Verb& self, const Noun& y);  // ! y
Noun binomial(const Verb& self, const Noun& x, const Noun& y);  // x ! y
Noun piTimes(const Verb& self, const Noun& y);  // o. y
Noun circle(const Verb& self, const Noun& x, const Noun& y);  // x o. y

}  // namespace j
