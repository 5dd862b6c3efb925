// Permutations: A. (anagram index) and C. (cycles and direct form). A
// permutation of n items is given directly (p, y {~ p moves the items) or
// as boxed cycles; a direct form shorter than n stands for
// ((i. n) -. p) , p, and negative indices count from n.
#include "j/prim/permutation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "j/noun/exact.h"
#include "j/prim/atomic.h"
#include "j/prim/box.h"

namespace j {

namespace {

using I = std::int64_t;

// The atoms of a numeric noun as whole numbers (domain error otherwise).
std::vector<I> wholeList(const Noun& y)
{
    if (y->count() == 0) return {};
    if (!isNumeric(y->type()) || y->type() == Type::Complex) fail(ErrorCode::Domain);
    Noun n = toIntegers(y);
    return std::vector<I>(n->data<I>(), n->data<I>() + n->count());
}

// The cycles of a boxed list, each a list of whole numbers.
std::vector<std::vector<I>> cyclesOf(const Noun& y)
{
    std::vector<std::vector<I>> cycles;
    const Noun* b = y->data<Noun>();
    for (I i = 0; i < y->count(); ++i) {
        if (b[i]->type() == Type::Boxed) fail(ErrorCode::Domain);
        cycles.push_back(wholeList(b[i]));
    }
    return cycles;
}

// The direct form of n items for cycles: in a cycle a b c, a goes to
// where b was (p[a] = b), b to c's place and c to a's.
std::vector<I> fromCycles(const std::vector<std::vector<I>>& cycles, I n)
{
    std::vector<I> p(std::size_t(n), 0);
    for (I i = 0; i < n; ++i) p[std::size_t(i)] = i;
    for (const auto& c : cycles) {
        std::vector<I> at(c.size());
        for (std::size_t k = 0; k < c.size(); ++k) {
            I v = c[k] < 0 ? c[k] + n : c[k];
            if (v < 0 || v >= n) fail(ErrorCode::Index);
            at[k] = v;
        }
        if (at.empty()) continue;
        I first = p[std::size_t(at[0])];
        for (std::size_t k = 0; k + 1 < at.size(); ++k) p[std::size_t(at[k])] = p[std::size_t(at[k + 1])];
        p[std::size_t(at.back())] = first;
    }
    return p;
}

// A direct form of n items completed: ((i. n) -. p) , p. Index error for
// repeated or out-of-range indices.
std::vector<I> completed(const std::vector<I>& given, I n)
{
    std::vector<std::uint8_t> seen(std::size_t(n), 0);
    for (I v : given) {
        if (v < 0) v += n;
        if (v < 0 || v >= n || seen[std::size_t(v)]) fail(ErrorCode::Index);
        seen[std::size_t(v)] = 1;
    }
    std::vector<I> p;
    p.reserve(std::size_t(n));
    if (I(given.size()) < n)
        for (I i = 0; i < n; ++i)
            if (!seen[std::size_t(i)]) p.push_back(i);
    for (I v : given) p.push_back(v < 0 ? v + n : v);
    return p;
}

// The permutation y stands for on its own: n is one more than its
// largest index (negative indices are an index error here).
std::vector<I> permutationOf(const Noun& y)
{
    if (y->type() == Type::Boxed) {
        auto cycles = cyclesOf(y);
        I n = 0;
        for (const auto& c : cycles)
            for (I v : c) {
                if (v < 0) fail(ErrorCode::Index);
                n = std::max(n, v + 1);
            }
        return fromCycles(cycles, n);
    }
    std::vector<I> given = wholeList(y);
    I n = 0;
    for (I v : given) {
        if (v < 0) fail(ErrorCode::Index);
        n = std::max(n, v + 1);
    }
    return completed(given, n);
}

// The permutation x stands for on n items.
std::vector<I> permutationOn(const Noun& x, I n)
{
    if (x->type() == Type::Boxed) return fromCycles(cyclesOf(x), n);
    return completed(wholeList(x), n);
}

// The items of y in the order of the permutation p (y {~ p).
Noun permuteItems(const std::vector<I>& p, const Noun& y)
{
    if (y->rank() == 0) return y;
    I items = y->items(), cell = cellCount(y, y->rank() - 1);
    std::size_t size = elementSize(y->type());
    Noun r = makeNoun(y->type(), y->shape());
    const char* src = static_cast<const char*>(y->raw());
    char* dst = static_cast<char*>(r.mut()->raw());
    for (I i = 0; i < items; ++i)
        copyElements(y->type(), dst + std::size_t(i * cell) * size, src + std::size_t(p[std::size_t(i)] * cell) * size, cell);
    return r;
}

Noun intListOf(const std::vector<I>& v)
{
    Noun r = makeList(Type::Integer, I(v.size()));
    std::copy(v.begin(), v.end(), r.mut()->data<I>());
    return r;
}

}  // namespace

// A. y — the index of permutation y among all permutations of its items
// in lexicographic order: an extended integer (an integer 0 for no items)
Noun anagramIndex(const Verb&, const Noun& y)
{
    std::vector<I> p = permutationOf(y);
    I n = I(p.size());
    if (n == 0) return atomI(0);
    // Digits in the factorial base: how many later items are smaller.
    Mpz index;
    unsigned __int128 small = 0;
    bool fits = true;
    for (I i = 0; i < n; ++i) {
        I smaller = 0;
        for (I k = i + 1; k < n; ++k) smaller += p[std::size_t(k)] < p[std::size_t(i)];
        I base = n - i;
        if (fits) {
            unsigned __int128 next = small * (unsigned __int128)base + (unsigned __int128)smaller;
            if (next <= (unsigned __int128)INT64_MAX) {
                small = next;
                continue;
            }
            fits = false;
            mpz_set_si(index, I(small));
        }
        mpz_mul_ui(index, index, std::uint64_t(base));
        mpz_add_ui(index, index, std::uint64_t(smaller));
    }
    Noun r = makeNoun(Type::Extended, {});
    r.mut()->data<Noun>()[0] = fits ? extendedOf(I(small)) : extendedOf(index);
    return r;
}

namespace {

// The whole number x as an mpz (domain error for a fraction, an infinity or
// a non-number).
void wholeValue(const Noun& x, mpz_ptr out)
{
    if (x->count() != 1) fail(ErrorCode::Length);
    switch (x->type()) {
    case Type::Extended: mpz_set(out, ZView(x->data<Noun>()[0])); return;
    case Type::Rational: wholeValue(toType(x, Type::Extended), out); return;
    case Type::Floating: {
        double d = x->data<double>()[0];
        if (!std::isfinite(d) || d != std::floor(d)) fail(ErrorCode::Domain);
        mpz_set_d(out, d);
        return;
    }
    case Type::Boolean:
    case Type::Integer: mpz_set_si(out, intAt(x, 0)); return;
    default: fail(ErrorCode::Domain);
    }
}

}  // namespace

// x A. y — the permutation of index x (negative: from the end) on the items of y
Noun anagram(const Verb&, const Noun& x, const Noun& y)
{
    if (x->type() == Type::Boxed) fail(ErrorCode::Domain);
    I n = y->items();
    Mpz k;
    wholeValue(x, k);
    // Indices run below n!; a negative one counts back from it. n! is made
    // only when the index could reach it (its bits near log2 n!).
    double factorialBits = std::lgamma(double(n) + 1) / std::log(2.0);
    if (mpz_sgn(k.v) < 0 || double(mpz_sizeinbase(k, 2)) + 2 >= factorialBits) {
        Mpz total;
        mpz_fac_ui(total, std::uint64_t(n));
        if (mpz_sgn(k.v) < 0) mpz_add(k, k, total);
        if (mpz_sgn(k.v) < 0 || mpz_cmp(k, total) >= 0) fail(ErrorCode::Index);
    }
    // Decode k in the factorial base: the last items move, the rest stay.
    std::vector<I> digits;
    for (std::uint64_t base = 1; mpz_sgn(k.v) > 0; ++base) digits.push_back(I(mpz_fdiv_q_ui(k, k, base)));
    std::vector<I> p(std::size_t(n), 0);
    for (I i = 0; i < n; ++i) p[std::size_t(i)] = i;
    I m = I(digits.size());
    std::vector<I> rest(p.end() - m, p.end());
    for (I i = 0; i < m; ++i) {
        I d = digits[std::size_t(m - 1 - i)];
        p[std::size_t(n - m + i)] = rest[std::size_t(d)];
        rest.erase(rest.begin() + d);
    }
    return permuteItems(p, y);
}

// C. y — cycles of a direct form (boxed, each led by its largest index,
// in ascending order of that), or the direct form of boxed cycles
Noun cycles(const Verb&, const Noun& y)
{
    std::vector<I> p = permutationOf(y);
    if (y->type() == Type::Boxed) return intListOf(p);
    I n = I(p.size());
    std::vector<std::uint8_t> seen(std::size_t(n), 0);
    std::vector<Noun> out;
    for (I start = n - 1; start >= 0; --start) {
        if (seen[std::size_t(start)]) continue;
        // Only the largest index of a cycle can start it, going down.
        std::vector<I> c;
        for (I v = start; !seen[std::size_t(v)]; v = p[std::size_t(v)]) {
            seen[std::size_t(v)] = 1;
            c.push_back(v);
        }
        out.push_back(intListOf(c));
    }
    std::reverse(out.begin(), out.end());
    Noun r = makeList(Type::Boxed, I(out.size()));
    for (std::size_t i = 0; i < out.size(); ++i) r.mut()->data<Noun>()[i] = out[i];
    return r;
}

// x C. y — the items of y permuted by x (direct form or cycles)
Noun permute(const Verb&, const Noun& x, const Noun& y) { return permuteItems(permutationOn(x, y->items()), y); }

// C.!.2 y — the parity of permutation y: 1 even, _1 odd, 0 not a permutation
Noun parity(const Noun& y)
{
    if (y->type() == Type::Boxed) fail(ErrorCode::Domain);
    std::vector<I> v = wholeList(y);
    I n = y->rank() == 0 ? 0 : I(v.size());
    if (y->rank() == 0) return atomI(0);
    std::vector<std::uint8_t> seen(std::size_t(n), 0);
    for (I a : v) {
        if (a < 0) a += n;
        if (a < 0 || a >= n || seen[std::size_t(a)]) return atomI(0);
        seen[std::size_t(a)] = 1;
    }
    // Each cycle of length L is L-1 transpositions.
    std::fill(seen.begin(), seen.end(), 0);
    I swaps = 0;
    for (I s = 0; s < n; ++s) {
        if (seen[std::size_t(s)]) continue;
        for (I a = s; !seen[std::size_t(a)]; a = (v[std::size_t(a)] + n) % n) seen[std::size_t(a)] = 1, ++swaps;
        --swaps;
    }
    return atomI(swaps % 2 ? -1 : 1);
}

}  // namespace j
