// Joining verbs: , (ravel, append), ,. (ravel items, stitch) and
// ,: (itemize, laminate).
#include <algorithm>

#include "j/interrupt.h"
#include "j/prim/structural.h"
#include "j/prim/structural_util.h"

namespace j {

namespace {

using I = std::int64_t;

// One argument of a join: its data and the shape it is joined with, which
// may add leading axes of length 1 to the noun's own shape.
struct Part {
    Noun noun;
    Dims shape;
};

Part partOf(const Noun& n) { return {n, Dims(n->shape().begin(), n->shape().end())}; }

// Place one cell of p (shape cs, possibly an atom) into dst of shape ds.
void placeCell(Type t, const char* src, const Dims& cs, bool atom, char* dst, const Dims& ds, const Noun* fill)
{
    I dc = 1;
    for (I d : ds) dc *= d;
    if (atom) {
        replicate(t, dst, src, dc);
        return;
    }
    if (cs == ds) {
        copyElements(t, dst, src, dc);
        return;
    }
    fillWith(t, dst, dc, fill);
    Dims zero(ds.size(), 0);
    copyBlock(t, src, cs.data(), zero.data(), dst, ds.data(), zero.data(), cs.data(), int(ds.size()));
}

// The cells after the first k axes (the frame, the same in both) of x and y
// joined along their first axis. Cells of lower rank gain leading axes of
// length 1, atoms repeat to fill an item, and items are padded with fill
// to a common shape.
Noun joinCells(const Part& x, const Part& y, std::size_t k, const Noun* fill)
{
    std::size_t cx = x.shape.size() - k, cy = y.shape.size() - k;
    std::size_t r = std::max<std::size_t>({cx, cy, 1});
    // The cells' shapes raised to rank r.
    Dims xs(r, 1), ys(r, 1);
    std::copy(x.shape.begin() + I(k), x.shape.end(), xs.end() - I(cx));
    std::copy(y.shape.begin() + I(k), y.shape.end(), ys.end() - I(cy));
    Dims item(r - 1, 0);
    for (std::size_t a = 1; a < r; ++a) {
        if (cx) item[a - 1] = std::max(item[a - 1], xs[a]);
        if (cy) item[a - 1] = std::max(item[a - 1], ys[a]);
    }
    Dims xcell{xs[0]}, ycell{ys[0]};
    xcell.insert(xcell.end(), item.begin(), item.end());
    ycell.insert(ycell.end(), item.begin(), item.end());
    bool pad = (cx && xs != xcell) || (cy && ys != ycell);
    Type t = joinType(x.noun, y.noun);
    if (pad) t = typeWithFill(t, fill, x.noun->count() == 0 && y.noun->count() == 0);
    Noun a = converted(x.noun, t), b = converted(y.noun, t);

    Dims shape(x.shape.begin(), x.shape.begin() + I(k));
    I frameCount = 1;
    for (I d : shape) frameCount *= d;
    shape.push_back(xs[0] + ys[0]);
    shape.insert(shape.end(), item.begin(), item.end());
    Noun out = makeNoun(t, shape);
    if (out->count() == 0) return out;
    checkInterrupt();
    I xc = 1, yc = 1, xsrc = 1, ysrc = 1;
    for (I d : xcell) xc *= d;
    for (I d : ycell) yc *= d;
    for (I d : xs) xsrc *= d;
    for (I d : ys) ysrc *= d;
    if (!cx) xsrc = 1;
    if (!cy) ysrc = 1;
    char* d = static_cast<char*>(out.mut()->raw());
    std::size_t esz = elementSize(t);
    for (I f = 0; f < frameCount; ++f) {
        if ((f & 0xFFF) == 0xFFF) checkInterrupt();
        placeCell(t, elementPtr(a->raw(), t, f * xsrc), xs, cx == 0, d, xcell, fill);
        d += std::size_t(xc) * esz;
        placeCell(t, elementPtr(b->raw(), t, f * ysrc), ys, cy == 0, d, ycell, fill);
        d += std::size_t(yc) * esz;
    }
    return out;
}

// An atom repeated to the given shape.
Noun spread(const Noun& atom, const Dims& shape)
{
    Noun r = makeNoun(atom->type(), shape);
    replicate(atom->type(), r.mut()->raw(), atom->raw(), r->count());
    return r;
}

}  // namespace

// , y — ravel: the atoms of y as a list
Noun ravel(const Verb&, const Noun& y)
{
    if (y->rank() == 1) return y;
    I n = y->count();
    return reshaped(y, ShapeView(&n, 1));
}

// x , y — append: the items of x followed by the items of y
Noun append(const Verb& self, const Noun& x, const Noun& y)
{
    // Fast path: atoms and lists of one type make a list.
    if (x->rank() <= 1 && y->rank() <= 1 && x->type() == y->type()) {
        const Type t = x->type();
        const I nx = x->count(), ny = y->count();
        Noun r = makeList(t, nx + ny);
        copyElements(t, r.mut()->raw(), x->raw(), nx);
        copyElements(t, elementPtr(r.mut()->raw(), t, nx), y->raw(), ny);
        return r;
    }
    return joinCells(partOf(x), partOf(y), 0, fitFill(self));
}

// ,. y — ravel items: each item of y as a list
Noun ravelItems(const Verb&, const Noun& y)
{
    I shape[2] = {y->items(), itemAtoms(y)};
    return reshaped(y, ShapeView(shape, 2));
}

bool appendInPlace(Noun& x, const Noun& y)
{
    const int rx = x->rank(), ry = y->rank();
    const Type t = x->type(), ty = y->type();
    if (rx == 0 || ry > rx) return false;
    if (ty != t && (!isNumeric(t) || !isNumeric(ty) || isExact(t) || isExact(ty) || joinType(x, y) != t))
        return false;
    // y is an atom (repeated to one item), one item, or items of x's shape.
    I more = 1;
    ShapeView xs = x->shape(), ys = y->shape();
    if (ry == rx) {
        if (!std::equal(xs.begin() + 1, xs.end(), ys.begin() + 1, ys.end())) return false;
        more = ys[0];
    } else if (ry > 0) {
        if (ry != rx - 1 || !std::equal(xs.begin() + 1, xs.end(), ys.begin(), ys.end())) return false;
    }
    Noun b = converted(y, t);
    const I before = x->count();
    growItems(x, more);
    Array* a = x.mut();
    char* dst = elementPtr(a->raw(), t, before);
    if (ry == 0) replicate(t, dst, b->raw(), a->count() - before);
    else copyElements(t, dst, b->raw(), a->count() - before);
    return true;
}

// x ,. y — stitch: item i of x joined with item i of y (an atom joins
// every item)
Noun stitch(const Verb& self, const Noun& x, const Noun& y)
{
    const Noun* fill = fitFill(self);
    // Fast path: lists and tables of one type with as many items: each row
    // of the result is x's row (or atom) followed by y's.
    if (x->type() == y->type() && x->rank() >= 1 && x->rank() <= 2 && y->rank() >= 1 && y->rank() <= 2 &&
        x->items() == y->items()) {
        const Type t = x->type();
        const I n = x->items(), cx = itemAtoms(x), cy = itemAtoms(y);
        Noun r = makeNoun(t, {n, cx + cy});
        if (r->count() == 0) return r;
        checkInterrupt();
        const std::size_t esz = elementSize(t);
        char* d = static_cast<char*>(r.mut()->raw());
        const char* a = static_cast<const char*>(x->raw());
        const char* b = static_cast<const char*>(y->raw());
        if (!holdsNouns(t) && esz == 8 && cx == 1 && cy == 1) {
            auto* out = reinterpret_cast<std::uint64_t*>(d);
            const auto* p = reinterpret_cast<const std::uint64_t*>(a);
            const auto* q = reinterpret_cast<const std::uint64_t*>(b);
            for (I i = 0; i < n; ++i) {
                out[2 * i] = p[i];
                out[2 * i + 1] = q[i];
            }
            return r;
        }
        for (I i = 0; i < n; ++i) {
            copyElements(t, d, a + std::size_t(i * cx) * esz, cx);
            d += std::size_t(cx) * esz;
            copyElements(t, d, b + std::size_t(i * cy) * esz, cy);
            d += std::size_t(cy) * esz;
        }
        return r;
    }
    if (x->rank() == 0 && y->rank() == 0) return joinCells(partOf(x), partOf(y), 0, fill);
    Noun a = x->rank() ? x : spread(x, {y->dim(0)});
    Noun b = y->rank() ? y : spread(y, {x->dim(0)});
    if (a->dim(0) != b->dim(0)) fail(ErrorCode::Length);
    return joinCells(partOf(a), partOf(b), 1, fill);
}

// ,: y — itemize: y as the one item of a new array
Noun itemize(const Verb&, const Noun& y)
{
    Dims shape(y->shape().begin(), y->shape().end());
    shape.insert(shape.begin(), 1);
    return reshaped(y, shape);
}

// x ,: y — laminate: x and y as the two items of a new array (an atom
// takes the other's shape first; two atoms are one-element lists)
Noun laminate(const Verb& self, const Noun& x, const Noun& y)
{
    if (x->rank() == 0 && y->rank() == 0) return laminate(self, reshaped(x, {1}), reshaped(y, {1}));
    Part a = partOf(x->rank() == 0 && y->rank() ? spread(x, Dims(y->shape().begin(), y->shape().end())) : x);
    Part b = partOf(y->rank() == 0 && x->rank() ? spread(y, Dims(x->shape().begin(), x->shape().end())) : y);
    a.shape.insert(a.shape.begin(), 1);
    b.shape.insert(b.shape.begin(), 1);
    return joinCells(a, b, 0, fitFill(self));
}

}  // namespace j
