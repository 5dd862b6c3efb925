// Boxes: box < y, open > y, raze ; y, link x ; y, words ;: y, level L. y,
// and the nouns a: (the empty box) and a. (the 256 characters).
#include "j/prim/box.h"

#include <algorithm>
#include <cstring>

#include "j/noun/utf8.h"
#include "j/parse/words.h"
#include "j/prim/rank.h"
#include "j/prim/table.h"
#include "j/session.h"

namespace j {

Noun open(const Noun& y)
{
    if (y->type() != Type::Boxed) return y;
    const Noun* b = y->data<Noun>();
    if (y->rank() == 0) return b[0];
    std::int64_t n = y->count();
    if (n == 0) {
        // With no box to open, J opens the fill box a: for the shape.
        std::vector<std::int64_t> shape(y->shape().begin(), y->shape().end());
        shape.push_back(0);
        return makeNoun(Type::Boolean, shape);
    }
    std::vector<Noun> contents(b, b + n);
    return assemble(y->shape(), contents);
}

Noun raze(const Noun& y)
{
    if (y->type() != Type::Boxed) {
        std::int64_t n = y->count();
        return reshaped(y, ShapeView(&n, 1));
    }
    const Noun* b = y->data<Noun>();
    std::int64_t n = y->count();
    if (n == 0) return emptyList();
    int r = 1;
    Type t = b[0]->type();
    bool typed = false;
    for (std::int64_t i = 0; i < n; ++i) {
        r = std::max(r, b[i]->rank());
        if (b[i]->count() == 0) continue;   // empty contents take any type
        t = typed ? commonType(t, b[i]->type()) : b[i]->type();
        typed = true;
    }
    // Each content becomes items of rank r-1: an atom one item (repeated
    // across it), a lower-rank array raised with leading axes of length 1;
    // the items are padded to the longest on each axis.
    std::vector<std::int64_t> shape(static_cast<std::size_t>(r), 0);
    auto raisedDim = [r](const Noun& c, int axis) {
        int off = r - c->rank();
        return axis < off ? std::int64_t(1) : c->dim(axis - off);
    };
    for (std::int64_t i = 0; i < n; ++i) {
        if (b[i]->rank() == 0) {
            ++shape[0];
            continue;
        }
        shape[0] += raisedDim(b[i], 0);
        for (int k = 1; k < r; ++k) shape[std::size_t(k)] = std::max(shape[std::size_t(k)], raisedDim(b[i], k));
    }
    Noun out = makeNoun(t, shape);
    std::int64_t itemAtoms = shapeCount(ShapeView(shape).subspan(1));
    std::size_t esz = elementSize(t);
    char* d = static_cast<char*>(out.mut()->raw());
    std::vector<std::int64_t> cell(shape);
    for (std::int64_t i = 0; i < n; ++i) {
        const Noun& c = b[i];
        if (c->rank() == 0) {
            Noun a = c->type() == t ? c : toType(c, t);
            for (std::int64_t k = 0; k < itemAtoms; ++k) copyElements(t, d + std::size_t(k) * esz, a->raw(), 1);
            d += std::size_t(itemAtoms) * esz;
            continue;
        }
        cell[0] = raisedDim(c, 0);
        placeInto(c, t, cell, d);
        d += std::size_t(cell[0] * itemAtoms) * esz;
    }
    return out;
}

// < y — box
Noun boxVerb(const Verb&, const Noun& y) { return box(y); }

// > y — open: each box's contents in the frame of y, padded with fill to a
// common shape and brought to a common type; an unboxed y is itself.
Noun openVerb(const Verb&, const Noun& y) { return open(y); }

// ; y — raze
Noun razeVerb(const Verb&, const Noun& y) { return raze(y); }

// x ; y — link: x boxed, joined to y boxed unless y is boxed already (an
// empty list of boxes is boxed like any other empty list).
// (The elements of a boxed noun are the boxes' contents.)
Noun link(const Verb&, const Noun& x, const Noun& y)
{
    if (y->type() != Type::Boxed || y->rank() == 0 || y->count() == 0) {
        Noun r = makeList(Type::Boxed, 2);
        r.mut()->data<Noun>()[0] = x;
        r.mut()->data<Noun>()[1] = y->type() == Type::Boxed && y->rank() == 0 ? y->data<Noun>()[0] : y;
        return r;
    }
    std::vector<std::int64_t> shape(y->shape().begin(), y->shape().end());
    ++shape[0];
    Noun r = makeNoun(Type::Boxed, shape);
    std::int64_t c = cellCount(y, y->rank() - 1);
    Noun* d = r.mut()->data<Noun>();
    for (std::int64_t i = 0; i < c; ++i) d[i] = x;
    copyElements(Type::Boxed, d + c, y->raw(), y->count());
    return r;
}

// ;: y — words: the words of a sentence, boxed; a comment is a word too
Noun words(const Verb&, const Noun& sentence)
{
    const Noun y = utf8::asBytes(sentence);
    if (y->type() != Type::Literal && y->count() != 0) fail(ErrorCode::Domain);
    std::string_view s(y->type() == Type::Literal ? y->data<char>() : "", std::size_t(y->count()));
    std::vector<std::string> w = splitWords(s);
    // Word formation stops at NB.; what follows the last word is the comment.
    std::size_t pos = 0;
    for (const std::string& word : w) pos = s.find(word, pos) + word.size();
    std::size_t rest = s.find_first_not_of(" \t\r\n", pos);
    if (rest != std::string_view::npos && s.substr(rest, 3) == "NB.") {
        std::size_t end = s.find_last_not_of(" \t\r\n");
        w.emplace_back(s.substr(rest, end + 1 - rest));
    }
    Noun r = makeList(Type::Boxed, std::int64_t(w.size()));
    for (std::size_t i = 0; i < w.size(); ++i) r.mut()->data<Noun>()[i] = text(w[i]);
    return r;
}

namespace {

// An empty array of boxes has no box to open: level 0, as J counts it.
std::int64_t levelOf(const Noun& y)
{
    if (y->type() != Type::Boxed || y->count() == 0) return 0;
    if (Session* s = Session::active()) s->checkStack();
    std::int64_t deepest = 0;
    const Noun* b = y->data<Noun>();
    for (std::int64_t i = 0, n = y->count(); i < n; ++i) deepest = std::max(deepest, levelOf(b[i]));
    return 1 + deepest;
}

}  // namespace

// L. y — level: the depth of boxing
Noun level(const Verb&, const Noun& y) { return atomI(levelOf(y)); }

Noun alphabet()
{
    Noun a = makeList(Type::Literal, 256);
    for (int i = 0; i < 256; ++i) a.mut()->data<char>()[i] = char(i);
    return a;
}

Noun ace() { return box(emptyList()); }

}  // namespace j
