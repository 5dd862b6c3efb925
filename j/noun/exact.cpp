#include "j/noun/exact.h"

#include <cmath>
#include <cstdlib>

#include "j/interrupt.h"

namespace j {

namespace {

using I = std::int64_t;

// GMP is linked statically (j/CMakeLists.txt), so these apply to the
// interpreter's GMP alone, not to a GMP that other libraries load.
// GMP allocates through these, so that a huge exact result is J's out of
// memory error and the user's interrupt stops a long computation at its next
// allocation, instead of GMP aborting the process. The error is thrown from
// inside the GMP call: GMP grows a number by allocating the new block before
// it lets go of the old one, so every mpz stays valid and is cleared as the
// error unwinds; what is lost is the interrupted call's own scratch blocks.
// That leak is the price of stopping (GMP has no other way back out).
void* gmpAllocate(std::size_t n)
{
    checkInterrupt();
    if (n > memoryCapBytes()) fail(ErrorCode::OutOfMemory);
    void* p = std::malloc(n);
    if (!p) fail(ErrorCode::OutOfMemory);
    return p;
}

void* gmpReallocate(void* old, std::size_t, std::size_t n)
{
    checkInterrupt();
    if (n > memoryCapBytes()) fail(ErrorCode::OutOfMemory);
    void* p = std::realloc(old, n);
    if (!p) fail(ErrorCode::OutOfMemory);
    return p;
}

void gmpFree(void* p, std::size_t) { std::free(p); }

const bool kGmpAllocatesHere = [] {
    mp_set_memory_functions(gmpAllocate, gmpReallocate, gmpFree);
    return true;
}();

const mp_limb_t kZeroLimb = 0;
const mp_limb_t kOneLimb = 1;

mp_srcptr limbs(const I* p) { return reinterpret_cast<mp_srcptr>(p); }

void copyLimbs(I* dst, mpz_srcptr z)
{
    std::size_t n = mpz_size(z);
    if (n) std::memcpy(dst, mpz_limbs_read(z), n * sizeof(mp_limb_t));
}

}  // namespace

ZView::ZView(const Noun& e)
{
    if (!e) {
        mpz_roinit_n(v, &kZeroLimb, 0);
        return;
    }
    const I* d = e->data<I>();
    mpz_roinit_n(v, limbs(d + 1), mp_size_t(d[0]));
}

QView::QView(const Noun& e)
{
    mpz_t num, den;
    if (!e) {
        mpz_roinit_n(num, &kZeroLimb, 0);
        mpz_roinit_n(den, &kOneLimb, 1);
    } else {
        const I* d = e->data<I>();
        I ns = d[0], nd = d[1];
        mpz_roinit_n(num, limbs(d + 2), mp_size_t(ns));
        mpz_roinit_n(den, limbs(d + 2 + std::llabs(ns)), mp_size_t(nd));
    }
    *mpq_numref(v) = *num;
    *mpq_denref(v) = *den;
}

Noun extendedOf(mpz_srcptr z)
{
    I n = I(mpz_size(z));
    if (n == 0) return Noun();
    Noun e = makeList(Type::Integer, n + 1);
    I* d = e.mut()->data<I>();
    d[0] = mpz_sgn(z) < 0 ? -n : n;
    copyLimbs(d + 1, z);
    return e;
}

Noun extendedOf(I i)
{
    if (i == 0) return Noun();
    Noun e = makeList(Type::Integer, 2);
    I* d = e.mut()->data<I>();
    d[0] = i < 0 ? -1 : 1;
    d[1] = i < 0 ? I(0 - std::uint64_t(i)) : i;
    return e;
}

Noun rationalOf(mpq_srcptr q)
{
    mpz_srcptr num = mpq_numref(q), den = mpq_denref(q);
    I ns = I(mpz_size(num)), nd = I(mpz_size(den));
    if (ns == 0) return Noun();
    Noun e = makeList(Type::Integer, 2 + ns + nd);
    I* d = e.mut()->data<I>();
    d[0] = mpz_sgn(num) < 0 ? -ns : ns;
    d[1] = nd;
    copyLimbs(d + 2, num);
    copyLimbs(d + 2 + ns, den);
    return e;
}

Noun rationalOf(mpz_srcptr z)
{
    I ns = I(mpz_size(z));
    if (ns == 0) return Noun();
    Noun e = makeList(Type::Integer, 3 + ns);
    I* d = e.mut()->data<I>();
    d[0] = mpz_sgn(z) < 0 ? -ns : ns;
    d[1] = 1;
    copyLimbs(d + 2, z);
    d[2 + ns] = 1;
    return e;
}

Noun rationalInfinity(int sign)
{
    Noun e = makeList(Type::Integer, 3);
    I* d = e.mut()->data<I>();
    d[0] = sign < 0 ? -1 : 1;
    d[1] = 0;
    d[2] = 1;
    return e;
}

int rationalInfinite(const Noun& e)
{
    if (!e || e->data<I>()[1] != 0) return 0;
    return e->data<I>()[0] < 0 ? -1 : 1;
}

bool extendedFits(const Noun& e, I& out)
{
    if (!e) return out = 0, true;
    const I* d = e->data<I>();
    if (d[0] != 1 && d[0] != -1) return false;
    std::uint64_t m = std::uint64_t(d[1]);
    if (d[0] > 0) {
        if (m > std::uint64_t(INT64_MAX)) return false;
        out = I(m);
    } else {
        if (m > std::uint64_t(INT64_MAX) + 1) return false;
        out = I(0 - m);
    }
    return true;
}

bool exactEqual(const Noun& a, const Noun& b)
{
    if (a.get() == b.get()) return true;
    if (!a || !b || a->count() != b->count()) return false;
    return std::memcmp(a->raw(), b->raw(), std::size_t(a->count()) * sizeof(I)) == 0;
}

int exactCompare(Type t, const Noun& a, const Noun& b)
{
    if (t == Type::Extended) return mpz_cmp(ZView(a), ZView(b));
    int ia = rationalInfinite(a), ib = rationalInfinite(b);
    if (ia || ib) return ia == ib ? 0 : ia ? ia : -ib;
    return mpq_cmp(QView(a), QView(b));
}

namespace {

// An mpz as a double, or an infinity where it is beyond the floats.
double mpzToDouble(mpz_srcptr z)
{
    if (mpz_sizeinbase(z, 2) > 1024) return mpz_sgn(z) < 0 ? -HUGE_VAL : HUGE_VAL;
    return mpz_get_d(z);
}

}  // namespace

double extendedToDouble(const Noun& e) { return mpzToDouble(ZView(e)); }

double rationalToDouble(const Noun& e)
{
    if (int s = rationalInfinite(e)) return s * HUGE_VAL;
    QView q(e);
    mpz_srcptr num = mpq_numref(q.v), den = mpq_denref(q.v);
    if (mpz_sgn(num) == 0) return 0;
    long bits = long(mpz_sizeinbase(num, 2)) - long(mpz_sizeinbase(den, 2));
    if (bits > 1025) return mpz_sgn(num) < 0 ? -HUGE_VAL : HUGE_VAL;
    if (bits < -1100) return 0;
    return mpq_get_d(q);
}

namespace {

// The natural logarithm of |z|, from GMP's mantissa and binary exponent so
// that numbers beyond the floats have one; -inf for 0.
double mpzLogMagnitude(mpz_srcptr z)
{
    if (mpz_sgn(z) == 0) return -HUGE_VAL;
    long exp = 0;
    double m = mpz_get_d_2exp(&exp, z);
    return std::log(std::fabs(m)) + double(exp) * 0.69314718055994530942;
}

}  // namespace

double exactLogMagnitude(Type t, const Noun& e)
{
    if (t == Type::Extended) return mpzLogMagnitude(ZView(e));
    if (rationalInfinite(e)) return HUGE_VAL;
    QView q(e);
    if (mpz_sgn(mpq_numref(q.v)) == 0) return -HUGE_VAL;
    return mpzLogMagnitude(mpq_numref(q.v)) - mpzLogMagnitude(mpq_denref(q.v));
}

int exactSign(const Noun& e)
{
    if (!e) return 0;
    return e->data<I>()[0] < 0 ? -1 : 1;
}

std::string mpzText(mpz_srcptr z)
{
    std::string s(mpz_sizeinbase(z, 10) + 2, '\0');
    mpz_get_str(s.data(), 10, z);
    s.resize(std::strlen(s.c_str()));
    if (s[0] == '-') s[0] = '_';
    return s;
}

std::string formatExtended(const Noun& e) { return e ? mpzText(ZView(e)) : "0"; }

std::string formatRational(const Noun& e)
{
    if (int s = rationalInfinite(e)) return s > 0 ? "_" : "__";
    QView q(e);
    std::string s = mpzText(mpq_numref(q.v));
    if (mpz_cmp_ui(mpq_denref(q.v), 1) != 0) s += "r" + mpzText(mpq_denref(q.v));
    return s;
}

double floatGcd(double a, double b)
{
    a = std::fabs(a);
    b = std::fabs(b);
    if (!std::isfinite(a) || !std::isfinite(b)) return std::nan("");
    // Euclid's steps on the floats, ending where the remainder is below
    // 2^-43 of the larger argument: what is left is rounding, not a
    // common divisor (1 +. 1.0001 is 0.0001).
    const double small = std::ldexp(std::max(a, b), -43);
    if (a < b) std::swap(a, b);
    if (b == 0) return a;
    for (;;) {
        double r = std::fmod(a, b);
        if (r <= small) return b;
        a = b;
        b = r;
    }
}

Noun rationalNear(double d)
{
    if (std::isnan(d)) fail(ErrorCode::Domain);
    if (std::isinf(d)) return rationalInfinity(d > 0 ? 1 : -1);
    double y = std::fabs(d);
    // Continued fraction of y: convergents p/q until one is within J's
    // comparison tolerance of y (so 0.1 is 1r10, not the float's exact value).
    Mpz p0, q0, p1, q1, a, t;
    mpz_set_ui(p0, 1);
    mpz_set_ui(q0, 0);
    double whole = std::floor(y), rest = y - whole;
    mpz_set_d(p1, whole);
    mpz_set_ui(q1, 1);
    Mpq exact, guess, diff;
    mpq_set_d(exact, y);
    for (int step = 0; step < 200; ++step) {
        mpq_set_num(guess, p1);
        mpq_set_den(guess, q1);
        mpq_canonicalize(guess);
        mpq_sub(diff, exact, guess);
        if (std::fabs(mpq_get_d(diff)) <= kTolerance * y || rest == 0) break;
        double next = 1 / rest;
        if (std::isinf(next)) break;
        whole = std::floor(next);
        rest = next - whole;
        mpz_set_d(a, whole);
        mpz_mul(t, a, p1);
        mpz_add(t, t, p0);
        mpz_swap(p0, p1);
        mpz_swap(p1, t);
        mpz_mul(t, a, q1);
        mpz_add(t, t, q0);
        mpz_swap(q0, q1);
        mpz_swap(q1, t);
    }
    mpq_set_num(guess, p1);
    mpq_set_den(guess, q1);
    mpq_canonicalize(guess);
    if (d < 0) mpq_neg(guess, guess);
    return rationalOf(guess);
}

namespace {

template <class F>
Noun eachToNouns(const Noun& n, Type to, F f)
{
    Noun r = makeNoun(to, n->shape());
    Noun* out = r.mut()->data<Noun>();
    for (I i = 0, c = n->count(); i < c; ++i) {
        if ((i & 0xfff) == 0) checkInterrupt();
        out[i] = f(i);
    }
    return r;
}

template <class T, class F>
Noun eachFromNouns(const Noun& n, Type to, F f)
{
    Noun r = makeNoun(to, n->shape());
    T* out = r.mut()->data<T>();
    const Noun* in = n->data<Noun>();
    for (I i = 0, c = n->count(); i < c; ++i) out[i] = f(in[i]);
    return r;
}

// A whole rational as an extended integer (domain error otherwise).
Noun rationalToExtended(const Noun& e)
{
    if (!e) return e;
    if (rationalInfinite(e)) fail(ErrorCode::Domain);
    QView q(e);
    if (mpz_cmp_ui(mpq_denref(q.v), 1) != 0) fail(ErrorCode::Domain);
    return extendedOf(mpq_numref(q.v));
}

Noun floatToExtended(double d)
{
    double w;
    if (!tolerantWhole(d, w)) fail(ErrorCode::Domain);
    Mpz z;
    mpz_set_d(z, w);
    return extendedOf(z);
}

}  // namespace

Noun exactConverted(const Noun& n, Type to)
{
    Type from = n->type();
    if (from == Type::Complex && (to == Type::Extended || to == Type::Rational))
        return exactConverted(toType(n, Type::Floating), to);
    switch (to) {
    case Type::Extended:
        switch (from) {
        case Type::Boolean:
            return eachToNouns(n, to, [&](I i) { return extendedOf(I(n->data<std::uint8_t>()[i])); });
        case Type::Integer: return eachToNouns(n, to, [&](I i) { return extendedOf(n->data<I>()[i]); });
        case Type::Rational: return eachToNouns(n, to, [&](I i) { return rationalToExtended(n->data<Noun>()[i]); });
        case Type::Floating: return eachToNouns(n, to, [&](I i) { return floatToExtended(n->data<double>()[i]); });
        default: break;
        }
        break;
    case Type::Rational:
        switch (from) {
        case Type::Boolean:
        case Type::Integer: return exactConverted(exactConverted(n, Type::Extended), to);
        case Type::Extended:
            return eachToNouns(n, to, [&](I i) { return rationalOf(ZView(n->data<Noun>()[i])); });
        case Type::Floating: return eachToNouns(n, to, [&](I i) { return rationalNear(n->data<double>()[i]); });
        default: break;
        }
        break;
    case Type::Boolean:
    case Type::Integer: {
        Noun e = from == Type::Rational ? exactConverted(n, Type::Extended) : n;
        Noun r = eachFromNouns<I>(e, Type::Integer, [](const Noun& v) {
            I out;
            if (!extendedFits(v, out)) fail(ErrorCode::Domain);
            return out;
        });
        return to == Type::Integer ? r : toType(r, to);
    }
    case Type::Floating:
        if (from == Type::Extended) return eachFromNouns<double>(n, to, extendedToDouble);
        return eachFromNouns<double>(n, to, rationalToDouble);
    case Type::Complex: return toType(exactConverted(n, Type::Floating), to);
    default: break;
    }
    fail(ErrorCode::Domain);
}

}  // namespace j
