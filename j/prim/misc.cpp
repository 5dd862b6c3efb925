// ": (format) and ". (do, and numbers from text).
#include <cmath>
#include <cstdio>

#include "j/display/display.h"
#include "j/parse/words.h"
#include "j/prim/misc.h"
#include "j/prim/rank.h"
#include "j/prim/table.h"
#include "j/session.h"

namespace j {

namespace {

// A character array from lines of equal or shorter length: rows padded
// with blanks to the longest, in the given frame of rows.
Noun characterTable(const Lines& rows, std::vector<std::int64_t> frame)
{
    std::int64_t width = 0;
    for (const std::string& r : rows) width = std::max(width, std::int64_t(r.size()));
    frame.push_back(width);
    Noun z = makeNoun(Type::Literal, ShapeView(frame.data(), frame.size()));
    char* p = z.mut()->data<char>();
    for (const std::string& r : rows) {
        std::memcpy(p, r.data(), r.size());
        std::memset(p + r.size(), ' ', std::size_t(width) - r.size());
        p += width;
    }
    return z;
}

}  // namespace

// ": y — the display of y as characters: a list for an atom or list, an
// array of rows in y's frame for a numeric array, a table for boxes.
Noun defaultFormat(const Verb&, const Noun& y)
{
    if (y->type() == Type::Literal) return y;
    Lines lines = formatNoun(y, Session::current().settings);
    if (y->type() == Type::Boxed) return characterTable(lines, {std::int64_t(lines.size())});
    if (y->rank() <= 1) return text(lines.empty() ? std::string() : lines[0]);
    // The blank lines between planes are not rows of the result.
    std::vector<std::int64_t> frame(y->shape().begin(), y->shape().end() - 1);
    Lines rows;
    rows.reserve(lines.size());
    for (std::string& l : lines)
        if (!l.empty()) rows.push_back(std::move(l));
    if (std::int64_t(rows.size()) != shapeCount(ShapeView(frame.data(), frame.size()))) rows.clear();
    if (rows.empty()) {
        frame.push_back(0);
        return makeNoun(Type::Literal, ShapeView(frame.data(), frame.size()));
    }
    return characterTable(rows, frame);
}

namespace {

// One field of x ": y : width w (0: as wide as needed) and d decimals;
// negative d gives exponent form with -d decimals.
struct Field {
    std::int64_t width = 0;
    std::int64_t decimals = 0;
};

Field fieldOf(const Noun& x, std::int64_t i)
{
    Field f;
    switch (x->type()) {
    case Type::Boolean:
    case Type::Integer: f.width = intAt(x, i); break;
    case Type::Floating: {
        // The older w.d spelling: 8.2 is width 8 with 2 decimals.
        double v = x->data<double>()[i];
        f.width = std::int64_t(v);
        double frac = v - double(f.width);
        f.decimals = std::llround(frac * 10);
        if (std::fabs(frac * 10 - double(f.decimals)) > 1e-6) f.decimals = std::llround(frac * 100);
        break;
    }
    case Type::Complex: {
        Complex z = x->data<Complex>()[i];
        double w, d;
        if (!tolerantWhole(z.real(), w) || !tolerantWhole(z.imag(), d)) fail(ErrorCode::Domain);
        f.width = std::int64_t(w);
        f.decimals = std::int64_t(d);
        break;
    }
    default: fail(ErrorCode::Domain);
    }
    if (f.width < 0 || f.width > 1000 || f.decimals > 100 || f.decimals < -100) fail(ErrorCode::Domain);
    return f;
}

std::string jSpelling(const char* c)
{
    std::string s;
    for (const char* p = c; *p; ++p) {
        if (*p == '-') s += '_';
        else if (*p == '+') continue;
        else s += *p;
    }
    return s;
}

// One number at a field's decimals: fixed, or exponent form as 1.234e3.
std::string formatFixed(double v, std::int64_t decimals)
{
    if (std::isnan(v)) return "_.";
    if (std::isinf(v)) return v > 0 ? "_" : "__";
    char buf[512];
    if (decimals >= 0) {
        std::snprintf(buf, sizeof buf, "%.*f", int(decimals), v);
        return jSpelling(buf);
    }
    std::snprintf(buf, sizeof buf, "%.*e", int(-decimals), v);
    // C writes e+03; J writes e3 and e_3.
    std::string s = jSpelling(buf);
    std::size_t e = s.find('e');
    std::size_t digits = e + 1 + (s[e + 1] == '_');
    while (digits + 1 < s.size() && s[digits] == '0') s.erase(digits, 1);
    return s;
}

}  // namespace

// x ": y — numbers of y in fields of x, one field per column or one for all.
Noun formatWith(const Verb&, const Noun& x, const Noun& y)
{
    if (!isNumeric(x->type()) || (!isNumeric(y->type()) && y->count() > 0)) fail(ErrorCode::Domain);
    if (x->rank() > 1) fail(ErrorCode::Rank);
    std::int64_t cols = y->rank() ? y->dim(y->rank() - 1) : 1;
    if (x->count() != 1 && x->count() != cols) fail(ErrorCode::Length);
    std::vector<Field> fields;
    for (std::int64_t c = 0; c < cols; ++c) fields.push_back(fieldOf(x, x->count() == 1 ? 0 : c));
    std::int64_t count = y->count();
    std::vector<std::string> atoms(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const Field& f = fields[std::size_t(i % cols)];
        bool whole = y->type() <= Type::Integer;
        if (y->type() == Type::Complex && y->data<Complex>()[i].imag() != 0) fail(ErrorCode::Domain);
        atoms[std::size_t(i)] = whole && f.decimals == 0 ? formatInt(intAt(y, i)) : formatFixed(floatAt(y, i), f.decimals);
    }
    // A field of width 0 is as wide as its column needs, after a blank
    // when it is not the first.
    std::vector<std::int64_t> width(static_cast<std::size_t>(cols));
    for (std::int64_t c = 0; c < cols; ++c) {
        std::int64_t w = fields[std::size_t(c)].width;
        if (w == 0) {
            for (std::int64_t i = c; i < count; i += cols) w = std::max(w, std::int64_t(atoms[std::size_t(i)].size()));
            if (c > 0) ++w;
        }
        width[std::size_t(c)] = w;
    }
    std::int64_t rowWidth = 0;
    for (std::int64_t w : width) rowWidth += w;
    std::vector<std::int64_t> shape(y->shape().begin(), y->shape().end());
    if (shape.empty()) shape.push_back(rowWidth);
    else shape.back() = rowWidth;
    Noun z = makeNoun(Type::Literal, ShapeView(shape.data(), shape.size()));
    char* p = z.mut()->data<char>();
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string& a = atoms[std::size_t(i)];
        std::int64_t w = width[std::size_t(i % cols)];
        if (std::int64_t(a.size()) > w) {
            std::memset(p, '*', std::size_t(w));   // too narrow a field shows stars
        } else {
            std::memset(p, ' ', std::size_t(w) - a.size());
            std::memcpy(p + (w - std::int64_t(a.size())), a.data(), a.size());
        }
        p += w;
    }
    return z;
}

// ". y — run the sentence y; a sentence that gives no noun (empty, or a
// verb, adverb or conjunction) gives an empty list.
Noun doSentence(const Verb&, const Noun& y)
{
    if (y->type() != Type::Literal && y->count() > 0) fail(ErrorCode::Domain);
    std::string_view sentence(y->type() == Type::Literal ? y->data<char>() : "", std::size_t(y->count()));
    Value v = Session::current().evaluate(sentence);
    if (!v.isNoun()) return emptyList();
    return v.noun();
}

// x ". y — the numbers written in y (- allowed for _), x for each word
// that is not a number.
Noun numbersFrom(const Verb&, const Noun& x, const Noun& y)
{
    if (x->rank() > 0) fail(ErrorCode::Rank);
    if (!isNumeric(x->type())) fail(ErrorCode::Domain);
    if (y->type() != Type::Literal && y->count() > 0) fail(ErrorCode::Domain);
    std::string_view all(y->type() == Type::Literal ? y->data<char>() : "", std::size_t(y->count()));
    std::vector<Noun> values;
    Type t = x->type();
    std::size_t i = 0;
    while (i < all.size()) {
        while (i < all.size() && (all[i] == ' ' || all[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < all.size() && all[i] != ' ' && all[i] != '\t') ++i;
        if (i == start) break;
        std::string word(all.substr(start, i - start));
        for (char& c : word)
            if (c == '-') c = '_';
        Noun n;
        try {
            n = parseNumbers(word);
        } catch (const JError&) {
            n = x;
        }
        t = std::max(t, n->type());
        values.push_back(std::move(n));
    }
    Noun z = makeList(t, std::int64_t(values.size()));
    for (std::size_t k = 0; k < values.size(); ++k) {
        Noun v = toType(values[k], t);
        copyElements(t, static_cast<char*>(z.mut()->raw()) + k * elementSize(t), v->raw(), 1);
    }
    return z;
}

}  // namespace j
