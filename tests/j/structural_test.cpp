// Structural verbs ($ # i. , ,. ,: |. |:): typed fast paths against the
// general item-by-item paths, identities between verbs, result types, the
// fill given by !., and errors for sizes and arguments that cannot work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "j/interrupt.h"
#include "j/prim/table.h"
#include "j/session.h"

namespace {

using j::Noun;
using j::Type;
using I = std::int64_t;

const j::Verb& verb(const char* spelling) { return *j::primitive(spelling).verb(); }

// The value of a sentence in a session.
Noun valueOf(j::Session& s, const std::string& sentence)
{
    j::RunResult r = s.run("zz =: " + sentence);
    EXPECT_EQ(r.error, 0) << sentence << ": " << r.output;
    Noun n;
    s.get("zz", n);
    return n;
}

// One list of each type, made without other families' verbs.
std::vector<Noun> listsOfEveryType()
{
    std::vector<Noun> out;
    const I n = 5;
    Noun b = j::makeList(Type::Boolean, n), i = j::makeList(Type::Integer, n), f = j::makeList(Type::Floating, n),
         z = j::makeList(Type::Complex, n), c = j::makeList(Type::Literal, n), x = j::makeList(Type::Boxed, n);
    for (I k = 0; k < n; ++k) {
        b.mut()->data<std::uint8_t>()[k] = k % 2;
        i.mut()->data<I>()[k] = 10 * k - 7;
        f.mut()->data<double>()[k] = 0.5 * double(k);
        z.mut()->data<j::Complex>()[k] = j::Complex(double(k), 1.0);
        c.mut()->data<char>()[k] = char('a' + k);
        x.mut()->data<Noun>()[k] = j::atomI(k);
    }
    return {b, i, f, z, c, x};
}

// ,. y and , y through the verbs themselves.
Noun ravelItems(const Noun& y) { return j::applyMonad(verb(",."), y); }
Noun ravel(const Noun& y) { return j::applyMonad(verb(","), y); }

void expectSame(const Noun& a, const Noun& b, const std::string& what)
{
    EXPECT_EQ(a->type(), b->type()) << what;
    EXPECT_TRUE(j::match(a, b)) << what;
}

// Lists of one atom per item take typed loops; a table of one column takes
// the general path. Both must agree for every type.
TEST(Structural, AtomFastPathsMatchTheGeneralPath)
{
    Noun counts = j::makeList(Type::Integer, 5);
    const I c[] = {2, 0, 1, 3, 0};
    std::copy(c, c + 5, counts.mut()->data<I>());
    Noun rotation = j::atomI(2);
    for (const Noun& y : listsOfEveryType()) {
        std::string t = std::to_string(int(y->type()));
        expectSame(j::applyDyad(verb("#"), counts, y), ravel(j::applyDyad(verb("#"), counts, ravelItems(y))),
                   "copy, type " + t);
        expectSame(j::applyMonad(verb("|."), y), ravel(j::applyMonad(verb("|."), ravelItems(y))), "reverse, type " + t);
        expectSame(j::applyDyad(verb("|."), rotation, y), ravel(j::applyDyad(verb("|."), rotation, ravelItems(y))),
                   "rotate, type " + t);
        expectSame(j::applyDyad(verb("$"), j::atomI(12), y), ravel(j::applyDyad(verb("$"), j::atomI(12), ravelItems(y))),
                   "reshape, type " + t);
    }
}

// Pairs of sentences that must give the same array: one verb against
// another way of computing the same thing.
TEST(Structural, IdentitiesBetweenVerbs)
{
    const char* pairs[][2] = {
        {"i. _3 4", "|. i. 3 4"},
        {"i. 3 _4", "|: |. |: i. 3 4"},
        {"i. _2 _3 _4", "2 3 4 $ i. _24"},
        {"|: i. 2 3 4", "2 1 0 |: i. 2 3 4"},
        {"|: i. 3 4", "1 0 |: i. 3 4"},
        {"1 |: i. 2 3 4", "0 2 1 |: i. 2 3 4"},
        {"_1 |. i. 5", "4 |. i. 5"},
        {"1 2 |. i. 3 4", "|: 2 |. |: 1 |. i. 3 4"},
        {"(i. 2 3) ,. i. 2 4", "|: (|: i. 2 3) , |: i. 2 4"},
        {", i. 2 3 4", "i. 24"},
        {"24 $ , i. 2 3 4", "i. 24"},
        {"2 3 4 $ i. 24", "i. 2 3 4"},
        {"7 $ 1 2 3", "1 2 3 1 2 3 1"},
        {"(i. 3) ,: i. 3", "2 3 $ 0 1 2"},
        {"1 ,. i. 3", "3 2 $ 1 0 1 1 1 2"},
        {"3 # i. 2 2", "0 0 0 1 1 1 { i. 2 2"},
        {"# i. 7 3", "7"},
        {"$ ,: i. 2 3", "1 2 3"},
    };
    j::Session s;
    for (auto& p : pairs) EXPECT_TRUE(j::match(valueOf(s, p[0]), valueOf(s, p[1]))) << p[0] << "  vs  " << p[1];
}

TEST(Structural, ResultTypes)
{
    struct Row {
        const char* sentence;
        Type type;
    };
    const Row rows[] = {
        {"1 , 2.5", Type::Floating},     {"0 1 , 7", Type::Integer},      {"'' , 1 2", Type::Integer},
        {"1 2 , ''", Type::Integer},     {"'' , ''", Type::Literal},      {"i. 3", Type::Integer},
        {"i. 0", Type::Integer},         {"$ 5", Type::Integer},          {"# 'abc'", Type::Integer},
        {"1 0 1 # 0 1 0", Type::Boolean}, {"3 $ 'ab'", Type::Literal},    {"0 1 ,: 2.5", Type::Floating},
        {"1 ,. 0.5", Type::Floating},    {"|. 2.5 1", Type::Floating},    {"|: 2 2 $ 'abcd'", Type::Literal},
    };
    j::Session s;
    for (const Row& r : rows) EXPECT_EQ(valueOf(s, r.sentence)->type(), r.type) << r.sentence;
}

// A verb u!.f as the fit conjunction hands it to a primitive: the
// primitive's own functions, derived by !., the fill as v.
j::Verb withFill(const char* spelling, const Noun& fill)
{
    j::Verb v = verb(spelling);
    v.u = j::primitive(spelling);
    v.v = fill;
    v.id = j::Prim::None;
    v.by = j::Prim::Fit;
    v.form = j::Verb::Form::Derived;
    return v;
}

TEST(Structural, FillGivenByFit)
{
    struct Row {
        const char* verb;
        const char* x;
        const char* y;
        Noun fill;
        const char* expected;
    };
    const Row rows[] = {
        {"$", "5", "1 2", j::atomI(9), "1 2 9 9 9"},
        {"$", "2 2", "''", j::atomC('*'), "2 2 $ '*'"},
        {"|.", "1", "1 2 3", j::atomI(0), "2 3 0"},
        {"|.", "_2", "1 2 3", j::atomF(0.5), "0.5 0.5 1"},
        {"|.", "1 _1", "i. 2 2", j::atomI(7), "2 2 $ 7 2 7 7"},
        {"{.", "_4", "'ab'", j::atomC('.'), "'..ab'"},
        {"{.", "2 3", "1", j::atomI(5), "2 3 $ 1 5 5 5 5 5"},
        {",", "i. 2 2", "7 8 9", j::atomI(-1), "3 3 $ 0 1 _1 2 3 _1 7 8 9"},
        {",:", "1", "2 3", j::atomI(4), "2 2 $ 1 1 2 3"},
        {",:", "1 2", "3 4 5", j::atomI(4), "2 3 $ 1 2 4 3 4 5"},
    };
    j::Session s;
    for (const Row& r : rows) {
        j::Verb v = withFill(r.verb, r.fill);
        Noun got = j::applyDyad(v, valueOf(s, r.x), valueOf(s, r.y));
        EXPECT_TRUE(j::match(got, valueOf(s, r.expected))) << r.x << " " << r.verb << "!. " << r.y;
    }
    // A fill that cannot join the argument's type.
    j::Verb shift = withFill("|.", j::atomC('x'));
    EXPECT_THROW(j::applyDyad(shift, j::atomI(1), valueOf(s, "1 2 3")), j::JError);
}

TEST(Structural, Errors)
{
    struct Row {
        const char* sentence;
        int error;
    };
    const Row rows[] = {
        {"3 $ ''", 9},                 {"_3 $ 4", 3},                  {"2.5 $ 1", 3},
        {"'ab' $ 1", 3},               {"1 0 # 1 2 3", 9},
        {"_1 # 1 2", 3},               {"'abc' , 5", 3},               {"1 2 3 ,. 4 5", 9},
        {"1 1 |. 1 2 3", 9},           {"0 0 |: i. 2 2", 6},           {"2 |: i. 2 2", 6},
        {"i. 1.5", 3},                 {"i. 'a'", 3},
        // Sizes beyond any memory fail cleanly instead of crashing.
        {"i. 1e13", 22},               {"1e9 1e9 $ 1", 10},            {"i. 1e6 1e6 1e6", 10},
        {"1e13 # 1", 10},              {"(2 $ 4e18) # 1 2", 10},       {"1e10 1e10 {. 1", 10},
    };
    j::Session s;
    for (const Row& r : rows) EXPECT_EQ(s.run(r.sentence).error, r.error) << r.sentence;
}

// An interrupt requested while a verb runs stops it with J's attention
// interrupt; the request is used up.
TEST(Structural, LongVerbsStopOnInterrupt)
{
    struct Row {
        const char* x;   // empty for the monad
        const char* verb;
        const char* y;
    };
    const Row rows[] = {
        {"", "i.", "100000"}, {"1000 1000", "$", "1"}, {"", "|:", "t"},   {"t", ",", "t"},  {"1", "|.", "t"},
        {"", "|.", "t"},      {"3", "{.", "t"},        {"1", "}.", "t"},  {"2", "#", "t"},  {"0 1", "{", "t"},
        {"t", ",:", "t"},     {"t", ",.", "t"},
    };
    j::Session s;
    s.run("t =: i. 300 300");
    for (const Row& r : rows) {
        const j::Verb& v = verb(r.verb);
        Noun x = *r.x ? valueOf(s, r.x) : Noun(), y = valueOf(s, r.y);
        auto apply = [&] { return *r.x ? j::applyDyad(v, x, y) : j::applyMonad(v, y); };
        j::requestInterrupt();
        try {
            apply();
            ADD_FAILURE() << r.x << " " << r.verb << " ran to its end";
        } catch (const j::JError& e) {
            EXPECT_EQ(e.code, j::ErrorCode::Attention) << r.x << " " << r.verb;
        }
        EXPECT_NO_THROW(apply()) << r.x << " " << r.verb << " after the interrupt";
    }
}

}  // namespace
