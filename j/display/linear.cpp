#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "j/display/display.h"
#include "j/noun/exact.h"
#include "j/session.h"

namespace j {

namespace {

// The shortest spelling of a double that reads back to the same double.
std::string exactFloat(double d)
{
    if (!std::isfinite(d) || d == 0) return formatFloat(d, 6);
    for (int p = 15; p <= 17; ++p) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*g", p, d);
        if (std::strtod(buf, nullptr) == d) return formatFloat(d, p);
    }
    return formatFloat(d, 17);
}

std::string exactAtom(const Noun& n, std::int64_t i)
{
    switch (n->type()) {
    case Type::Floating: return exactFloat(n->data<double>()[i]);
    case Type::Complex: {
        Complex z = n->data<Complex>()[i];
        return z.imag() == 0 ? exactFloat(z.real()) : exactFloat(z.real()) + "j" + exactFloat(z.imag());
    }
    default: return formatAtom(n, i, 6);
    }
}

std::string quoted(const char* p, std::int64_t n)
{
    std::string s = "'";
    for (std::int64_t i = 0; i < n; ++i) {
        s += p[i];
        if (p[i] == '\'') s += '\'';
    }
    return s + "'";
}

std::string shapePrefix(const Noun& n)
{
    std::string s;
    for (int i = 0; i < n->rank(); ++i) s += (i ? " " : "") + formatInt(n->dim(i));
    return s + "$";
}

bool isIota(const Noun& n)
{
    if (n->type() != Type::Integer || n->count() < 2) return false;
    for (std::int64_t i = 0; i < n->count(); ++i)
        if (n->data<std::int64_t>()[i] != i) return false;
    return true;
}

// A linear form that can stand as a left operand of ; without parentheses:
// a plain number list or a quoted string.
bool isSimple(const std::string& lr)
{
    if (lr.empty()) return false;
    if (lr.front() == '\'' && lr.back() == '\'') {
        for (std::size_t i = 1; i + 1 < lr.size(); ++i)
            if (lr[i] == '\'' && lr[i + 1] == '\'') ++i;
            else if (lr[i] == '\'') return false;
        return true;
    }
    return lr.find_first_of("$;<,()") == std::string::npos;
}

std::string nounRep(const Noun& n);

// The shortest prefix whose repetition makes up all of n's atoms: J writes
// 2 2$0.25 rather than every atom.
std::int64_t period(const Noun& n)
{
    std::size_t esz = elementSize(n->type());
    const char* d = static_cast<const char*>(n->raw());
    std::int64_t count = n->count();
    for (std::int64_t p = 1; p < count; ++p) {
        bool repeats = true;
        for (std::int64_t i = p; i < count && repeats; ++i)
            repeats = isExact(n->type()) ? exactEqual(n->data<Noun>()[i], n->data<Noun>()[i % p])
                                         : std::memcmp(d + std::size_t(i) * esz, d + std::size_t(i % p) * esz, esz) == 0;
        if (repeats) return p;
    }
    return count;
}

std::string boxedRep(const Noun& n)
{
    if (n->rank() == 0) return "<" + nounRep(n->data<Noun>()[0]);
    if (n->count() == 0) return shapePrefix(n) + "a:";
    if (n->rank() > 1) {
        Noun list = reshaped(n, ShapeView(std::initializer_list<std::int64_t>{n->count()}.begin(), 1));
        return shapePrefix(n) + boxedRep(list);
    }
    if (n->count() == 1) return ",<" + nounRep(n->data<Noun>()[0]);
    std::string s;
    for (std::int64_t i = 0; i < n->count(); ++i) {
        const Noun& item = n->data<Noun>()[i];
        std::string r = nounRep(item);
        bool last = i + 1 == n->count();
        if (last) s += item->type() == Type::Boxed ? "<" + r : r;
        else s += (isSimple(r) && item->type() != Type::Boxed ? r : "(" + r + ")") + ";";
    }
    return s;
}

std::string nounRep(const Noun& n)
{
    checkNesting();
    if (n->type() == Type::Boxed) return boxedRep(n);
    if (n->type() == Type::Literal) {
        if (n->rank() == 0) return quoted(n->data<char>(), 1);
        if (n->rank() == 1) return (n->count() == 1 ? "," : "") + quoted(n->data<char>(), n->count());
        return shapePrefix(n) + quoted(n->data<char>(), period(n));
    }
    if (n->rank() > 0 && isIota(n)) {
        std::string s = "i.";
        for (int i = 0; i < n->rank(); ++i) s += (i ? " " : "") + formatInt(n->dim(i));
        return s;
    }
    if (n->count() == 0) {
        if (n->rank() == 1 && n->type() == Type::Integer) return "i.0";
        return shapePrefix(n) + (n->type() == Type::Extended ? "0x" : n->type() == Type::Rational ? "0r0" : "0");
    }
    std::int64_t shown = n->rank() >= 2 ? period(n) : n->count();
    std::string atoms;
    for (std::int64_t i = 0; i < shown; ++i) atoms += (i ? " " : "") + exactAtom(n, i);
    // Exact numbers keep their type: 12 5x, and 1 2r1 when no atom shows an r.
    if (n->type() == Type::Extended) atoms += 'x';
    if (n->type() == Type::Rational && atoms.find('r') == std::string::npos) atoms += "r1";
    if (n->rank() == 0) return atoms;
    if (n->rank() == 1) return (n->count() == 1 ? "," : "") + atoms;
    return shapePrefix(n) + atoms;
}

std::string verbRep(const Verb& v);
std::string valueRep(const Value& v, bool asOperand);

// A train inside another phrase needs parentheses.
bool isTrain(const Value& v)
{
    return v.isVerb() && (v.verb()->form == Verb::Form::Fork || v.verb()->form == Verb::Form::Hook);
}

// Join two spellings, with a space only where they would run into one word.
std::string joinWords(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) return a + b;
    char l = a.back(), r = b.front();
    bool alnumL = std::isalnum(static_cast<unsigned char>(l)) || l == '_';
    bool alnumR = std::isalnum(static_cast<unsigned char>(r)) || r == '_';
    bool space = r == '.' || r == ':' || (alnumL && alnumR) || (l == '\'' && r == '\'');
    return space ? a + " " + b : a + b;
}

std::string valueRep(const Value& v, bool asOperand)
{
    if (v.isNoun()) {
        std::string r = nounRep(v.noun());
        return asOperand && !isSimple(r) ? "(" + r + ")" : r;
    }
    if (v.isVerb()) {
        std::string r = verbRep(*v.verb());
        return asOperand && isTrain(v) ? "(" + r + ")" : r;
    }
    if (v.isModifier()) {
        const Modifier& m = *v.modifier();
        if (!spellingOf(m).empty()) return std::string(spellingOf(m));
        // A bident waiting for an operand: both parts, bare as a result.
        std::string r = joinWords(valueRep(m.u, true), valueRep(m.v, true));
        return asOperand ? "(" + r + ")" : r;
    }
    return {};
}

std::string verbRep(const Verb& v)
{
    switch (v.form) {
    case Verb::Form::Primitive:
    case Verb::Form::Explicit:
    case Verb::Form::Named:
        return std::string(spellingOf(v));
    case Verb::Form::Fork:
        return valueRep(v.u, true) + " " + valueRep(v.v, true) + " " + valueRep(v.w, true);
    case Verb::Form::Hook:
        return valueRep(v.u, true) + " " + valueRep(v.v, true);
    case Verb::Form::Derived: {
        std::string left = valueRep(v.u, true);
        std::string by(spellingOf(v));
        if (!v.v) return joinWords(left, by);
        // Conjunctions bind from the left, so a derived right operand needs parentheses.
        std::string right = valueRep(v.v, true);
        if (v.v.isVerb() && v.v.verb()->form == Verb::Form::Derived) right = "(" + right + ")";
        return joinWords(joinWords(left, by), right);
    }
    }
    return std::string(spellingOf(v));
}

}  // namespace

std::string linearRep(const Value& v) { return valueRep(v, false); }

}  // namespace j
