// Extended integers and rationals (J's datatypes 64 and 128), on GMP.
//
// Each element of an Extended or Rational array is a Noun referring to an
// Integer list that holds the number's GMP limbs; it is made once and never
// changed, so arrays share elements as they share boxes. A null element is 0.
//   extended: [size, limbs...]                   the sign of size is the number's
//   rational: [numSize, denSize, num limbs..., den limbs...]
//             in lowest terms, denominator positive; denSize 0 marks J's
//             rational infinities _ and __ (numerator 1 or _1).
//
// GMP allocates through the interpreter (see exact.cpp): a request beyond the
// memory cap, or one made after the user's interrupt, throws J's error from
// inside the GMP call.
#pragma once
#include <gmp.h>

#include <string>

#include "j/noun/noun.h"

namespace j {

// An mpz_t that clears itself (a temporary for a result).
class Mpz {
public:
    Mpz() { mpz_init(v); }
    ~Mpz() { mpz_clear(v); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    operator mpz_ptr() { return v; }
    operator mpz_srcptr() const { return v; }
    mpz_t v;
};

class Mpq {
public:
    Mpq() { mpq_init(v); }
    ~Mpq() { mpq_clear(v); }
    Mpq(const Mpq&) = delete;
    Mpq& operator=(const Mpq&) = delete;
    operator mpq_ptr() { return v; }
    operator mpq_srcptr() const { return v; }
    mpq_t v;
};

// A read-only view of an extended element (valid while the element lives).
class ZView {
public:
    explicit ZView(const Noun& e);
    operator mpz_srcptr() const { return v; }
    mpz_t v;
};

// A read-only view of a finite rational element.
class QView {
public:
    explicit QView(const Noun& e);
    operator mpq_srcptr() const { return v; }
    mpq_t v;
};

// Elements from GMP values and from machine numbers.
Noun extendedOf(mpz_srcptr z);
Noun extendedOf(std::int64_t i);
Noun rationalOf(mpq_srcptr q);          // q canonical (lowest terms)
Noun rationalOf(mpz_srcptr z);          // z / 1
Noun rationalInfinity(int sign);

// Which rational elements are _ or __: the sign, or 0 for a finite one.
int rationalInfinite(const Noun& e);
// Whether an extended element fits 64 bits, and its value when it does.
bool extendedFits(const Noun& e, std::int64_t& out);

// Exact comparison of two elements of one type (Extended or Rational):
// negative, zero or positive as a is below, equal to or above b.
int exactCompare(Type t, const Noun& a, const Noun& b);
// Equal elements of one exact type have the same limbs.
bool exactEqual(const Noun& a, const Noun& b);

double extendedToDouble(const Noun& e);
double rationalToDouble(const Noun& e);

// The natural logarithm of an element's magnitude (-inf for 0, inf for the
// rational infinities), for numbers of any size; and its sign, -1 0 or 1.
double exactLogMagnitude(Type t, const Noun& e);
int exactSign(const Noun& e);

// J's spelling: _ for minus, 1r3 for a rational, _ and __ for infinities.
std::string formatExtended(const Noun& e);
std::string formatRational(const Noun& e);
// The decimal digits of a GMP integer, J's _ for minus.
std::string mpzText(mpz_srcptr z);

// Conversions between numeric types when either side is Extended or
// Rational (toType calls this). Floats become extended integers only when
// (tolerantly) whole, and rationals as x: makes them.
Noun exactConverted(const Noun& n, Type to);

// x: y on floats: the simplest rational within J's tolerance of d.
Noun rationalNear(double d);
// The gcd of two floats as J computes it (NaN for an infinity).
double floatGcd(double a, double b);

}  // namespace j
