#include "j/prim/structural_util.h"

#include <algorithm>

#include "j/interrupt.h"
#include "j/prim/rank.h"

namespace j {

const Noun* fitFill(const Verb& self)
{
    if (self.by != Prim::Fit || !self.v.isNoun()) return nullptr;
    const Noun& f = self.v.noun();
    if (f->count() != 1) fail(f->rank() ? ErrorCode::Rank : ErrorCode::Domain);
    return &f;
}

Type typeWithFill(Type t, const Noun* fill, bool noValues)
{
    if (!fill) return t;
    if (noValues) return (*fill)->type();
    return commonType(t, (*fill)->type());
}

void replicate(Type t, void* dst, const void* src, std::int64_t count)
{
    if (count <= 0) return;
    if (holdsNouns(t)) {
        const Noun& e = *static_cast<const Noun*>(src);
        Noun* d = static_cast<Noun*>(dst);
        for (std::int64_t i = 0; i < count; ++i) d[i] = e;
        return;
    }
    std::size_t esz = elementSize(t);
    char* d = static_cast<char*>(dst);
    if (esz == 1) {
        std::memset(d, *static_cast<const unsigned char*>(src), std::size_t(count));
        return;
    }
    // Doubling copies: log(count) memcpy calls.
    std::memcpy(d, src, esz);
    std::int64_t done = 1;
    while (done < count) {
        std::int64_t n = std::min(done, count - done);
        std::memcpy(d + std::size_t(done) * esz, d, std::size_t(n) * esz);
        done += n;
    }
}

void fillWith(Type t, void* dst, std::int64_t count, const Noun* fill)
{
    if (count <= 0) return;
    if (!fill && t == Type::Boxed) {
        // The fill box a: holds an empty list; every fill element shares it.
        Noun empty = emptyList();
        replicate(t, dst, &empty, count);
        return;
    }
    if (!fill) {
        writeFill(t, dst, count);
        return;
    }
    Noun f = converted(*fill, t);
    replicate(t, dst, f->raw(), count);
}

Dims integerList(const Noun& x)
{
    if (x->rank() > 1) fail(ErrorCode::Rank);
    if (x->count() == 0) return {};
    Noun n = toIntegers(x);
    const std::int64_t* p = n->data<std::int64_t>();
    return Dims(p, p + n->count());
}

void copyBlock(Type t, const void* src, const std::int64_t* srcShape, const std::int64_t* srcStart, void* dst,
               const std::int64_t* dstShape, const std::int64_t* dstStart, const std::int64_t* ext, int rank)
{
    for (int a = 0; a < rank; ++a)
        if (ext[a] <= 0) return;
    Dims sst(static_cast<std::size_t>(rank)), dst_(static_cast<std::size_t>(rank));
    std::int64_t s = 1, d = 1;
    for (int a = rank - 1; a >= 0; --a) {
        sst[std::size_t(a)] = s;
        dst_[std::size_t(a)] = d;
        s *= srcShape[a];
        d *= dstShape[a];
    }
    // Trailing axes copied whole in both arrays form one contiguous run,
    // and so does the partly copied axis just before them.
    int inner = rank;
    std::int64_t run = 1;
    while (inner > 0 && ext[inner - 1] == srcShape[inner - 1] && ext[inner - 1] == dstShape[inner - 1])
        run *= ext[--inner];
    if (inner > 0) run *= ext[--inner];
    std::int64_t so = 0, dof = 0;
    for (int a = 0; a < rank; ++a) {
        so += srcStart[a] * sst[std::size_t(a)];
        dof += dstStart[a] * dst_[std::size_t(a)];
    }
    const char* sp = static_cast<const char*>(src);
    char* dp = static_cast<char*>(dst);
    std::size_t esz = elementSize(t);
    Dims idx(std::size_t(inner), 0);
    for (std::int64_t step = 0;; ++step) {
        if ((step & 0xFFFF) == 0xFFFF) checkInterrupt();
        copyElements(t, dp + std::size_t(dof) * esz, sp + std::size_t(so) * esz, run);
        int a = inner - 1;
        for (; a >= 0; --a) {
            std::size_t u = std::size_t(a);
            if (++idx[u] < ext[a]) {
                so += sst[u];
                dof += dst_[u];
                break;
            }
            so -= (ext[a] - 1) * sst[u];
            dof -= (ext[a] - 1) * dst_[u];
            idx[u] = 0;
        }
        if (a < 0) break;
    }
}

Type joinType(const Noun& x, const Noun& y)
{
    Type tx = x->type(), ty = y->type();
    if (tx == ty) return tx;
    bool ex = x->count() == 0, ey = y->count() == 0;
    if (ex && !ey) return ty;
    if (ey && !ex) return tx;
    if (ex && ey) {
        if (tx == Type::Boxed || ty == Type::Boxed) return Type::Boxed;
        if (!isNumeric(tx)) return ty;
        if (!isNumeric(ty)) return tx;
    }
    return commonType(tx, ty);
}

Noun converted(const Noun& n, Type t)
{
    if (n->type() == t) return n;
    if (n->count() == 0) return makeNoun(t, n->shape());
    return toType(n, t);
}

Dims itemShape(const Noun& y)
{
    if (y->rank() == 0) return {};
    return Dims(y->shape().begin() + 1, y->shape().end());
}

std::int64_t itemAtoms(const Noun& y) { return y->rank() ? cellCount(y, y->rank() - 1) : 1; }

}  // namespace j
