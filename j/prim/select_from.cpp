// From and fetch: { (catalogue, from) and {:: (map, fetch).
#include <algorithm>

#include "j/interrupt.h"
#include "j/prim/rank.h"
#include "j/prim/select.h"
#include "j/prim/select_index.h"
#include "j/session.h"

namespace j {

using I = std::int64_t;

namespace {

Dims stridesOf(ShapeView shape)
{
    Dims st(shape.size());
    I s = 1;
    for (std::size_t a = shape.size(); a-- > 0;) {
        st[a] = s;
        s *= shape[a];
    }
    return st;
}

// Offsets would outgrow memory long before the result could be made.
void checkSelectionSize(const Dims& shape)
{
    if (shapeCount(shape) > (I(1) << 34)) fail(ErrorCode::OutOfMemory);
}

}  // namespace

Selection selectItems(const Noun& indices, ShapeView yShape)
{
    Selection s;
    s.shape.assign(indices->shape().begin(), indices->shape().end());
    I n = yShape.empty() ? 1 : yShape[0];
    for (std::size_t a = 1; a < yShape.size(); ++a) {
        s.shape.push_back(yShape[a]);
        s.run *= yShape[a];
    }
    checkSelectionSize(s.shape);
    if (indices->count() == 0) return s;
    Noun idx = toIntegers(indices);
    const I* p = idx->data<I>();
    s.offsets.resize(std::size_t(idx->count()));
    for (I i = 0; i < idx->count(); ++i) s.offsets[std::size_t(i)] = indexInto(p[i], n) * s.run;
    return s;
}

Selection selectAxes(const Noun& content, ShapeView yShape)
{
    if (content->rank() > 1) fail(ErrorCode::Rank);
    // One selector per leading axis: the indices along it, and whether
    // they are the ones to leave out.
    struct Selector {
        Noun indices;
        bool complement;
    };
    std::vector<Selector> sels;
    if (content->type() == Type::Boxed) {
        for (I i = 0; i < content->count(); ++i) {
            const Noun& e = content->data<Noun>()[i];
            if (e->type() != Type::Boxed) {
                sels.push_back({e, false});
            } else {
                if (e->count() != 1) fail(ErrorCode::Rank);
                sels.push_back({e->data<Noun>()[0], true});
            }
        }
    } else if (content->count()) {
        Noun idx = toIntegers(content);
        for (I i = 0; i < idx->count(); ++i) sels.push_back({atomI(idx->data<I>()[i]), false});
    }
    if (sels.size() > yShape.size()) fail(ErrorCode::Length);

    Selection s;
    Dims stride = stridesOf(yShape);
    std::vector<Dims> chosen(sels.size());
    for (std::size_t a = 0; a < sels.size(); ++a) {
        I n = yShape[a];
        const Noun& ix = sels[a].indices;
        if (ix->type() == Type::Boxed || (ix->count() && !isNumeric(ix->type()))) fail(ErrorCode::Domain);
        Dims list;
        if (ix->count()) {
            Noun v = toIntegers(ix);
            for (I i = 0; i < v->count(); ++i) list.push_back(indexInto(v->data<I>()[i], n));
        }
        if (sels[a].complement) {
            std::vector<bool> out(std::size_t(n), false);
            for (I i : list) out[std::size_t(i)] = true;
            list.clear();
            for (I i = 0; i < n; ++i)
                if (!out[std::size_t(i)]) list.push_back(i);
            s.shape.push_back(I(list.size()));
        } else {
            s.shape.insert(s.shape.end(), ix->shape().begin(), ix->shape().end());
        }
        chosen[a] = std::move(list);
    }
    for (std::size_t a = sels.size(); a < yShape.size(); ++a) {
        s.shape.push_back(yShape[a]);
        s.run *= yShape[a];
    }
    checkSelectionSize(s.shape);
    // Every combination of the chosen indices, the last axis varying fastest.
    s.offsets.assign(1, 0);
    for (std::size_t a = 0; a < sels.size(); ++a) {
        std::vector<I> next;
        next.reserve(s.offsets.size() * chosen[a].size());
        for (I o : s.offsets)
            for (I i : chosen[a]) next.push_back(o + i * stride[a]);
        s.offsets.swap(next);
    }
    return s;
}

Selection selectionOf(const Noun& indexAtom, ShapeView yShape)
{
    if (indexAtom->type() == Type::Boxed) return selectAxes(indexAtom->data<Noun>()[0], yShape);
    return selectItems(indexAtom, yShape);
}

namespace {

template <class T>
void gatherAtoms(const T* s, T* d, const std::vector<I>& offsets)
{
    for (std::size_t k = 0; k < offsets.size(); ++k) d[k] = s[offsets[k]];
}

template <class T>
void fromAtoms(const T* s, T* d, const I* idx, I count, I n)
{
    for (I k = 0; k < count; ++k) {
        I i = idx[k];
        if (i < 0) i += n;
        if (i < 0 || i >= n) fail(ErrorCode::Index);
        d[k] = s[i];
    }
}

}  // namespace

Noun gatherSelection(const Noun& y, const Selection& s)
{
    Type t = y->type();
    Noun r = makeNoun(t, s.shape);
    if (r->count() == 0) return r;
    checkInterrupt();
    if (s.run == 1 && !holdsNouns(t)) {
        switch (elementSize(t)) {
        case 1: gatherAtoms(y->data<std::uint8_t>(), r.mut()->data<std::uint8_t>(), s.offsets); return r;
        case 2: gatherAtoms(y->data<std::uint16_t>(), r.mut()->data<std::uint16_t>(), s.offsets); return r;
        case 4: gatherAtoms(y->data<std::uint32_t>(), r.mut()->data<std::uint32_t>(), s.offsets); return r;
        case 8: gatherAtoms(y->data<I>(), r.mut()->data<I>(), s.offsets); return r;
        case 16: gatherAtoms(y->data<Complex>(), r.mut()->data<Complex>(), s.offsets); return r;
        default: break;
        }
    }
    for (std::size_t k = 0; k < s.offsets.size(); ++k)
        copyElements(t, elementPtr(r.mut()->raw(), t, I(k) * s.run), elementPtr(y->raw(), t, s.offsets[k]), s.run);
    return r;
}

namespace {

// x { y with a numeric x: the items of y at the indices x, in x's shape.
Noun fromItems(const Noun& x, const Noun& y)
{
    Type t = y->type();
    Dims shape(x->shape().begin(), x->shape().end());
    Dims item = itemShape(y);
    shape.insert(shape.end(), item.begin(), item.end());
    Noun r = makeNoun(t, shape);
    if (x->count() == 0) return r;
    Noun idx = toIntegers(x);
    const I* p = idx->data<I>();
    I count = idx->count(), n = y->items(), c = itemAtoms(y);
    if (r->count() == 0) {
        for (I k = 0; k < count; ++k) indexInto(p[k], n);
        return r;
    }
    checkInterrupt();
    if (c == 1 && !holdsNouns(t)) {
        switch (elementSize(t)) {
        case 1: fromAtoms(y->data<std::uint8_t>(), r.mut()->data<std::uint8_t>(), p, count, n); return r;
        case 2: fromAtoms(y->data<std::uint16_t>(), r.mut()->data<std::uint16_t>(), p, count, n); return r;
        case 4: fromAtoms(y->data<std::uint32_t>(), r.mut()->data<std::uint32_t>(), p, count, n); return r;
        case 8: fromAtoms(y->data<I>(), r.mut()->data<I>(), p, count, n); return r;
        case 16: fromAtoms(y->data<Complex>(), r.mut()->data<Complex>(), p, count, n); return r;
        default: break;
        }
    }
    for (I k = 0; k < count; ++k)
        copyElements(t, elementPtr(r.mut()->raw(), t, k * c), elementPtr(y->raw(), t, indexInto(p[k], n) * c), c);
    return r;
}

}  // namespace

// x { y — from: the items of y at the indices x; a boxed index selects
// along several axes. x's atoms each select, so the result has x's frame.
Noun from(const Verb&, const Noun& x, const Noun& y)
{
    if (x->type() != Type::Boxed) {
        if (x->count() && !isNumeric(x->type())) fail(ErrorCode::Domain);
        return fromItems(x, y);
    }
    if (x->rank() == 0) return gatherSelection(y, selectAxes(x->data<Noun>()[0], y->shape()));
    if (x->count() == 0) {
        Dims shape(x->shape().begin(), x->shape().end());
        shape.insert(shape.end(), y->shape().begin(), y->shape().end());
        return makeNoun(y->type(), shape);
    }
    std::vector<Noun> results;
    results.reserve(std::size_t(x->count()));
    for (I i = 0; i < x->count(); ++i) {
        checkInterrupt();
        results.push_back(gatherSelection(y, selectAxes(x->data<Noun>()[i], y->shape())));
    }
    return assemble(x->shape(), results);
}

// { y — catalogue: every combination of one atom from each opened item of y
Noun catalogue(const Verb&, const Noun& y)
{
    std::vector<Noun> parts;
    if (y->type() == Type::Boxed) {
        for (I i = 0; i < y->count(); ++i) parts.push_back(y->data<Noun>()[i]);
    } else {
        for (I i = 0; i < y->count(); ++i) parts.push_back(cellAt(y, 0, i));
    }
    Dims shape;
    Type t = Type::Boolean;
    bool typed = false;
    for (const Noun& p : parts) {
        shape.insert(shape.end(), p->shape().begin(), p->shape().end());
        if (p->count() == 0) continue;
        t = typed ? commonType(t, p->type()) : p->type();
        typed = true;
    }
    Noun r = makeNoun(Type::Boxed, shape);
    if (r->count() == 0) return r;
    for (Noun& p : parts) p = converted(p, t);
    std::size_t n = parts.size();
    Dims idx(n, 0);
    Noun* out = r.mut()->data<Noun>();
    for (I k = 0; k < r->count(); ++k) {
        if ((k & 0xFFF) == 0xFFF) checkInterrupt();
        Noun list = makeList(t, I(n));
        for (std::size_t p = 0; p < n; ++p)
            copyElements(t, elementPtr(list.mut()->raw(), t, I(p)), elementPtr(parts[p]->raw(), t, idx[p]), 1);
        out[k] = std::move(list);
        for (std::size_t p = n; p-- > 0;) {
            if (++idx[p] < parts[p]->count()) break;
            idx[p] = 0;
        }
    }
    return r;
}

// x {:: y — fetch: follow the path x into y's boxes, opening what each
// step selects
Noun fetch(const Verb& self, const Noun& x, const Noun& y)
{
    std::vector<Noun> path;
    if (x->type() == Type::Boxed) path.assign(x->data<Noun>(), x->data<Noun>() + x->count());
    else path.push_back(x);
    Noun cur = y;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Each step is the index of one cell, (<step) { y; an atom step into
        // an atom selects it as step { y.
        Noun sel = from(self, cur->rank() || path[i]->rank() ? box(path[i]) : path[i], cur);
        bool one = sel->type() == Type::Boxed && sel->rank() == 0;
        if (i + 1 == path.size()) return one ? sel->data<Noun>()[0] : sel;
        if (sel->rank() != 0) fail(ErrorCode::Rank);
        cur = one ? sel->data<Noun>()[0] : sel;
    }
    return cur;
}

namespace {

// The path to every leaf of y, each path a list of boxed indices.
Noun mapPaths(const Noun& y, const std::vector<Noun>& prefix)
{
    // Deeply nested boxes must not exhaust the C++ stack.
    if (Session* s = Session::active()) s->checkStack();
    Noun r = makeNoun(Type::Boxed, y->shape());
    Dims shape(y->shape().begin(), y->shape().end());
    Dims idx(shape.size(), 0);
    std::vector<Noun> path = prefix;
    path.emplace_back();
    for (I k = 0; k < y->count(); ++k) {
        checkInterrupt();
        // A list's item by its number, any other cell by its index list
        // (a scalar's is empty).
        if (shape.size() == 1) path.back() = atomI(k);
        else path.back() = intList(idx);
        const Noun& c = y->data<Noun>()[k];
        if (c->type() == Type::Boxed) {
            r.mut()->data<Noun>()[k] = mapPaths(c, path);
        } else {
            Noun list = makeList(Type::Boxed, I(path.size()));
            std::copy(path.begin(), path.end(), list.mut()->data<Noun>());
            r.mut()->data<Noun>()[k] = std::move(list);
        }
        for (std::size_t a = shape.size(); a-- > 0;) {
            if (++idx[a] < shape[a]) break;
            idx[a] = 0;
        }
    }
    return r;
}

}  // namespace

// {:: y — map: y's boxes, each leaf replaced by the path that fetches it
Noun map(const Verb&, const Noun& y)
{
    if (y->type() != Type::Boxed) return makeList(Type::Boolean, 0);
    return mapPaths(y, {});
}

}  // namespace j
