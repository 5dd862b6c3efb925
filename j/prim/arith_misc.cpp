// Random numbers (? and ?.), the constant verbs _9: … 9: _: __:, and the
// identities [ and ].
#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "j/interrupt.h"
#include "j/session.h"
#include "j/noun/exact.h"
#include "j/prim/arith.h"
#include "j/prim/atomic.h"
#include "j/prim/structural_util.h"
#include "j/prim/table.h"
#include "j/interrupt.h"

namespace j {

namespace {

using I = std::int64_t;
using D = double;

// ? draws from the session's generator (seeded by 9!:1, 16807 at the
// start); ?. from one that restarts at a fixed seed on every use, so its
// results repeat.
std::mt19937_64& rollGenerator() { return Session::current().random; }
constexpr std::uint64_t kFixedSeed = 16807;

// The non-negative whole limits of ? (domain error otherwise): integers,
// or extended integers when y is exact (J's results are then extended).
Noun limits(const Noun& y, bool& exact)
{
    Type t = numericTypeOf(y);
    exact = isExact(t);
    if (exact) {
        Noun n = asNumeric(y, Type::Extended);
        for (I i = 0; i < n->count(); ++i)
            if (exactSign(n->data<Noun>()[i]) < 0) fail(ErrorCode::Domain);
        return n;
    }
    Noun n = toIntegers(asNumeric(y, t == Type::Complex ? Type::Floating : t));
    const I* d = n->data<I>();
    for (I i = 0; i < n->count(); ++i)
        if (d[i] < 0) fail(ErrorCode::Domain);
    return n;
}

// A float drawn uniformly from the open interval (0, 1).
D unitOf(std::mt19937_64& g)
{
    D v;
    do v = std::generate_canonical<D, 53>(g);
    while (v == 0);
    return v;
}

// An extended integer drawn uniformly from i. m (m positive): random bits
// as wide as m, drawn again until below m.
Noun extendedBelow(std::mt19937_64& g, mpz_srcptr m)
{
    std::size_t bits = mpz_sizeinbase(m, 2), words = (bits + 63) / 64;
    std::vector<std::uint64_t> w(words);
    Mpz r;
    do {
        checkInterrupt();
        for (auto& v : w) v = g();
        if (bits % 64) w.back() &= (std::uint64_t(1) << (bits % 64)) - 1;
        mpz_import(r, words, -1, sizeof(std::uint64_t), 0, 0, w.data());
    } while (mpz_cmp(r, m) >= 0);
    return extendedOf(r);
}

// ? y — roll: a random integer below each atom of y (a float in (0, 1) for 0)
Noun rollWith(std::mt19937_64& g, const Noun& y)
{
    bool exact;
    Noun n = limits(y, exact);
    if (n->count() == 0) return makeNoun(Type::Boolean, n->shape());
    if (exact) {
        bool anyZero = false;
        for (I i = 0; i < n->count(); ++i) anyZero |= exactSign(n->data<Noun>()[i]) == 0;
        if (!anyZero) return atomicMonad<Type::Extended, Noun>(n, [&g](const Noun& m) { return extendedBelow(g, ZView(m)); });
        return atomicMonad<Type::Floating, Noun>(n, [&g](const Noun& m) {
            return m ? extendedToDouble(extendedBelow(g, ZView(m))) : unitOf(g);
        });
    }
    const I* d = n->data<I>();
    bool anyZero = false;
    for (I i = 0; i < n->count(); ++i) anyZero |= d[i] == 0;
    auto below = [&g](I m) { return std::uniform_int_distribution<I>(0, m - 1)(g); };
    // Coins: rolls of 2 alone are booleans, as in J.
    bool coins = true;
    for (I i = 0; i < n->count() && coins; ++i) coins = d[i] == 2;
    if (coins) return atomicMonad<Type::Boolean, I>(n, [&g](I) { return std::uint8_t(g() >> 63); });
    if (!anyZero) return atomicMonad<Type::Integer, I>(n, below);
    return atomicMonad<Type::Floating, I>(n, [&](I m) { return m ? D(below(m)) : unitOf(g); });
}

// k different integers from i. n, for n beyond 64 bits: drawn until k are
// distinct.
Noun dealExtended(std::mt19937_64& g, I k, mpz_srcptr n)
{
    Noun r = makeList(Type::Extended, k);
    Noun* out = r.mut()->data<Noun>();
    std::set<std::string> seen;
    for (I i = 0; i < k;) {
        Noun v = extendedBelow(g, n);
        if (seen.insert(formatExtended(v)).second) out[i++] = v;
    }
    return r;
}

// x ? y — deal: x different integers chosen at random from i. y
Noun dealWith(std::mt19937_64& g, const Noun& x, const Noun& y)
{
    bool exactK, exactN;
    Noun kn = limits(x, exactK), nn = limits(y, exactN);
    I k = toInt(kn);
    if (nn->count() != 1) fail(ErrorCode::Length);
    if (exactN) {
        I fits;
        if (!extendedFits(nn->data<Noun>()[0], fits)) {
            return dealExtended(g, k, ZView(nn->data<Noun>()[0]));
        }
    }
    I n = toInt(nn);
    if (k > n) fail(ErrorCode::Domain);
    if (k == 0) return makeList(exactK || exactN ? Type::Extended : Type::Boolean, 0);
    Noun r = makeList(Type::Integer, k);
    I* out = r.mut()->data<I>();
    if (n <= 4 * k + 1024) {
        // A partial Fisher-Yates shuffle of i. n.
        std::vector<I> all(static_cast<std::size_t>(n));
        for (I i = 0; i < n; ++i) all[std::size_t(i)] = i;
        for (I i = 0; i < k; ++i) {
            std::swap(all[std::size_t(i)], all[std::size_t(std::uniform_int_distribution<I>(i, n - 1)(g))]);
            out[i] = all[std::size_t(i)];
        }
    } else {
        // Few from many: draw with replacement until k are distinct (repeats
        // are rare), then shuffle. Needs no memory beyond the result.
        std::uniform_int_distribution<I> any(0, n - 1);
        I have = 0;
        while (have < k) {
            checkInterrupt();
            for (I i = have; i < k; ++i) out[i] = any(g);
            std::sort(out, out + k);
            have = std::unique(out, out + k) - out;
        }
        std::shuffle(out, out + k, g);
    }
    return exactK || exactN ? toType(r, Type::Extended) : r;
}

}  // namespace

Noun roll(const Verb&, const Noun& y) { return rollWith(rollGenerator(), y); }

Noun rollShaped(const Noun& x, const Noun& y)
{
    if (x->rank() > 1 || y->rank() != 0 || !isNumeric(y->type())) return Noun();
    Dims shape = integerList(x);
    const I count = shapeCount(shape);
    bool exact;
    Noun limit = limits(y, exact);
    if (exact) return Noun();   // extended limits take the general roll
    const I m = limit->data<I>()[0];
    std::mt19937_64& g = rollGenerator();
    if (m == 2) {
        // Coins: one draw gives 64 of them.
        Noun r = makeNoun(Type::Boolean, shape);
        std::uint8_t* d = r.mut()->data<std::uint8_t>();
        const I n = r->count();
        for (I i = 0; i < n; i += 64) {
            if ((i & 0xfffff) == 0) checkInterrupt();
            std::uint64_t bits = g();
            for (I k = 0; k < 64 && i + k < n; ++k) d[i + k] = std::uint8_t(bits >> k & 1);
        }
        return r;
    }
    if (m == 0) {
        Noun r = makeNoun(Type::Floating, shape);
        D* d = r.mut()->data<D>();
        for (I i = 0; i < count; ++i) {
            if ((i & 0xfffff) == 0) checkInterrupt();
            do d[i] = std::generate_canonical<D, 53>(g);
            while (d[i] == 0);
        }
        return r;
    }
    Noun r = makeNoun(Type::Integer, shape);
    I* d = r.mut()->data<I>();
    std::uniform_int_distribution<I> below(0, m - 1);
    for (I i = 0; i < count; ++i) {
        if ((i & 0xfffff) == 0) checkInterrupt();
        d[i] = below(g);
    }
    return r;
}

Noun deal(const Verb&, const Noun& x, const Noun& y) { return dealWith(rollGenerator(), x, y); }

Noun rollFixed(const Verb&, const Noun& y)
{
    std::mt19937_64 g{kFixedSeed};
    return rollWith(g, y);
}

Noun dealFixed(const Verb&, const Noun& x, const Noun& y)
{
    std::mt19937_64 g{kFixedSeed};
    return dealWith(g, x, y);
}

namespace {

// The constant verbs: the value comes from the verb's id (the ids _9: to
// 9: are consecutive in primitives.def).
Noun constantOf(const Verb& self)
{
    if (self.id == Prim::Infinity) return atomF(HUGE_VAL);
    if (self.id == Prim::NegativeInfinity) return atomF(-HUGE_VAL);
    I v = I(self.id) - I(Prim::Constant0);
    return v == 0 || v == 1 ? atomB(v == 1) : atomI(v);
}
}  // namespace

Noun constantMonad(const Verb& self, const Noun&) { return constantOf(self); }

Noun constantDyad(const Verb& self, const Noun&, const Noun&) { return constantOf(self); }

// [ y and ] y — same; x [ y — left; x ] y — right
Noun same(const Verb&, const Noun& y) { return y; }

Noun left(const Verb&, const Noun& x, const Noun&) { return x; }

Noun right(const Verb&, const Noun&, const Noun& y) { return y; }

}  // namespace j
