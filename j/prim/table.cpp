// The values of J's primitives, built once from the rows of primitives.def.
#include "j/prim/table.h"

#include <array>
#include <unordered_map>

#include "j/explicit/explicit.h"
#include "j/foreign/foreign.h"
#include "j/prim/adverbs.h"
#include "j/prim/arith.h"
#include "j/prim/box.h"
#include "j/prim/conjunctions.h"
#include "j/prim/misc.h"
#include "j/prim/matrix.h"
#include "j/prim/number_theory.h"
#include "j/prim/permutation.h"
#include "j/prim/polynomial.h"
#include "j/prim/search.h"
#include "j/prim/select.h"
#include "j/prim/structural.h"
#include "j/prim/unicode.h"

namespace j {

Noun nonceMonad(const Verb&, const Noun&) { fail(ErrorCode::Nonce); }
Noun nonceDyad(const Verb&, const Noun&, const Noun&) { fail(ErrorCode::Nonce); }
Value nonceModifier(const Modifier&, const Value&, const Value&) { fail(ErrorCode::Nonce); }

namespace {

// The infinite rank, spelt as J spells infinity.
constexpr int _ = kInfinite;

struct Row {
    Prim id;
    Kind kind;
    Verb::Monad monad;
    Verb::Dyad dyad;
    Ranks ranks;
    std::uint32_t flags;
    Prim obverse;
    Modifier::Apply apply;
    Noun (*noun)();
};

constexpr Row kRows[] = {
    {Prim::None, Kind::None, nullptr, nullptr, {}, 0, Prim::None, nullptr, nullptr},
#define VERB(id, spelling, monad, mr, dyad, lr, rr, flags, obverse) \
    {Prim::id, Kind::Verb, monad, dyad, {mr, lr, rr}, flags, Prim::obverse, nullptr, nullptr},
#define ADVERB(id, spelling, apply) {Prim::id, Kind::Adverb, nullptr, nullptr, {}, 0, Prim::None, apply, nullptr},
#define CONJUNCTION(id, spelling, apply) \
    {Prim::id, Kind::Conjunction, nullptr, nullptr, {}, 0, Prim::None, apply, nullptr},
#define NOUN(id, spelling, value) {Prim::id, Kind::Noun, nullptr, nullptr, {}, 0, Prim::None, nullptr, value},
#include "j/prim/primitives.def"
};

constexpr std::size_t kCount = std::size_t(Prim::Count);
static_assert(std::size(kRows) == kCount);
static_assert(std::size(kPrimSpellings) == kCount);

constexpr bool rowsInOrder()
{
    for (std::size_t i = 0; i < kCount; ++i)
        if (kRows[i].id != Prim(i)) return false;
    return true;
}
static_assert(rowsInOrder(), "each row sits at its id");

Value valueOf(const Row& row)
{
    switch (row.kind) {
    case Kind::Verb: {
        Verb v;
        v.monad = row.monad;
        v.dyad = row.dyad;
        v.ranks = row.ranks;
        v.flags = row.flags;
        v.id = row.id;
        return Value(makeVerb(std::move(v)));
    }
    case Kind::Adverb:
    case Kind::Conjunction: {
        Modifier m;
        m.apply = row.apply;
        m.conjunction = row.kind == Kind::Conjunction;
        m.id = row.id;
        return Value(std::make_shared<const Modifier>(std::move(m)));
    }
    case Kind::Noun: return Value(row.noun());
    case Kind::None: break;
    }
    return Value();
}

const std::array<Value, kCount>& values()
{
    static const std::array<Value, kCount> all = [] {
        std::array<Value, kCount> a;
        for (std::size_t i = 0; i < kCount; ++i) a[i] = valueOf(kRows[i]);
        return a;
    }();
    return all;
}

const std::unordered_map<std::string_view, Prim>& bySpelling()
{
    static const std::unordered_map<std::string_view, Prim> map = [] {
        std::unordered_map<std::string_view, Prim> m;
        for (std::size_t i = 1; i < kCount; ++i) m.emplace(kPrimSpellings[i], Prim(i));
        return m;
    }();
    return map;
}

}  // namespace

const Value& primitive(Prim id) { return values()[std::size_t(id)]; }

Value primitive(std::string_view spelling)
{
    auto it = bySpelling().find(spelling);
    return it == bySpelling().end() ? Value() : primitive(it->second);
}

Prim obverseOf(Prim id) { return kRows[std::size_t(id)].obverse; }

}  // namespace j
