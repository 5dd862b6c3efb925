#include "j/parse/words.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "j/explicit/explicit.h"
#include "j/parse/exact_numbers.h"
#include "j/prim/table.h"

namespace j {

namespace {

// ASCII letters only, whatever the locale: J's names are ASCII.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isAlpha(c) || isDigit(c) || c == '_'; }
bool isInflection(char c) { return c == '.' || c == ':'; }
bool isSpace(char c) { return c == ' ' || c == '\t'; }
bool startsNumber(char c) { return isDigit(c) || c == '_'; }

}  // namespace

bool isName(std::string_view s) { return nameForm(s) != NameForm::Invalid; }

NameForm nameForm(std::string_view w)
{
    if (w.empty() || !isAlpha(w[0])) return NameForm::Invalid;
    std::size_t under = std::string_view::npos;
    for (std::size_t i = 0; i < w.size(); ++i) {
        char c = w[i];
        if (c == '_') {
            if (under == std::string_view::npos) under = i;
        } else if (!isAlpha(c) && !isDigit(c)) {
            return NameForm::Invalid;
        }
    }
    if (under == std::string_view::npos) return NameForm::Plain;
    if (w.back() == '_') {
        // abc_loc_ : the locale is what lies between the last two underscores.
        std::string_view inner = w.substr(0, w.size() - 1);
        std::size_t last = inner.rfind('_');
        if (last == std::string_view::npos) return NameForm::Invalid;
        std::string_view base = inner.substr(0, last), loc = inner.substr(last + 1);
        if (base.empty() || base.back() == '_' || base.find("__") != std::string_view::npos) return NameForm::Invalid;
        if (!loc.empty() && !isLocaleName(loc)) return NameForm::Invalid;
        return NameForm::Direct;
    }
    std::size_t twin = w.find("__");
    if (twin == std::string_view::npos) return NameForm::Plain;
    // abc__x : x is a name (itself possibly a locative).
    std::string_view base = w.substr(0, twin), rest = w.substr(twin + 2);
    if (base.empty() || base.back() == '_' || rest.empty() || nameForm(rest) == NameForm::Invalid)
        return NameForm::Invalid;
    return NameForm::Indirect;
}

bool isLocaleName(std::string_view s)
{
    if (s.empty()) return false;
    if (isDigit(s[0])) {
        if (s.size() > 1 && s[0] == '0') return false;
        if (s.size() > 18) return false;
        for (char c : s)
            if (!isDigit(c)) return false;
        return true;
    }
    if (!isAlpha(s[0])) return false;
    for (char c : s)
        if (!isAlpha(c) && !isDigit(c)) return false;
    return true;
}


std::vector<std::string> splitWords(std::string_view s)
{
    std::vector<std::string> words;
    std::size_t i = 0, n = s.size();
    while (i < n) {
        char c = s[i];
        if (isSpace(c)) { ++i; continue; }
        std::size_t start = i;
        if (c == '{' && i + 1 < n && s[i + 1] == '{') {
            // A direct definition {{ ... }} is one word, nested ones included.
            i += 2;
            int depth = 1;
            while (depth > 0) {
                if (i >= n) fail(ErrorCode::Control);
                if (s[i] == '\'') {
                    std::size_t close = s.find('\'', i + 1);
                    if (close == std::string_view::npos) fail(ErrorCode::OpenQuote);
                    i = close + 1;
                } else if (s.substr(i, 2) == "{{") {
                    ++depth;
                    i += 2;
                } else if (s.substr(i, 2) == "}}") {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
        } else if (c == '\'') {
            ++i;
            for (;;) {
                if (i >= n) fail(ErrorCode::OpenQuote);
                if (s[i] == '\'') {
                    if (i + 1 < n && s[i + 1] == '\'') { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
        } else if (startsNumber(c)) {
            // A list of numbers is one word: runs of number characters
            // separated by blanks, each run starting like a number.
            for (;;) {
                while (i < n && (isNameChar(s[i]) || s[i] == '.')) ++i;
                std::size_t j = i;
                while (j < n && isSpace(s[j])) ++j;
                if (j < n && j > i && startsNumber(s[j])) {
                    // A run with a trailing : is a verb such as 0: of its own.
                    std::size_t k = j;
                    while (k < n && (isNameChar(s[k]) || s[k] == '.')) ++k;
                    if (k < n && s[k] == ':') break;
                    i = k;   // the run from j is scanned already
                    continue;
                }
                break;
            }
            // A trailing inflection makes it a primitive such as _1: or 0:.
            while (i < n && s[i] == ':') ++i;
        } else if (isAlpha(c)) {
            while (i < n && isNameChar(s[i])) ++i;
            if (i < n && isInflection(s[i])) {
                std::string_view w = s.substr(start, i - start);
                while (i < n && isInflection(s[i])) ++i;
                if (w == "NB" && s[start + 2] == '.') break;   // a comment ends the sentence
            }
        } else {
            ++i;
            while (i < n && isInflection(s[i])) ++i;
        }
        words.emplace_back(s.substr(start, i - start));
    }
    return words;
}

namespace {

// A double that is a whole number within the 64-bit integers.
bool wholeInRange(double d, std::int64_t& i)
{
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || d != std::floor(d)) return false;
    i = std::int64_t(d);
    return true;
}

// One real number: [_] digits [. digits] [e [_] digits], or _ and __ for
// the infinities. Integral when written without a point and its value is
// whole (1e6 and 10e_1 are integers, 1.0 and 1.5e1 are not); without an
// exponent too it is read exactly into i.
bool parseReal(std::string_view w, double& d, bool& integral, std::int64_t& i)
{
    integral = false;
    if (w == "_") { d = INFINITY; return true; }
    if (w == "__") { d = -INFINITY; return true; }
    if (w == "_.") { d = NAN; return true; }
    std::string t;
    std::size_t k = 0;
    if (k < w.size() && w[k] == '_') { t += '-'; ++k; }
    std::size_t digits = 0;
    while (k < w.size() && isDigit(w[k])) { t += w[k++]; ++digits; }
    bool point = k < w.size() && w[k] == '.';
    if (point) {
        t += w[k++];
        while (k < w.size() && isDigit(w[k])) { t += w[k++]; ++digits; }
    }
    if (digits == 0) return false;
    bool exponent = k < w.size() && (w[k] == 'e' || w[k] == 'E');
    bool lowerE = exponent && w[k] == 'e';
    if (exponent) {
        t += 'e';
        ++k;
        if (k < w.size() && w[k] == '_') { t += '-'; ++k; }
        std::size_t expDigits = 0;
        while (k < w.size() && isDigit(w[k])) { t += w[k++]; ++expDigits; }
        if (expDigits == 0) return false;
    }
    if (k != w.size()) return false;
    d = std::strtod(t.c_str(), nullptr);
    if (!point && !exponent) {
        errno = 0;
        long long v = std::strtoll(t.c_str(), nullptr, 10);
        if (errno == 0) {
            integral = true;
            i = v;
        }
    } else if (!point && lowerE) {
        integral = wholeInRange(d, i);
    }
    return true;
}

// A number as J writes it: a real, or a j (complex), p (times a power of
// pi), x (times a power of e) or b (base) form built from reals.
enum class NumberKind { Integer, Real, Complex };
struct Number {
    NumberKind kind = NumberKind::Integer;
    std::int64_t i = 0;
    Complex z;
    bool plain = true;   // written as 0 or 1 exactly: a boolean
};

// The cosine and sine of an angle in degrees, exact at multiples of 90.
Complex unitAtDegrees(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360;
    if (d == 0) return {1, 0};
    if (d == 90) return {0, 1};
    if (d == 180) return {-1, 0};
    if (d == 270) return {0, -1};
    double r = degrees * std::numbers::pi / 180;
    return {std::cos(r), std::sin(r)};
}

// A real, or a complex number as real and imaginary parts (1j2) or as
// magnitude and angle in degrees (1ad90) or radians (2ar1); a j, ad or ar
// form is complex even when its imaginary part is 0.
bool parseComplex(std::string_view w, Number& out)
{
    bool whole, wholeB;
    std::int64_t iv = 0;
    double a, b;
    std::size_t k = w.find('j');
    if (k != std::string_view::npos) {
        if (!parseReal(w.substr(0, k), a, whole, iv) || !parseReal(w.substr(k + 1), b, wholeB, iv)) return false;
        out = {NumberKind::Complex, 0, Complex(a, b)};
        return true;
    }
    k = w.find('a');
    if (k != std::string_view::npos) {
        if (k + 1 >= w.size() || (w[k + 1] != 'd' && w[k + 1] != 'r')) return false;
        if (!parseReal(w.substr(0, k), a, whole, iv) || !parseReal(w.substr(k + 2), b, wholeB, iv)) return false;
        if (a < 0) return false;
        Complex unit = w[k + 1] == 'd' ? unitAtDegrees(b) : Complex(std::cos(b), std::sin(b));
        out = {NumberKind::Complex, 0, a == 0 ? Complex(0) : a * unit};
        return true;
    }
    if (!parseReal(w, a, whole, iv)) return false;
    if (whole) out = {NumberKind::Integer, iv, {}};
    else out = {NumberKind::Real, 0, a};
    out.z = Complex(whole ? double(iv) : a);
    return true;
}

bool parseNumber(std::string_view w, Number& out)
{
    // Fast path: digits alone, perhaps after _, few enough that they fit.
    if (w.size() <= 18) {
        const std::size_t first = !w.empty() && w[0] == '_' ? 1 : 0;
        std::int64_t v = 0;
        std::size_t k = first;
        while (k < w.size() && isDigit(w[k])) v = v * 10 + (w[k++] - '0');
        if (k == w.size() && k > first) {
            out = {NumberKind::Integer, first ? -v : v, {}};
            return true;
        }
    }
    bool integral;
    std::int64_t iv = 0;
    double a;
    std::size_t k;
    if ((k = w.find('b')) != std::string_view::npos) {
        bool baseWhole;
        std::int64_t base;
        if (!parseReal(w.substr(0, k), a, baseWhole, base)) return false;
        std::string_view ds = w.substr(k + 1);
        bool negative = !ds.empty() && ds[0] == '_';
        if (negative) ds.remove_prefix(1);
        if (ds.empty()) return false;
        double v = 0;
        std::int64_t vi = 0;
        bool exact = baseWhole;
        for (char c : ds) {
            int digit = isDigit(c) ? c - '0' : (c >= 'a' && c <= 'z') ? c - 'a' + 10 : -1;
            if (digit < 0) return false;
            v = v * a + digit;
            if (exact && (__builtin_mul_overflow(vi, base, &vi) || __builtin_add_overflow(vi, digit, &vi))) exact = false;
        }
        std::int64_t whole;
        if (exact) out = {NumberKind::Integer, negative ? -vi : vi, {}};
        else if (wholeInRange(negative ? -v : v, whole)) out = {NumberKind::Integer, whole, {}};
        else out = {NumberKind::Real, 0, negative ? -v : v};
        return true;
    }
    if (w.size() > 1 && w.find('x') + 1 == w.size()) return false;
    // p and x (times a power of pi or of e) join two complex parts.
    for (char form : {'p', 'x'}) {
        if ((k = w.find(form)) == std::string_view::npos) continue;
        Number m, e;
        if (!parseComplex(w.substr(0, k), m) || !parseComplex(w.substr(k + 1), e)) return false;
        if (m.kind == NumberKind::Complex || e.kind == NumberKind::Complex) {
            Complex scale = form == 'p' ? std::pow(Complex(std::numbers::pi), e.z) : std::exp(e.z);
            out = {NumberKind::Complex, 0, m.z * scale};
            return true;
        }
        double v = m.z.real() * (form == 'p' ? std::pow(std::numbers::pi, e.z.real()) : std::exp(e.z.real()));
        // Written without points, a whole value is an integer (2p0 is 2).
        std::int64_t whole;
        if (w.find('.') == std::string_view::npos && wholeInRange(v, whole)) out = {NumberKind::Integer, whole, {}};
        else out = {NumberKind::Real, 0, v};
        return true;
    }
    if (w.find('j') != std::string_view::npos || w.find('a') != std::string_view::npos) return parseComplex(w, out);
    // Exact forms (2r3, 123x) are read by parseExactNumbers; r or x elsewhere is ill-formed.
    if (w.find('r') != std::string_view::npos) return false;
    if (!parseReal(w, a, integral, iv)) return false;
    if (integral) out = {NumberKind::Integer, iv, {}};
    else out = {NumberKind::Real, 0, a};
    return true;
}

}  // namespace

namespace {

// Fast path: a list of words of digits alone (perhaps after _), each short
// enough to fit: integers, or booleans when every word is written 0 or 1.
// Null when some word is of another form.
Noun parseDigitWords(std::string_view text)
{
    std::vector<std::int64_t> values;
    values.reserve(text.size() / 2 + 1);
    bool booleans = true;
    const std::size_t n = text.size();
    for (std::size_t i = 0;;) {
        while (i < n && isSpace(text[i])) ++i;
        if (i == n) break;
        const std::size_t start = i;
        const bool negative = text[i] == '_';
        if (negative) ++i;
        const std::size_t digits = i;
        std::int64_t v = 0;
        while (i < n && isDigit(text[i])) {
            if (i - start == 18) return Noun();   // too long to be sure to fit
            v = v * 10 + (text[i++] - '0');
        }
        if (i == digits || (i < n && !isSpace(text[i]))) return Noun();
        booleans = booleans && i - start == 1 && v <= 1;
        values.push_back(negative ? -v : v);
    }
    if (values.empty()) return Noun();
    const std::int64_t count = std::int64_t(values.size());
    Noun out = count == 1 ? makeNoun(booleans ? Type::Boolean : Type::Integer, {})
                          : makeList(booleans ? Type::Boolean : Type::Integer, count);
    if (booleans) {
        for (std::int64_t k = 0; k < count; ++k) out.mut()->data<std::uint8_t>()[k] = std::uint8_t(values[std::size_t(k)]);
    } else {
        std::memcpy(out.mut()->raw(), values.data(), values.size() * sizeof(std::int64_t));
    }
    return out;
}

}  // namespace

Noun parseNumbers(std::string_view word)
{
    if (Noun digits = parseDigitWords(word)) return digits;
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < word.size()) {
        while (i < word.size() && isSpace(word[i])) ++i;
        std::size_t start = i;
        while (i < word.size() && !isSpace(word[i])) ++i;
        if (i == start) break;
        words.push_back(word.substr(start, i - start));
    }
    if (std::any_of(words.begin(), words.end(), isExactNumberForm)) return parseExactNumbers(words);
    std::vector<Number> numbers;
    for (std::string_view w : words) {
        Number n;
        if (!parseNumber(w, n)) fail(ErrorCode::IllFormedNumber);
        n.plain = w == "0" || w == "1";
        numbers.push_back(n);
    }
    // The list takes the least type that holds every number.
    Type t = Type::Boolean;
    for (const Number& n : numbers) {
        if (n.kind == NumberKind::Complex) t = Type::Complex;
        else if (n.kind == NumberKind::Real) t = std::max(t, Type::Floating);
        else if ((n.i != 0 && n.i != 1) || !n.plain) t = std::max(t, Type::Integer);
    }
    Noun out = numbers.size() == 1 ? makeNoun(t, {}) : makeList(t, std::int64_t(numbers.size()));
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const Number& n = numbers[k];
        double real = n.kind == NumberKind::Integer ? double(n.i) : n.z.real();
        switch (t) {
        case Type::Boolean: out.mut()->data<std::uint8_t>()[k] = std::uint8_t(n.i); break;
        case Type::Integer: out.mut()->data<std::int64_t>()[k] = n.i; break;
        case Type::Floating: out.mut()->data<double>()[k] = real; break;
        default: out.mut()->data<Complex>()[k] = n.kind == NumberKind::Complex ? n.z : Complex(real); break;
        }
    }
    return out;
}

bool isControlWord(std::string_view w)
{
    static const char* const kWords[] = {"if.", "do.", "else.", "elseif.", "end.", "while.", "whilst.",
                                         "for.", "select.", "case.", "fcase.", "try.", "catch.", "throw.",
                                         "catcht.", "catchd.", "return.", "break.", "continue.", "assert."};
    for (const char* k : kWords)
        if (w == k) return true;
    if (w.size() > 5 && w.substr(0, 4) == "for_" && w.back() == '.' && isName(w.substr(4, w.size() - 5)))
        return true;
    return false;
}

void checkCharacters(std::string_view s)
{
    int depth = 0;
    for (std::size_t i = 0, n = s.size(); i < n;) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\'') {
            std::size_t close = s.find('\'', i + 1);
            if (close == std::string_view::npos) return;   // open quote, reported by word formation
            i = close + 1;
        } else if (s.substr(i, 2) == "{{") {
            ++depth;
            i += 2;
        } else if (depth && s.substr(i, 2) == "}}") {
            --depth;
            i += 2;
        } else if (depth == 0 && s.substr(i, 3) == "NB." && (i == 0 || !isNameChar(s[i - 1])) &&
                   !(i + 3 < n && isInflection(s[i + 3]))) {
            return;
        } else {
            // A direct definition's body is checked line by line when it is compiled.
            if (depth == 0 && ((c < 32 && c != '\t') || c >= 127)) fail(ErrorCode::Spelling);
            ++i;
        }
    }
}

std::vector<Token> tokenize(std::string_view sentence)
{
    checkCharacters(sentence);
    std::vector<Token> tokens;
    for (std::string& w : splitWords(sentence)) {
        Token t;
        if (w.size() >= 4 && w.compare(0, 2, "{{") == 0) {
            t.value = directDefinition(std::string_view(w).substr(2, w.size() - 4));
        } else if (w[0] == '\'') {
            std::string s;
            for (std::size_t i = 1; i + 1 < w.size(); ++i) {
                s += w[i];
                if (w[i] == '\'') ++i;
            }
            t.value = s.size() == 1 ? atomC(s[0]) : text(s);
        } else if (startsNumber(w[0]) && w.back() != ':') {
            t.value = parseNumbers(w);
        } else if (w == "=.") {
            t.tag = Token::Tag::AssignLocal;
        } else if (w == "=:") {
            t.tag = Token::Tag::AssignGlobal;
        } else if (w == "(") {
            t.tag = Token::Tag::LParen;
        } else if (w == ")") {
            t.tag = Token::Tag::RParen;
        } else if (NameForm form = nameForm(w); form != NameForm::Invalid) {
            t.tag = Token::Tag::Name;
            t.form = form;
        } else if (std::all_of(w.begin(), w.end(), isNameChar) && isAlpha(w[0])) {
            fail(ErrorCode::IllFormedName);   // a_ , a__b_ : underscores no locative takes
        } else if (isControlWord(w)) {
            t.tag = Token::Tag::Control;
        } else {
            t.value = primitive(w);
            if (!t.value) fail(ErrorCode::Spelling);
        }
        t.text = std::move(w);
        tokens.push_back(std::move(t));
    }
    return tokens;
}

}  // namespace j
