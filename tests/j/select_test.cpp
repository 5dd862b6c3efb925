// Selection verbs ({. }. {: }: { {:: and the amend adverb }): laws that tie
// take, drop and from together over ranges of arguments, fetch against
// the map of paths, amend leaving its argument untouched, and errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "j/prim/table.h"
#include "j/session.h"

namespace {

using j::Noun;
using I = std::int64_t;

const j::Verb& verb(const char* spelling) { return *j::primitive(spelling).verb(); }

Noun valueOf(j::Session& s, const std::string& sentence)
{
    j::RunResult r = s.run("zz =: " + sentence);
    EXPECT_EQ(r.error, 0) << sentence << ": " << r.output;
    Noun n;
    s.get("zz", n);
    return n;
}

Noun dyad(const char* spelling, const Noun& x, const Noun& y) { return j::applyDyad(verb(spelling), x, y); }

// For every count k, on every axis pair, of lists and tables of several
// types: take and drop split an array into parts that append back to it,
// and take agrees with from at the same indices.
TEST(Select, TakeDropAndFromAgree)
{
    j::Session s;
    const char* arrays[] = {"i. 5", "'abcde'", "0.5 * i. 4 3", "4 3 $ 1 0", "i. 0", "i. 3 0"};
    for (const char* a : arrays) {
        Noun y = valueOf(s, a);
        I n = y->items();
        for (I k = 0; k <= n; ++k) {
            Noun kk = j::atomI(k), back = j::atomI(k - n);
            std::string what = std::string(a) + ", k=" + std::to_string(k);
            EXPECT_TRUE(j::match(dyad(",", dyad("{.", kk, y), dyad("}.", kk, y)), y)) << what;
            EXPECT_TRUE(j::match(dyad(",", dyad("}.", back, y), dyad("{.", back, y)), y)) << what;
            Noun first = dyad("{.", kk, y);
            Noun indices = j::applyMonad(verb("i."), kk);
            EXPECT_TRUE(j::match(first, dyad("{", indices, y))) << what;
        }
        // Overtake: the items that exist, then fill.
        Noun over = dyad("{.", j::atomI(n + 2), y);
        EXPECT_EQ(over->items(), n + 2) << a;
        EXPECT_TRUE(j::match(dyad("{.", j::atomI(n), over), y)) << a;
    }
}

// Fast paths of from: one atom per item against a table of one column, and
// the boxed index of all axes against the numeric one.
TEST(Select, FromFastPathsMatchTheGeneralPath)
{
    j::Session s;
    const char* pairs[][2] = {
        {"3 1 _1 0 { 'abcd'", ", 3 1 _1 0 { ,. 'abcd'"},
        {"(2 2 $ 3 1 _1 0) { 0.5 1.5 2.5 3.5", "2 2 $ , 3 1 _1 0 { ,. 0.5 1.5 2.5 3.5"},
        {"(<1 2) { i. 3 4", "2 { 1 { i. 3 4"},
        {"(<1) { i. 3 4", "1 { i. 3 4"},
        {"(<2 0 ; 3 1) { i. 3 4", "3 1 {\"1 ] 2 0 { i. 3 4"},
        {"(< (<1) ; 0) { i. 3 4", "0 {\"1 ] 0 2 { i. 3 4"},
        {"(< a: ; 1 3) { i. 3 4", "1 3 {\"1 i. 3 4"},
        {"0 (0 1 ; 1 0) } i. 2 2", "2 2 $ 0 (1 2) } i. 4"},
    };
    for (auto& p : pairs) EXPECT_TRUE(j::match(valueOf(s, p[0]), valueOf(s, p[1]))) << p[0] << "  vs  " << p[1];
}

// Every path that {:: y gives fetches a leaf of y, and fetching along all
// of them visits each leaf once.
TEST(Select, FetchFollowsEveryPathOfTheMap)
{
    j::Session s;
    Noun y = valueOf(s, "'a' ; (< 'bc' ; 1 2 3) ; < 'd' ; < 'ef' ; 7");
    const char* leafSentences[] = {"'a'", "'bc'", "1 2 3", "'d'", "'ef'", "7"};
    Noun map = j::applyMonad(verb("{::"), y);
    std::vector<Noun> leaves;
    std::vector<Noun> stack{map};
    while (!stack.empty()) {
        Noun m = stack.back();
        stack.pop_back();
        for (I i = 0; i < m->count(); ++i) {
            const Noun& e = m->data<Noun>()[i];
            // A path is a list of boxes holding numbers; anything else is
            // another level of the map.
            bool path = e->type() == j::Type::Boxed && e->rank() == 1 && e->count() &&
                        e->data<Noun>()[0]->type() != j::Type::Boxed;
            if (path) leaves.push_back(e);
            else stack.push_back(e);
        }
    }
    std::vector<int> found(std::size(leafSentences), 0);
    for (const Noun& p : leaves) {
        Noun leaf = dyad("{::", p, y);
        for (std::size_t k = 0; k < std::size(leafSentences); ++k)
            found[k] += j::match(leaf, valueOf(s, leafSentences[k]));
    }
    for (std::size_t k = 0; k < std::size(leafSentences); ++k) EXPECT_EQ(found[k], 1) << leafSentences[k];
}

// Amend makes a new array: the named argument keeps its value.
TEST(Select, AmendLeavesItsArgumentAlone)
{
    j::Session s;
    s.run("a =: i. 5");
    s.run("b =: 99 (2) } a");
    s.run("c =: 0.5 (<1 1) } t =: i. 2 2");
    EXPECT_TRUE(j::match(valueOf(s, "a"), valueOf(s, "i. 5")));
    EXPECT_TRUE(j::match(valueOf(s, "b"), valueOf(s, "0 1 99 3 4")));
    EXPECT_TRUE(j::match(valueOf(s, "t"), valueOf(s, "i. 2 2")));
    EXPECT_EQ(valueOf(s, "c")->type(), j::Type::Floating);
    // A verb's result amended twice in a row through the rank conjunction.
    EXPECT_TRUE(j::match(valueOf(s, "0 (0) }\"1 i. 2 3"), valueOf(s, "2 3 $ 0 1 2 0 4 5")));
}

TEST(Select, Errors)
{
    struct Row {
        const char* sentence;
        int error;
    };
    const Row rows[] = {
        {"5 { 4 5", 6},                   {"_4 { 7 8 9", 6},               {"1.5 { 1 2", 3},
        {"'a' { 1 2", 3},                 {"(<0 1 2) { i. 2 2", 9},        {"(<<<3) { 'abc'", 6},
        {"(<2 2 $ 0) { i. 2 2", 14},      {"{ 1 2 ; 'ab'", 3},             {"(0 ; 1) {:: 1 2", 6},
        {"9 {:: 'a' ; 'b'", 6},           {"0 (9) } 1 2 3", 6},            {"5 (1) } 'abc'", 3},
        {"1 2 (0) } i. 3 3", 9},          {"(i. 2 2) (0) } 1 2 3", 14},    {"(< 'a') (0) } 1 2", 3},
        {"1.5 {. 1 2", 3},                {"(2 2 $ 1) {. 1 2 3", 9},       {"1 {: 1 2", 37},
        {"2 }: 1 2", 37},                 {"1e10 1e10 {. 1", 10},          {"(i. 1e6) { 5", 6},
    };
    j::Session s;
    for (const Row& r : rows) EXPECT_EQ(s.run(r.sentence).error, r.error) << r.sentence;
}

}  // namespace
