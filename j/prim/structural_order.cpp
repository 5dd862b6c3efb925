// Verbs that reorder: |. (reverse, rotate, shift) and |: (transpose).
#include <algorithm>

#include "j/interrupt.h"
#include "j/prim/structural.h"
#include "j/prim/structural_util.h"

namespace j {

namespace {

using I = std::int64_t;

template <class T>
void reverseAtoms(const T* s, T* d, I n)
{
    for (I i = 0; i < n; ++i) d[i] = s[n - 1 - i];
}

}  // namespace

// |. y — reverse: the items of y in reverse order
Noun rotate(const Verb& self, const Noun& x, const Noun& y);

Noun reverse(const Verb& self, const Noun& y)
{
    // |.!.f y — shift: the items one place on, f coming in at the front.
    if (fitFill(self)) return rotate(self, atomI(-1), y);
    if (y->rank() == 0) return y;
    Type t = y->type();
    Noun r = makeNoun(t, y->shape());
    I n = y->dim(0), c = itemAtoms(y);
    if (r->count() == 0) return r;
    checkInterrupt();
    if (c == 1 && !holdsNouns(t)) {
        switch (elementSize(t)) {
        case 1: reverseAtoms(y->data<std::uint8_t>(), r.mut()->data<std::uint8_t>(), n); return r;
        case 2: reverseAtoms(y->data<std::uint16_t>(), r.mut()->data<std::uint16_t>(), n); return r;
        case 4: reverseAtoms(y->data<std::uint32_t>(), r.mut()->data<std::uint32_t>(), n); return r;
        case 8: reverseAtoms(y->data<I>(), r.mut()->data<I>(), n); return r;
        case 16: reverseAtoms(y->data<Complex>(), r.mut()->data<Complex>(), n); return r;
        default: break;
        }
    }
    for (I i = 0; i < n; ++i)
        copyElements(t, elementPtr(r.mut()->raw(), t, i * c), elementPtr(y->raw(), t, (n - 1 - i) * c), c);
    return r;
}

namespace {

// y rotated (or, with a fill, shifted) by s positions along axis a.
Noun rotateAxis(const Noun& y, std::size_t a, I s, const Noun* fill)
{
    Type t = y->type();
    I outer = 1, inner = 1, n = y->dim(int(a));
    for (std::size_t i = 0; i < a; ++i) outer *= y->dim(int(i));
    for (int i = int(a) + 1; i < y->rank(); ++i) inner *= y->dim(i);
    Noun r = makeNoun(t, y->shape());
    if (r->count() == 0) return r;
    checkInterrupt();
    const void* src = y->raw();
    void* dst = r.mut()->raw();
    for (I o = 0; o < outer; ++o) {
        I base = o * n * inner;
        if (!fill) {
            I k = ((s % n) + n) % n;
            copyElements(t, elementPtr(dst, t, base), elementPtr(src, t, base + k * inner), (n - k) * inner);
            copyElements(t, elementPtr(dst, t, base + (n - k) * inner), elementPtr(src, t, base), k * inner);
        } else if (s >= 0) {
            I k = std::min(s, n);
            copyElements(t, elementPtr(dst, t, base), elementPtr(src, t, base + k * inner), (n - k) * inner);
            fillWith(t, elementPtr(dst, t, base + (n - k) * inner), k * inner, fill);
        } else {
            I k = s == INT64_MIN ? n : std::min(-s, n);
            fillWith(t, elementPtr(dst, t, base), k * inner, fill);
            copyElements(t, elementPtr(dst, t, base + k * inner), elementPtr(src, t, base), (n - k) * inner);
        }
    }
    return r;
}

}  // namespace

// x |. y — rotate: y's axes rotated left by x (|.!.f shifts in fill)
Noun rotate(const Verb& self, const Noun& x, const Noun& y)
{
    Dims k = integerList(x);
    const Noun* fill = fitFill(self);
    if (y->rank() == 0) {
        if (!fill || std::all_of(k.begin(), k.end(), [](I v) { return v == 0; })) return y;
        Noun f = makeNoun(typeWithFill(y->type(), fill, y->count() == 0), {});
        fillWith(f->type(), f.mut()->raw(), 1, fill);
        return f;
    }
    if (I(k.size()) > y->rank()) fail(ErrorCode::Length);
    Noun r = fill ? converted(y, typeWithFill(y->type(), fill, y->count() == 0)) : y;
    for (std::size_t a = 0; a < k.size(); ++a) {
        I n = r->dim(int(a));
        if (k[a] == 0 || n == 0 || (!fill && k[a] % n == 0)) continue;
        r = rotateAxis(r, a, k[a], fill);
    }
    return r;
}

namespace {

// Gather y into a new array of the given shape, the element at each index
// coming from the sum of index times stride in y.
template <class T>
void gather(const T* s, T* d, const Dims& shape, const Dims& stride)
{
    int rank = int(shape.size());
    I lastLen = shape.back(), lastStride = stride.back();
    Dims idx(shape.size(), 0);
    I so = 0, o = 0;
    for (I step = 0;; ++step) {
        if ((step & 0xFFFF) == 0xFFFF) checkInterrupt();
        const T* p = s + so;
        for (I j = 0; j < lastLen; ++j) d[o++] = p[j * lastStride];
        int a = rank - 2;
        for (; a >= 0; --a) {
            std::size_t u = std::size_t(a);
            if (++idx[u] < shape[u]) {
                so += stride[u];
                break;
            }
            so -= (shape[u] - 1) * stride[u];
            idx[u] = 0;
        }
        if (a < 0) break;
    }
}

Noun strided(const Noun& y, const Dims& shape, const Dims& stride)
{
    Type t = y->type();
    Noun r = makeNoun(t, shape);
    if (r->count() == 0) return r;
    checkInterrupt();
    if (shape.empty()) {
        copyElements(t, r.mut()->raw(), y->raw(), 1);
        return r;
    }
    switch (t) {
    case Type::Boxed:
    case Type::Extended:
    case Type::Rational: gather(y->data<Noun>(), r.mut()->data<Noun>(), shape, stride); break;
    case Type::Complex: gather(y->data<Complex>(), r.mut()->data<Complex>(), shape, stride); break;
    case Type::Integer:
    case Type::Floating: gather(y->data<I>(), r.mut()->data<I>(), shape, stride); break;
    case Type::Literal2: gather(y->data<std::uint16_t>(), r.mut()->data<std::uint16_t>(), shape, stride); break;
    case Type::Literal4: gather(y->data<std::uint32_t>(), r.mut()->data<std::uint32_t>(), shape, stride); break;
    default: gather(y->data<std::uint8_t>(), r.mut()->data<std::uint8_t>(), shape, stride); break;
    }
    return r;
}

Dims stridesOf(const Noun& y)
{
    Dims st(std::size_t(y->rank()));
    I s = 1;
    for (int a = y->rank() - 1; a >= 0; --a) {
        st[std::size_t(a)] = s;
        s *= y->dim(a);
    }
    return st;
}

}  // namespace

// |: y — transpose: the axes of y in reverse order
Noun transpose(const Verb&, const Noun& y)
{
    if (y->rank() <= 1) return y;
    Dims st = stridesOf(y), shape(y->shape().rbegin(), y->shape().rend());
    std::reverse(st.begin(), st.end());
    return strided(y, shape, st);
}

// x |: y — the axes named by x moved to the end, in x's order; the axes in
// one box of a boxed x run together into their diagonal.
Noun transposeAxes(const Verb&, const Noun& x, const Noun& y)
{
    int rank = y->rank();
    std::vector<Dims> groups;
    if (x->type() == Type::Boxed) {
        for (I i = 0; i < x->count(); ++i) groups.push_back(integerList(x->data<Noun>()[i]));
    } else {
        for (I a : integerList(x)) groups.push_back({a});
    }
    std::vector<bool> used(std::size_t(rank), false);
    for (Dims& g : groups) {
        for (I& a : g) {
            if (a < 0) a += rank;
            if (a < 0 || a >= rank || used[std::size_t(a)]) fail(ErrorCode::Index);
            used[std::size_t(a)] = true;
        }
    }
    Dims st = stridesOf(y), shape, stride;
    for (int a = 0; a < rank; ++a) {
        if (used[std::size_t(a)]) continue;
        shape.push_back(y->dim(a));
        stride.push_back(st[std::size_t(a)]);
    }
    for (const Dims& g : groups) {
        if (g.empty()) continue;
        I len = INT64_MAX, s = 0;
        for (I a : g) {
            len = std::min(len, y->dim(int(a)));
            s += st[std::size_t(a)];
        }
        shape.push_back(len);
        stride.push_back(s);
    }
    if (shape.size() == std::size_t(rank) && std::is_sorted(stride.rbegin(), stride.rend()) &&
        std::equal(shape.begin(), shape.end(), y->shape().begin()))
        return y;
    return strided(y, shape, stride);
}

}  // namespace j
