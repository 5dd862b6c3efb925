// A stand-in for an installed J engine library: the four entry points of
// such a library with scripted answers, for testing where no J release is
// installed. It knows the sentences that the tests and the library engine
// send (a table of expressions with the nouns J gives for them, J's error
// numbers for a few failing sentences, the foreigns the engine relies on),
// keeps names per locale, and answers JGetM as the real library does:
// addresses into its own storage, valid only until the next call (after
// which they are scribbled over), and boxes as references that mean
// nothing outside it.
//
// Built three ways: complete; without JGetM (STANDIN_WITHOUT_JGETM); with
// a JInit that gives no session (STANDIN_INIT_FAILS).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using I = std::int64_t;
using Shape = std::vector<I>;

struct Noun {
    I type = 0;              // J's type number; 0 for a verb
    Shape shape;
    std::string bytes;       // the elements as the engine stores them
    std::vector<Noun> boxes; // the contents of a boxed noun
    std::string linearRep;   // what 5!:5 answers for an array
    int openError = 0;       // opening this noun's box fails with this number
};

template <typename T> std::string bytesOf(const T* p, std::size_t n)
{
    return std::string(reinterpret_cast<const char*>(p), n * sizeof(T));
}

Noun make(I type, Shape shape, std::string bytes, std::string rep)
{
    Noun n;
    n.type = type;
    n.shape = std::move(shape);
    n.bytes = std::move(bytes);
    n.linearRep = std::move(rep);
    return n;
}

Noun bools(Shape s, std::vector<std::uint8_t> v, std::string rep = {}) { return make(1, s, bytesOf(v.data(), v.size()), rep); }
Noun chars(Shape s, std::string v, std::string rep = {}) { return make(2, s, v, rep); }
Noun ints(Shape s, std::vector<I> v, std::string rep = {}) { return make(4, s, bytesOf(v.data(), v.size()), rep); }
Noun floats(Shape s, std::vector<double> v, std::string rep = {}) { return make(8, s, bytesOf(v.data(), v.size()), rep); }
// Real and imaginary parts in turn.
Noun complexes(Shape s, std::vector<double> v, std::string rep = {}) { return make(16, s, bytesOf(v.data(), v.size()), rep); }
Noun wide(Shape s, std::u16string v, std::string rep = {}) { return make(131072, s, bytesOf(v.data(), v.size()), rep); }
Noun points(Shape s, std::u32string v, std::string rep = {}) { return make(262144, s, bytesOf(v.data(), v.size()), rep); }
Noun boxes(Shape s, std::vector<Noun> contents, std::string rep = {})
{
    Noun n = make(32, std::move(s), {}, std::move(rep));
    n.boxes = std::move(contents);
    return n;
}

Noun nested(int depth)
{
    Noun n = ints({}, {1});
    for (int d = 0; d < depth; ++d) n = boxes({}, {n});
    return n;
}

// Two boxes, the second of which the engine fails to open (stack error).
Noun sealed()
{
    Noun inner = ints({}, {2});
    inner.openError = 17;
    return boxes({2}, {ints({}, {1}), inner});
}

// The expressions the stand-in evaluates, with the nouns J gives for them.
const std::map<std::string, Noun>& expressions()
{
    static const std::map<std::string, Noun> table = {
        {"42", ints({}, {42})},
        {"-2", ints({}, {-2})},
        {"1 = 1", bools({}, {1})},
        {"1 0 1", bools({3}, {1, 0, 1}, "1 0 1")},
        {"1 % 3", floats({}, {1.0 / 3})},
        {"1e20", floats({}, {1e20})},
        {"_", floats({}, {std::numeric_limits<double>::infinity()})},
        {"1.5 _2.25", floats({2}, {1.5, -2.25}, "1.5 _2.25")},
        {"3j4", complexes({}, {3, 4})},
        {"3j4 0j_1 2.5", complexes({3}, {3, 4, 0, -1, 2.5, 0}, "3j4 0j_1 2.5")},
        {"'abc'", chars({3}, "abc", "'abc'")},
        {"'a'", chars({}, "a")},
        {"''", chars({0}, "", "''")},
        {"'añ'", chars({3}, "añ", "'añ'")},
        {"1 2 3", ints({3}, {1, 2, 3}, "1 2 3")},
        {"i. 0", ints({0}, {}, "0$00")},
        {"i. 2 2", ints({2, 2}, {0, 1, 2, 3}, "i.2 2")},
        {"i. 2 0", ints({2, 0}, {}, "i.2 0")},
        {"2 3 $ 'abcdef'", chars({2, 3}, "abcdef", "2 3$'abcdef'")},
        {"2 2 3 $ 'abcdefghijkl'", chars({2, 2, 3}, "abcdefghijkl", "2 2 3$'abcdefghijkl'")},
        {"2 0 $ 'x'", chars({2, 0}, "", "2 0$''")},
        {"0 3 $ 'x'", chars({0, 3}, "", "0 3$''")},
        {"\": 1 2 ; 'ab'", chars({3, 8}, "+---+--+|1 2|ab|+---+--+")},
        {"'abc' ; 1 2 3", boxes({2}, {chars({3}, "abc"), ints({3}, {1, 2, 3}, "1 2 3")}, "'abc';1 2 3")},
        {"< 2 2 $ 1 2 3 4", boxes({}, {ints({2, 2}, {1, 2, 3, 4}, "01+i.2 2")}, "<01+i.2 2")},
        {"< 2 2 $ 'abcd'", boxes({}, {chars({2, 2}, "abcd", "2 2$'abcd'")}, "<2 2$'abcd'")},
        {"< i. 0", boxes({}, {ints({0}, {}, "0$00")}, "<0$00")},
        {"1 ; < < 'ab'", boxes({2}, {ints({}, {1}), boxes({}, {chars({2}, "ab")}, "<'ab'")}, "1;<<'ab'")},
        {"1 ; < 'ab' ; 'c'",
         boxes({2}, {ints({}, {1}), boxes({2}, {chars({2}, "ab"), chars({}, "c")}, "'ab';'c'")}, "1;<'ab';'c'")},
        {"2 2 $ 1 ; 'a' ; 2.5 ; < 1 2",
         boxes({2, 2}, {ints({}, {1}), chars({}, "a"), floats({}, {2.5}), ints({2}, {1, 2}, "1 2")},
               "2 2$1;'a';2.5;<1 2")},
        {"(< 1j2) , < 2 2 $ 0.25 0.5 1 2",
         boxes({2}, {complexes({}, {1, 2}), floats({2, 2}, {0.25, 0.5, 1, 2}, "2 2$0.25 0.5 1 2")},
               "1j2;2 2$0.25 0.5 1 2")},
        {"7 u: 'añ'", wide({2}, u"añ", "7 u:'añ'")},
        {"2 2 $ 7 u: 'añbc'", wide({2, 2}, u"añbc", "2 2$7 u:'añbc'")},
        {"< 2 2 $ 7 u: 'añbc'", boxes({}, {wide({2, 2}, u"añbc", "2 2$7 u:'añbc'")}, "<2 2$7 u:'añbc'")},
        {"9 u: 'a😀'", points({2}, U"a😀", "9 u:'a😀'")},
        {"<^:1000 ] 1", nested(1000)},
        {"<^:1001 ] 1", nested(1001)},
        {"StandinSealed", sealed()},
        {"+/", Noun{}},
    };
    return table;
}

// Sentences that fail, with J's error number (and one number no J gives).
const std::map<std::string, int>& failures()
{
    static const std::map<std::string, int> table = {
        {"nosuchname + 1", 21}, {"1 + 'a'", 3}, {"1 2 + 1 2 3", 9},
        {"2 * (3 + 4", 19},     {"'abc", 13},   {"StandinOddCode", -1},
    };
    return table;
}

struct Session {
    std::map<std::string, std::map<std::string, Noun>> locales{{"base", {}}, {"z", {}}};
    std::string current = "base";
    I precision = 6;
    std::string boxChars = "+++++++++|-";
    // The last answer of JGetM.
    Shape answerShape;
    std::string answerData;
    std::vector<I> answerRefs;

    // Every call ends the life of the last answer.
    void scribble()
    {
        std::fill(answerShape.begin(), answerShape.end(), I(0x5A5A5A5A5A5A5A5A));
        std::fill(answerData.begin(), answerData.end(), '\xA5');
        std::fill(answerRefs.begin(), answerRefs.end(), I(-1));
    }
};

int g_sessionsStarted = 0;
int g_sessionsLive = 0;

bool isName(const std::string& s)
{
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// s is prefix + middle + suffix.
bool between(const std::string& s, const std::string& prefix, const std::string& suffix, std::string& middle)
{
    if (s.size() < prefix.size() + suffix.size() || s.compare(0, prefix.size(), prefix) != 0 ||
        s.compare(s.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    middle = s.substr(prefix.size(), s.size() - prefix.size() - suffix.size());
    return true;
}

// name_locale_ is name in locale (base when empty); a plain name is in the current locale.
std::pair<std::string, std::string> resolve(const Session& s, const std::string& name)
{
    if (name.size() > 1 && name.back() == '_') {
        const std::string stem = name.substr(0, name.size() - 1);
        const auto cut = stem.rfind('_');
        if (cut == std::string::npos) return {"base", stem};
        const std::string locale = stem.substr(cut + 1);
        return {locale.empty() ? "base" : locale, stem.substr(0, cut)};
    }
    return {s.current, name};
}

// A name is looked up in its locale, then in z.
const Noun* lookup(const Session& s, const std::string& name)
{
    const auto [locale, simple] = resolve(s, name);
    for (const std::string& l : {locale, std::string("z")}) {
        const auto names = s.locales.find(l);
        if (names == s.locales.end()) continue;
        const auto it = names->second.find(simple);
        if (it != names->second.end()) return &it->second;
    }
    return nullptr;
}

int evaluate(Session& s, const std::string& expression, Noun& out)
{
    std::string middle;
    if (const auto it = expressions().find(expression); it != expressions().end()) {
        out = it->second;
        return 0;
    }
    // > i { , name — the contents of box i
    if (between(expression, "> ", "", middle)) {
        const auto cut = middle.find(" { , ");
        if (cut == std::string::npos) return 19;
        const Noun* v = lookup(s, middle.substr(cut + 5));
        if (!v) return 21;
        if (v->type != 32) return 3;
        const I i = std::stoll(middle.substr(0, cut));
        if (i < 0 || i >= I(v->boxes.size())) return 6;
        if (v->boxes[std::size_t(i)].openError) return v->boxes[std::size_t(i)].openError;
        out = v->boxes[std::size_t(i)];
        return 0;
    }
    if (between(expression, "5!:5 <'", "'", middle)) {
        const Noun* v = lookup(s, middle);
        if (!v) return 21;
        if (v->linearRep.empty()) return 3;  // nothing scripted for it
        out = chars({I(v->linearRep.size())}, v->linearRep);
        return 0;
    }
    if (expression == "9!:10 ''") {
        out = ints({}, {s.precision});
        return 0;
    }
    if (expression == "(4!:1) 0 1 2 3") {
        std::vector<Noun> names;
        for (const auto& entry : s.locales[s.current]) names.push_back(chars({I(entry.first.size())}, entry.first));
        out = boxes({I(names.size())}, names);
        return 0;
    }
    if (isName(expression)) {
        const Noun* v = lookup(s, expression);
        if (!v) return 21;
        out = *v;
        return 0;
    }
    return 19;  // nothing scripted for it
}

int run(Session& s, const std::string& sentence)
{
    std::string middle;
    if (between(sentence, "0 0 $ ", "", middle)) return run(s, middle);
    if (const auto it = failures().find(sentence); it != failures().end()) return it->second;
    if (sentence == "4!:55 (4!:1) 0 1 2 3") {
        s.locales[s.current].clear();
        return 0;
    }
    if (sentence == "18!:55 (18!:1 ] 0 1) -. ;:'base z'") {
        std::erase_if(s.locales, [](const auto& entry) { return entry.first != "base" && entry.first != "z"; });
        return 0;
    }
    if (between(sentence, "4!:55 ;:'", "'", middle)) {
        std::size_t start = 0;
        while (start < middle.size()) {
            std::size_t end = middle.find(' ', start);
            if (end == std::string::npos) end = middle.size();
            if (end > start) {
                const auto [locale, simple] = resolve(s, middle.substr(start, end - start));
                s.locales[locale].erase(simple);
            }
            start = end + 1;
        }
        return 0;
    }
    // J 9.8 switches locales with its own cocurrent; 18!:4 is a domain error.
    if (between(sentence, "18!:4 <'", "'", middle)) return 3;
    if (between(sentence, "cocurrent '", "'", middle)) {
        s.current = middle;
        s.locales[middle];
        return 0;
    }
    if (between(sentence, "9!:11 (", ")", middle)) {
        s.precision = std::stoll(middle);
        return 0;
    }
    if (between(sentence, "9!:7 '", "'", middle)) {
        if (middle.size() != 11) return 9;
        s.boxChars = middle;
        return 0;
    }
    Noun value;
    const auto copula = std::min(sentence.find("=."), sentence.find("=:"));
    if (copula != std::string::npos && isName(trim(sentence.substr(0, copula)))) {
        if (int rc = evaluate(s, trim(sentence.substr(copula + 2)), value)) return rc;
        const auto [locale, simple] = resolve(s, trim(sentence.substr(0, copula)));
        s.locales[locale][simple] = std::move(value);
        return 0;
    }
    return evaluate(s, sentence, value);
}

I address(const void* p) { return I(reinterpret_cast<std::uintptr_t>(p)); }

// Answers no engine should give, under names of their own.
[[maybe_unused]] bool malformed(Session& s, const std::string& name, I* type, I* rank, I* shape, I* data)
{
    static const std::set<std::string> names = {"StandinBadRank",    "StandinNullShape", "StandinNegativeExtent",
                                                "StandinHugeShape",  "StandinNullData",  "StandinSparse"};
    if (!names.count(name)) return false;
    s.answerData.assign(64, '\0');
    s.answerShape.clear();
    *type = 4;
    *rank = 0;
    *data = address(s.answerData.data());
    if (name == "StandinBadRank") *rank = -1;
    if (name == "StandinNullShape") *rank = 2;
    if (name == "StandinNegativeExtent") s.answerShape = {2, -1};
    if (name == "StandinHugeShape") s.answerShape = {std::numeric_limits<I>::max(), 4};
    if (name == "StandinNullData") {
        s.answerShape = {3};
        *data = 0;
    }
    if (name == "StandinSparse") *type = 1024;  // a sparse boolean array: not among the console's types
    if (!s.answerShape.empty()) *rank = I(s.answerShape.size());
    *shape = s.answerShape.empty() ? 0 : address(s.answerShape.data());
    return true;
}

}  // namespace

STANDIN_EXPORT void* JInit()
{
#ifdef STANDIN_INIT_FAILS
    return nullptr;
#else
    ++g_sessionsStarted;
    ++g_sessionsLive;
    return new Session;
#endif
}

STANDIN_EXPORT int JDo(void* session, char* sentence)
{
    Session& s = *static_cast<Session*>(session);
    s.scribble();
    return run(s, trim(sentence));
}

#ifndef STANDIN_WITHOUT_JGETM
STANDIN_EXPORT int JGetM(void* session, char* name, I* type, I* rank, I* shape, I* data)
{
    Session& s = *static_cast<Session*>(session);
    s.scribble();
    if (malformed(s, name, type, rank, shape, data)) return 0;
    const Noun* v = lookup(s, name);
    if (!v || v->type == 0) return 3;
    s.answerShape = v->shape;
    *type = v->type;
    *rank = I(v->shape.size());
    *shape = address(s.answerShape.data());
    if (v->type == 32) {
        s.answerRefs.assign(v->boxes.size(), 0);
        for (std::size_t i = 0; i < v->boxes.size(); ++i) s.answerRefs[i] = I(0x7E57000000 + i);
        *data = address(s.answerRefs.data());
    } else {
        s.answerData = v->bytes;
        *data = address(s.answerData.data());
    }
    return 0;
}
#endif

STANDIN_EXPORT int JFree(void* session)
{
    delete static_cast<Session*>(session);
    --g_sessionsLive;
    return 0;
}

// For the tests: sessions started since the library was loaded, and those not yet freed.
STANDIN_EXPORT int standinSessionsStarted() { return g_sessionsStarted; }
STANDIN_EXPORT int standinSessionsLive() { return g_sessionsLive; }
