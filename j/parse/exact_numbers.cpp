// Number words with exact forms: 123x (an extended integer) and 2r3 (a
// rational, in lowest terms). A list holding one takes the exact type its
// members need; an x among numbers written as floats is ill-formed, while a
// rational beside a float makes the list floating, as J reads it.
#include <algorithm>

#include "j/noun/exact.h"
#include "j/parse/exact_numbers.h"
#include "j/parse/words.h"

namespace j {

namespace {

using I = std::int64_t;

bool allDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// [_]digits, read exactly into z.
bool readWhole(std::string_view s, mpz_ptr z)
{
    bool negative = !s.empty() && s[0] == '_';
    if (negative) s.remove_prefix(1);
    if (!allDigits(s)) return false;
    std::string digits(s);
    mpz_set_str(z, digits.c_str(), 10);
    if (negative) mpz_neg(z, z);
    return true;
}

bool isInfinity(std::string_view s) { return s == "_" || s == "__"; }

// One member of the list: an exact number (Rational holds every exact value)
// or a number of another type, read by the ordinary rules.
struct Member {
    enum class Kind { Whole, Extended, Rational, Infinity, Other } kind;
    Noun value;   // a Rational element for the exact kinds; an atom for Other
};

Member readMember(std::string_view w)
{
    Mpz z;
    if (isInfinity(w)) return {Member::Kind::Infinity, rationalInfinity(w == "_" ? 1 : -1)};
    if (readWhole(w, z)) return {Member::Kind::Whole, rationalOf(z)};
    if (w.back() == 'x') {
        if (!readWhole(w.substr(0, w.size() - 1), z)) fail(ErrorCode::IllFormedNumber);
        return {Member::Kind::Extended, rationalOf(z)};
    }
    std::size_t r = w.find('r');
    if (r != std::string_view::npos && isExactNumberForm(w)) {
        std::string_view ns = w.substr(0, r), ds = w.substr(r + 1);
        Mpz num, den;
        if (readWhole(ns, num) && readWhole(ds, den)) {
            if (mpz_sgn(den.v) == 0) {
                if (mpz_sgn(num.v) == 0) return {Member::Kind::Rational, Noun()};
                return {Member::Kind::Rational, rationalInfinity(mpz_sgn(num.v))};
            }
            Mpq q;
            mpq_set_num(q, num);
            mpq_set_den(q, den);
            mpq_canonicalize(q);
            return {Member::Kind::Rational, rationalOf(q)};
        }
        // Parts written as floats: their quotient, a float.
        if (ns.empty() || ds.empty() || ds.find('r') != std::string_view::npos) fail(ErrorCode::IllFormedNumber);
        Noun a = parseNumbers(ns), b = parseNumbers(ds);
        if (a->type() == Type::Complex || b->type() == Type::Complex) fail(ErrorCode::IllFormedNumber);
        double p = floatAt(a, 0), q = floatAt(b, 0);
        double v = q == 0 ? (p == 0 ? 0.0 : p > 0 ? HUGE_VAL : -HUGE_VAL) : p / q;
        return {Member::Kind::Other, atomF(v)};
    }
    return {Member::Kind::Other, parseNumbers(w)};
}

}  // namespace

bool isExactNumberForm(std::string_view w)
{
    if (w.empty() || w.find_first_of("bjap") != std::string_view::npos) return false;
    return w.back() == 'x' || w.find('r') != std::string_view::npos;
}

Noun parseExactNumbers(const std::vector<std::string_view>& words)
{
    std::vector<Member> members;
    members.reserve(words.size());
    bool extended = false, rational = false, inexact = false;
    Type other = Type::Boolean;
    for (std::string_view w : words) {
        members.push_back(readMember(w));
        switch (members.back().kind) {
        case Member::Kind::Extended: extended = true; break;
        case Member::Kind::Rational:
        case Member::Kind::Infinity: rational |= members.back().kind == Member::Kind::Rational; break;
        case Member::Kind::Other:
            inexact = true;
            other = std::max(other, members.back().value->type());
            break;
        default: break;
        }
    }
    // An x beside a number written as a float is ill-formed.
    if (extended && inexact) fail(ErrorCode::IllFormedNumber);
    bool infinite = std::any_of(members.begin(), members.end(),
                                [](const Member& m) { return m.kind == Member::Kind::Infinity; });
    Type t = inexact ? std::max(other, Type::Floating)
             : rational || infinite ? Type::Rational
                                    : Type::Extended;
    Noun out = members.size() == 1 ? makeNoun(t, {}) : makeList(t, I(members.size()));
    for (std::size_t k = 0; k < members.size(); ++k) {
        const Member& m = members[k];
        Noun atom = m.value;
        if (m.kind != Member::Kind::Other) {
            atom = makeNoun(Type::Rational, {});
            atom.mut()->data<Noun>()[0] = m.value;
        }
        Noun v = toType(atom, t);
        copyElements(t, static_cast<char*>(out.mut()->raw()) + k * elementSize(t), v->raw(), 1);
    }
    return out;
}

}  // namespace j
