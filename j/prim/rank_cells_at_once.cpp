// Verbs applied to every cell at once: where a verb's result on each cell
// of y can be computed from y as a whole, that replaces running the verb
// cell by cell. Results are exactly those of the cell-by-cell run.
#include "j/prim/atomic.h"
#include "j/prim/rank.h"

#include "j/interrupt.h"
#include "j/parse/parser.h"

namespace j {

namespace {

using I = std::int64_t;

bool isConstantVerb(Prim id)
{
    return id == Prim::Infinity || id == Prim::NegativeInfinity ||
           (id >= Prim::ConstantMinus9 && id <= Prim::Constant9);
}

// u on each cell of rank r of y (r below y's rank, y with atoms), or null
// where u is not one of these: an atomic verb; # ; < ; a constant verb;
// u/ on rows; a fork f g h (or [: g h, or an atom for f) whose g is atomic
// and whose tines are themselves of these. With g atomic, the cells'
// results of f and h pair up within the frame exactly as they do within
// each cell.
Noun wholeCells(const Verb& u, const Noun& y, int r)
{
    const ShapeView frame = y->shape().first(std::size_t(y->rank() - r));
    // A verb given by name: the verb the name has now, when the name is
    // applied to each cell whole.
    if (u.form == Verb::Form::Named) {
        if (effectiveRank(u.ranks.monad, r) < r) return Noun();
        VerbP named = namedVerb(u);
        return wholeCells(*named, y, r);
    }
    if (u.flags & kAtomicMonad) return applyMonad(u, y);
    if (u.id == Prim::Tally) {
        Noun z = makeNoun(Type::Integer, frame);
        const I n = r ? y->dim(y->rank() - r) : 1;
        I* d = z.mut()->data<I>();
        for (I i = 0, c = z->count(); i < c; ++i) d[i] = n;
        return z;
    }
    if (u.id == Prim::Box) {
        Noun z = makeNoun(Type::Boxed, frame);
        Noun* d = z.mut()->data<Noun>();
        for (I i = 0, c = z->count(); i < c; ++i) {
            if ((i & 0xffff) == 0xffff) checkInterrupt();
            d[i] = cellAt(y, r, i);
        }
        return z;
    }
    if (isConstantVerb(u.id)) {
        Noun one = u.monad(u, y);   // a constant atom, whatever the argument
        Noun z = makeNoun(one->type(), frame);
        const std::size_t esz = elementSize(one->type());
        char* d = static_cast<char*>(z.mut()->raw());
        for (I i = 0, c = z->count(); i < c; ++i) std::memcpy(d + std::size_t(i) * esz, one->raw(), esz);
        return z;
    }
    if (u.by == Prim::Insert && r == 1 && u.u.isVerb()) return insertRowsFast(*u.u.verb(), y);
    if (u.form == Verb::Form::Fork && u.v.isVerb() && (u.v.verb()->flags & kAtomicDyad) && u.w.isVerb()) {
        const Verb& g = *u.v.verb();
        // f g # : every cell's tally is the same, so # takes part as one
        // atom; a float result of f divided by it is divided in place (the
        // mean, +/ % #, makes one array).
        if (u.w.verb()->id == Prim::Tally && u.u.isVerb() && u.u.verb()->id != Prim::Cap &&
            u.u.verb()->id != Prim::Tally) {
            const I n = r ? y->dim(y->rank() - r) : 1;
            Noun f = wholeCells(*u.u.verb(), y, r);
            if (!f) return Noun();
            if (g.id == Prim::Divide && f->type() == Type::Floating && f.unique() && n > 0) {
                double* d = f.mut()->data<double>();
                for (I i = 0, c = f->count(); i < c; ++i) d[i] = d[i] / double(n);
                return f;
            }
            return applyDyad(g, f, atomI(n));
        }
        Noun h = wholeCells(*u.w.verb(), y, r);
        if (!h) return Noun();
        if (u.u.isVerb() && u.u.verb()->id == Prim::Cap) return g.flags & kAtomicMonad ? applyMonad(g, h) : Noun();
        if (u.u.isNoun()) return u.u.noun()->rank() == 0 ? applyDyad(g, u.u.noun(), h) : Noun();
        Noun f = wholeCells(*u.u.verb(), y, r);
        return f ? applyDyad(g, f, h) : Noun();
    }
    return Noun();
}

}  // namespace

Noun cellsAtOnce(const Verb& v, const Noun& y, int r)
{
    if (y->count() == 0 || r >= y->rank()) return Noun();
    if (v.by == Prim::Rank && v.u.isVerb()) return wholeCells(*v.u.verb(), y, r);
    // u&.> y: u on the contents of each box, each result boxed.
    if (v.by == Prim::Under && r == 0 && v.u.isVerb() && v.v.isVerb() && v.v.verb()->id == Prim::Open) {
        const Verb& u = *v.u.verb();
        Noun z = makeNoun(Type::Boxed, y->shape());
        Noun* d = z.mut()->data<Noun>();
        for (I i = 0, c = z->count(); i < c; ++i) {
            checkInterrupt();
            d[i] = applyMonad(u, y->type() == Type::Boxed ? y->data<Noun>()[i] : cellAt(y, 0, i));
        }
        return z;
    }
    return Noun();
}

}  // namespace j
