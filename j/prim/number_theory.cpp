// Primes and factors: p: y (the primes in order), x p: y (the tests and
// counts its codes select) and q: (prime factors, or their exponents).
#include <algorithm>
#include <cmath>
#include <vector>

#include "j/interrupt.h"
#include "j/noun/exact.h"
#include "j/prim/atomic.h"
#include "j/prim/primes.h"
#include "j/prim/rank.h"
#include "j/prim/number_theory.h"

namespace j {

namespace {

using I = std::int64_t;
using U = std::uint64_t;

// ---- Reading the arguments ----

// A whole number, or nothing for a value that is not whole (within J's
// tolerance); complex numbers must lie on the real axis.
bool wholeAt(const Noun& y, I i, double& out)
{
    double d;
    switch (y->type()) {
    case Type::Boolean: out = y->data<std::uint8_t>()[i]; return true;
    case Type::Integer: out = double(y->data<I>()[i]); return true;
    case Type::Floating: d = y->data<double>()[i]; break;
    case Type::Complex: {
        Complex z = y->data<Complex>()[i];
        if (std::fabs(z.imag()) > kTolerance * std::fabs(z.real())) fail(ErrorCode::Domain);
        d = z.real();
        break;
    }
    default: fail(ErrorCode::Domain);
    }
    double w;
    if (!tolerantWhole(d, w)) return false;
    out = w;
    return true;
}

// The one atom of y as a 64-bit integer: domain error unless whole.
I wholeAtom(const Noun& y)
{
    if (y->type() == Type::Integer) return y->data<I>()[0];
    double d;
    if (!wholeAt(y, 0, d)) fail(ErrorCode::Domain);
    if (std::fabs(d) >= 9.2233720368547758e18) fail(ErrorCode::Limit);
    return I(d);
}

// Atom i of y as a double (domain error for a non-number).
double realAt(const Noun& y, I i)
{
    double d;
    if (wholeAt(y, i, d)) return d;
    if (y->type() == Type::Complex) return y->data<Complex>()[i].real();
    return y->data<double>()[i];
}
double realAtom(const Noun& y) { return realAt(y, 0); }

// Atom i of y as a 64-bit integer: domain error unless whole.
I wholeIntAt(const Noun& y, I i)
{
    if (y->type() == Type::Integer) return y->data<I>()[i];
    double d;
    if (!wholeAt(y, i, d)) fail(ErrorCode::Domain);
    if (std::fabs(d) >= 9.2233720368547758e18) fail(ErrorCode::Limit);
    return I(d);
}

Noun listOf(const std::vector<U>& v)
{
    Noun r = makeList(Type::Integer, I(v.size()));
    std::copy(v.begin(), v.end(), r.mut()->data<I>());
    return r;
}

// The distinct primes of n's factorization and their exponents.
void primePowers(const std::vector<U>& factors, std::vector<U>& primes, std::vector<U>& counts)
{
    for (U f : factors) {
        if (!primes.empty() && primes.back() == f) ++counts.back();
        else primes.push_back(f), counts.push_back(1);
    }
}

// The prime factors of a whole y >= 1 (domain error otherwise).
std::vector<U> factorsOfAtom(const Noun& y)
{
    I n = wholeAtom(y);
    if (n < 1) fail(ErrorCode::Domain);
    std::vector<U> f;
    primeFactors(U(n), f);
    return f;
}

// An extended y whose numbers all fit in integers, as integers; null
// when y is not extended (limit error when a number does not fit).
Noun extendedAsIntegers(const Noun& y)
{
    if (y->type() != Type::Extended) return Noun();
    Noun r = makeNoun(Type::Integer, y->shape());
    for (I i = 0; i < y->count(); ++i)
        if (!extendedFits(y->data<Noun>()[i], r.mut()->data<I>()[i])) fail(ErrorCode::Limit);
    return r;
}

// ---- The verbs ----

}  // namespace

// p: y — the prime of index y (p: 0 is 2), over the whole array; extended
// indexes give extended primes
Noun primeAt(const Verb& self, const Noun& y)
{
    if (Noun k = extendedAsIntegers(y)) return exactConverted(primeAt(self, k), Type::Extended);
    numericTypeOf(y);
    Noun r = makeNoun(Type::Integer, y->shape());
    I* d = r.mut()->data<I>();
    I n = y->count();
    for (I i = 0; i < n; ++i) {
        I k = wholeIntAt(y, i);
        if (k < 0) fail(ErrorCode::Domain);
        d[i] = k;
    }
    static_assert(sizeof(I) == sizeof(U));
    nthPrimes(d, n, reinterpret_cast<U*>(d));
    return r;
}

namespace {

// The codes of x p: y whose result for an atom is an atom: _4 previous
// prime, _1 count of primes below y, 0 not prime, 1 prime, 4 next prime,
// 5 totient, 6 prime above 5. Boolean for 0 1 6, integer otherwise.
I primeCodeAt(I code, const Noun& y, I i)
{
    switch (code) {
    case -4: {
        double v = realAt(y, i);
        if (!(v > 2)) fail(ErrorCode::Domain);
        if (v > kPrimeCountLimit) fail(ErrorCode::Limit);
        return I(previousPrime(U(std::ceil(v))));
    }
    case -1: {
        double v = realAt(y, i);
        if (v <= 2) return 0;
        if (v > kPrimeCountLimit - 1) fail(ErrorCode::Limit);
        return I(primesBelow(U(std::ceil(v))));
    }
    case 0:
    case 1: {
        double v;
        bool prime;
        if (y->type() == Type::Integer) prime = isPrime(U(std::max<I>(0, y->data<I>()[i])));
        else prime = wholeAt(y, i, v) && v >= 2 && v < 1.8446744073709552e19 && isPrime(U(v));
        return code == 1 ? prime : !prime;
    }
    case 4: {
        double v = realAt(y, i);
        if (v < 2) return 2;
        if (v >= 9.2233720368547758e18) fail(ErrorCode::Limit);
        return I(nextPrime(U(std::floor(v))));
    }
    case 5: {
        I n = wholeIntAt(y, i);
        if (n < 0) fail(ErrorCode::Domain);
        if (n == 0) return 0;
        std::vector<U> primes, counts, f;
        primeFactors(U(n), f);
        primePowers(f, primes, counts);
        U t = U(n);
        for (U p : primes) t = t / p * (p - 1);
        return I(t);
    }
    case 6: {
        I n = wholeIntAt(y, i);
        return n > 5 && isPrime(U(n));
    }
    default: fail(ErrorCode::Domain);
    }
}

// x p: y for one atom of x and one of y: 2 gives the primes and their
// exponents as a table of two rows, 3 the prime factors.
Noun primeFunctionAtom(const Noun& x, const Noun& y)
{
    I code = wholeAtom(x);
    if (code == 3) return listOf(factorsOfAtom(y));
    if (code == 2) {
        std::vector<U> primes, counts;
        primePowers(factorsOfAtom(y), primes, counts);
        Noun r = makeNoun(Type::Integer, {2, I(primes.size())});
        std::copy(primes.begin(), primes.end(), r.mut()->data<I>());
        std::copy(counts.begin(), counts.end(), r.mut()->data<I>() + primes.size());
        return r;
    }
    fail(ErrorCode::Domain);
}

// _1 p: y — the number of primes below each atom of y, in one pass
Noun primeCounts(const Noun& y)
{
    I n = y->count();
    std::vector<U> bounds(std::size_t(n), 0), counts(std::size_t(n), 0);
    for (I i = 0; i < n; ++i) {
        double v = realAt(y, i);
        if (v > kPrimeCountLimit - 1) fail(ErrorCode::Limit);
        bounds[std::size_t(i)] = v <= 2 ? 0 : U(std::ceil(v));
    }
    primesBelowMany(bounds.data(), bounds.size(), counts.data());
    Noun r = makeNoun(Type::Integer, y->shape());
    std::copy(counts.begin(), counts.end(), r.mut()->data<I>());
    return r;
}

}  // namespace

// x p: y — the codes above, x an atom; the atomic codes run over all of y
Noun primeFunction(const Verb&, const Noun& x, const Noun& y)
{
    if (x->rank() != 0) fail(ErrorCode::Rank);
    numericTypeOf(x);
    numericTypeOf(y);
    I code = wholeAtom(x);
    if (code == 2 || code == 3) return monadCells(y, 0, [&x](const Noun& atom) { return primeFunctionAtom(x, atom); });
    if (code == -1) return primeCounts(y);
    bool boolean = code == 0 || code == 1 || code == 6;
    Noun r = makeNoun(boolean ? Type::Boolean : Type::Integer, y->shape());
    for (I i = 0, n = y->count(); i < n; ++i) {
        if ((i & 0xffff) == 0) checkInterrupt();
        I v = primeCodeAt(code, y, i);
        if (boolean) r.mut()->data<std::uint8_t>()[i] = std::uint8_t(v);
        else r.mut()->data<I>()[i] = v;
    }
    return r;
}

// q: y — the prime factors of y, in ascending order (extended for an
// extended y)
Noun factorsOf(const Verb& self, const Noun& y)
{
    if (Noun k = extendedAsIntegers(y)) return exactConverted(factorsOf(self, k), Type::Extended);
    return listOf(factorsOfAtom(y));
}

// x q: y — the exponents of the first x primes in y (all of them for _)
Noun exponentsOf(const Verb&, const Noun& x, const Noun& y)
{
    std::vector<U> primes, counts;
    primePowers(factorsOfAtom(y), primes, counts);
    double limit = realAtom(x);
    I n;
    if (std::isinf(limit) && limit > 0) {
        n = primes.empty() ? 0 : I(primesBelow(primes.back() + 1));
    } else {
        n = wholeAtom(x);
        if (n < 0) fail(ErrorCode::Domain);
    }
    Noun r = makeList(Type::Integer, n);
    I* d = r.mut()->data<I>();
    std::fill(d, d + n, I(0));
    for (std::size_t k = 0; k < primes.size(); ++k) {
        U index = primesBelow(primes[k]);
        if (I(index) < n) d[index] = I(counts[k]);
    }
    return r;
}

}  // namespace j
