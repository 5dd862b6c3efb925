// Lookup and ordering of items: the typed fast paths (direct tables, hash
// tables with tolerant buckets, radix and counting sorts) against plain
// reference definitions built on match and the generic comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <random>

#include "j/prim/rank.h"
#include "j/prim/search_items.h"
#include "j/prim/table.h"

namespace {

using j::Noun;
using j::Type;
using j::items::Items;
using j::items::Occurrence;

Noun floats(const std::vector<double>& v)
{
    Noun n = j::makeList(Type::Floating, std::int64_t(v.size()));
    std::copy(v.begin(), v.end(), n.mut()->data<double>());
    return n;
}

Noun ints(const std::vector<std::int64_t>& v) { return j::intList(v); }

// The items of a list of n rows of c atoms each.
Noun table(const Noun& list, std::int64_t c)
{
    std::int64_t shape[2] = {list->count() / c, c};
    return j::reshaped(list, j::ShapeView(shape, 2));
}

Items itemsOf(const Noun& y) { return {y, y->items(), y->rank() ? j::cellCount(y, y->rank() - 1) : 1}; }

// Reference: the first (last) item of hay matching each item of needles.
std::vector<std::int64_t> referenceIndex(const Noun& hay, const Noun& needles, Occurrence which)
{
    std::int64_t nh = hay->items();
    std::vector<std::int64_t> out;
    for (std::int64_t j = 0; j < needles->items(); ++j) {
        Noun n = j::itemAt(needles, j);
        std::int64_t found = nh;
        for (std::int64_t k = 0; k < nh; ++k) {
            std::int64_t i = which == Occurrence::First ? k : nh - 1 - k;
            if (j::match(j::itemAt(hay, i), n)) {
                found = i;
                break;
            }
        }
        out.push_back(found);
    }
    return out;
}

std::vector<std::int64_t> fastIndex(const Noun& hay, const Noun& needles, Occurrence which)
{
    Items h = itemsOf(hay);
    std::vector<std::int64_t> out(static_cast<std::size_t>(needles->items()));
    j::items::indexOf(j::items::prepare(hay, h.count, needles, needles->items(), h.atoms), which, out.data());
    return out;
}

std::vector<std::int64_t> fastSelf(const Noun& y)
{
    std::vector<std::int64_t> out(static_cast<std::size_t>(y->items()));
    j::items::selfIndex(itemsOf(y), out.data());
    return out;
}

std::mt19937_64& rng()
{
    static std::mt19937_64 g(20261213);
    return g;
}

std::int64_t pick(std::int64_t n) { return std::int64_t(rng()() % std::uint64_t(n)); }

// Doubles that sit on the rounding edge of a hash bucket (low 24 bits of
// the magnitude near 2^23), and neighbours a few ulps away on either side:
// tolerantly equal to each other but in different buckets.
std::vector<double> bucketEdges(int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
        double base = 1.0 + double(pick(1000)) / 7.0;
        std::uint64_t b = std::bit_cast<std::uint64_t>(base);
        b = (b & ~std::uint64_t(0xFFFFFF)) | 0x800000;
        std::int64_t ulps = pick(64) - 32;
        double d = std::bit_cast<double>(b + std::uint64_t(ulps));
        v.push_back(pick(2) ? d : -d);
    }
    return v;
}

// A pool of distinct values and a list drawn from it, each draw nudged by
// at most 3 * 2^-46 of its size: equal within tolerance, all pairwise.
std::vector<double> nudged(const std::vector<double>& pool, int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
        double p = pool[std::size_t(pick(std::int64_t(pool.size())))];
        v.push_back(p * (1 + double(pick(4)) * std::ldexp(1.0, -46)));
    }
    return v;
}

struct LookupCase {
    const char* name;
    std::function<std::pair<Noun, Noun>()> make;   // hay, needles
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class Lookup : public testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, FastPathsAgreeWithMatch)
{
    auto [hay, needles] = GetParam().make();
    EXPECT_EQ(fastIndex(hay, needles, Occurrence::First), referenceIndex(hay, needles, Occurrence::First));
    EXPECT_EQ(fastIndex(hay, needles, Occurrence::Last), referenceIndex(hay, needles, Occurrence::Last));
    EXPECT_EQ(fastSelf(needles), referenceIndex(needles, needles, Occurrence::First));
}

std::vector<std::int64_t> drawInts(const std::vector<std::int64_t>& pool, int n)
{
    std::vector<std::int64_t> v;
    for (int i = 0; i < n; ++i) v.push_back(pool[std::size_t(pick(std::int64_t(pool.size())))]);
    return v;
}

std::vector<double> floatPool(int n)
{
    std::vector<double> p;
    for (int i = 0; i < n; ++i) p.push_back((double(pick(2000001)) - 1e6) / 3.0 + 1e-9 * double(i));
    return p;
}

Noun boxes(const std::vector<Noun>& contents)
{
    Noun r = j::makeList(Type::Boxed, std::int64_t(contents.size()));
    for (std::size_t i = 0; i < contents.size(); ++i) r.mut()->data<Noun>()[i] = contents[i];
    return r;
}

std::vector<Noun> boxContents(int n)
{
    std::vector<Noun> pool = {j::atomI(1), j::atomF(1.0), j::atomB(true), j::text("ab"), j::text("a"),
                              ints({1, 2}), floats({1, 2.0000000000001}), floats({1, 2.5}), j::emptyList(),
                              j::emptyList(Type::Literal), j::box(j::text("ab")), j::atomF(0.1 + 0.2),
                              j::atomF(0.3)};
    // Values either side of a bucket's edge, tolerantly equal.
    for (double d : bucketEdges(3)) {
        std::uint64_t b = std::bit_cast<std::uint64_t>(d) & ~std::uint64_t(0xFFFFFF);
        pool.push_back(j::atomF(std::bit_cast<double>(b | 0x800000)));
        pool.push_back(j::atomF(std::bit_cast<double>(b | 0x7FFFFF)));
    }
    std::vector<Noun> v;
    for (int i = 0; i < n; ++i) v.push_back(pool[std::size_t(pick(std::int64_t(pool.size())))]);
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lookup,
    testing::Values(
        LookupCase{"IntsNarrowRange",
                   [] {
                       std::vector<std::int64_t> pool(40);
                       std::iota(pool.begin(), pool.end(), -20);
                       return std::pair{ints(drawInts(pool, 300)), ints(drawInts(pool, 400))};
                   }},
        LookupCase{"IntsWideRange",
                   [] {
                       std::vector<std::int64_t> pool = {INT64_MIN, INT64_MAX, 0, -1};
                       for (int i = 0; i < 60; ++i) pool.push_back(std::int64_t(rng()()));
                       return std::pair{ints(drawInts(pool, 300)), ints(drawInts(pool, 400))};
                   }},
        LookupCase{"FloatsWithinTolerance",
                   [] {
                       std::vector<double> pool = floatPool(50);
                       pool.push_back(0);
                       pool.push_back(INFINITY);
                       pool.push_back(-INFINITY);
                       return std::pair{floats(nudged(pool, 300)), floats(nudged(pool, 400))};
                   }},
        LookupCase{"FloatsOnBucketEdges",
                   [] {
                       std::vector<double> v = bucketEdges(200);
                       std::vector<double> w(v.begin(), v.begin() + 100);
                       for (double d : bucketEdges(100)) w.push_back(d);
                       return std::pair{floats(v), floats(w)};
                   }},
        LookupCase{"FloatRows",
                   [] {
                       std::vector<double> pool = bucketEdges(6);
                       for (double d : floatPool(4)) pool.push_back(d);
                       return std::pair{table(floats(nudged(pool, 600)), 3), table(floats(nudged(pool, 600)), 3)};
                   }},
        LookupCase{"IntegersAgainstFloats",
                   [] {
                       std::vector<std::int64_t> pool = {0, 1, 2, 3, 1000000, -5};
                       std::vector<double> w;
                       for (std::int64_t i : drawInts(pool, 200)) w.push_back(double(i) * (1 + std::ldexp(1.0, -47)));
                       w.push_back(2.5);
                       return std::pair{ints(drawInts(pool, 100)), floats(w)};
                   }},
        LookupCase{"ComplexNumbers",
                   [] {
                       std::vector<double> parts = nudged({1.5, -2, 0, 3e10}, 400);
                       Noun z = j::makeList(Type::Complex, 200);
                       for (int i = 0; i < 200; ++i) z.mut()->data<j::Complex>()[i] = {parts[2 * i], parts[2 * i + 1]};
                       return std::pair{z, z};
                   }},
        LookupCase{"CharacterRows",
                   [] {
                       std::string s;
                       for (int i = 0; i < 900; ++i) s += "abc"[pick(3)];
                       return std::pair{table(j::text(s.substr(0, 450)), 3), table(j::text(s.substr(450)), 3)};
                   }},
        LookupCase{"Boxes",
                   [] { return std::pair{boxes(boxContents(150)), boxes(boxContents(150))}; }}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// Reference grade: a stable sort by the generic comparison of items.
std::vector<std::int64_t> referenceGrade(const Noun& y, j::items::Direction d)
{
    Items it = itemsOf(y);
    std::vector<std::int64_t> g(static_cast<std::size_t>(it.count));
    std::iota(g.begin(), g.end(), 0);
    std::stable_sort(g.begin(), g.end(), [&](std::int64_t a, std::int64_t b) {
        int c = j::items::compareItems(it, a, it, b);
        return d == j::items::Direction::Up ? c < 0 : c > 0;
    });
    return g;
}

struct SortCase {
    const char* name;
    std::function<Noun()> make;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class Ordering : public testing::TestWithParam<SortCase> {};

TEST_P(Ordering, FastPathsAgreeWithComparison)
{
    Noun y = GetParam().make();
    j::VerbP up = j::primitive("/:").verb(), down = j::primitive("\\:").verb();
    for (auto d : {j::items::Direction::Up, j::items::Direction::Down}) {
        std::vector<std::int64_t> expected = referenceGrade(y, d), got(expected.size());
        j::items::grade(itemsOf(y), d, got.data());
        EXPECT_EQ(got, expected);
        // x /: y with x the very noun y sorts the values themselves.
        const j::Verb& v = d == j::items::Direction::Up ? *up : *down;
        Noun sorted = j::applyDyad(v, y, y);
        Noun byGrade = j::items::selectItems(y, expected.data(), std::int64_t(expected.size()));
        EXPECT_TRUE(j::match(sorted, byGrade));
        EXPECT_EQ(sorted->type(), y->type());
    }
}

std::vector<std::int64_t> randomInts(int n, std::int64_t lo, std::int64_t span)
{
    std::vector<std::int64_t> v;
    for (int i = 0; i < n; ++i) v.push_back(lo + pick(span));
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ordering,
    testing::Values(
        SortCase{"IntsNarrowRange", [] { return ints(randomInts(3000, -100, 200)); }},
        SortCase{"IntsMediumRange", [] { return ints(randomInts(3000, 5, 1 << 20)); }},
        SortCase{"IntsFullRange",
                 [] {
                     std::vector<std::int64_t> v;
                     for (int i = 0; i < 3000; ++i) v.push_back(std::int64_t(rng()()) >> pick(60));
                     v.push_back(INT64_MIN);
                     v.push_back(INT64_MAX);
                     return ints(v);
                 }},
        SortCase{"IntsAlreadySorted",
                 [] {
                     std::vector<std::int64_t> v = randomInts(500, 0, 1000000);
                     std::sort(v.begin(), v.end());
                     return ints(v);
                 }},
        SortCase{"Floats",
                 [] {
                     std::vector<double> v = {INFINITY, -INFINITY, 0.0, -0.0, 1e-300, -1e300};
                     for (int i = 0; i < 3000; ++i) v.push_back(std::ldexp(double(pick(2001)) - 1000, int(pick(40)) - 20));
                     return floats(v);
                 }},
        SortCase{"Booleans",
                 [] {
                     Noun b = j::makeList(Type::Boolean, 500);
                     for (int i = 0; i < 500; ++i) b.mut()->data<std::uint8_t>()[i] = pick(2);
                     return b;
                 }},
        SortCase{"Characters",
                 [] {
                     std::string s;
                     for (int i = 0; i < 500; ++i) s += char(pick(256));
                     return j::text(s);
                 }},
        SortCase{"IntegerRows", [] { return table(ints(randomInts(900, -3, 6)), 3); }},
        SortCase{"Strings",
                 [] {
                     std::vector<Noun> v;
                     for (int i = 0; i < 300; ++i) {
                         std::string s;
                         for (int k = pick(4); k > 0; --k) s += " abAB"[pick(5)];
                         v.push_back(j::text(s));
                     }
                     return boxes(v);
                 }}),
    [](const testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

// J's ordering of arrays in boxes: class, then rank, then atoms with fill.
struct CompareCase {
    const char* name;
    Noun a, b;
    int expected;
};

void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

class CompareNouns : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareNouns, OrdersAsJDoes)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(j::items::compareNouns(c.a, c.b), c.expected);
    EXPECT_EQ(j::items::compareNouns(c.b, c.a), -c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareNouns,
    testing::Values(CompareCase{"NumbersBeforeCharacters", j::atomI(9), j::atomC('a'), -1},
                    CompareCase{"CharactersBeforeBoxes", j::text("zz"), j::box(j::atomI(0)), -1},
                    CompareCase{"EmptyCountsAsNumeric", j::emptyList(Type::Literal), j::atomC('a'), -1},
                    CompareCase{"LowerRankFirst", j::intList(std::vector<std::int64_t>{0}), j::atomI(5), 1},
                    CompareCase{"PrefixFirst", j::text("fig"), j::text("figs"), -1},
                    CompareCase{"PaddedWithFill", ints({1, 2, -1}), ints({1, 2}), -1},
                    CompareCase{"AcrossNumericTypes", j::atomB(true), j::atomF(1.5), -1},
                    CompareCase{"EqualValues", j::atomI(2), j::atomF(2.0), 0},
                    CompareCase{"TablesByRows", table(ints({1, 2, 3, 4}), 2), table(ints({1, 2, 3, 5}), 2), -1}),
    [](const testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

}  // namespace
