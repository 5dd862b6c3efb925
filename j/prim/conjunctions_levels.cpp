// u L: n and u S: n — u applied at a level of boxing: L: keeps the boxing
// around the results, S: gathers them into one list.
#include "j/interrupt.h"
#include "j/prim/conjunctions.h"
#include "j/prim/modifiers.h"
#include "j/prim/rank.h"
#include "j/prim/table.h"
#include "j/session.h"

namespace j {

namespace {

const Verb& U(const Verb& self) { return *self.u.verb(); }

// L. y: 0 for an unboxed noun, else 1 + the deepest content.
std::int64_t level(const Noun& y)
{
    if (y->type() != Type::Boxed) return 0;
    Session::current().checkStack();
    std::int64_t deepest = 0;
    for (std::int64_t i = 0; i < y->count(); ++i) deepest = std::max(deepest, level(y->data<Noun>()[i]));
    return 1 + deepest;
}

// A level as given, or counted back from the argument's own for a negative one.
std::int64_t effectiveLevel(int n, const Noun& y)
{
    if (n >= 0) return n;
    return std::max<std::int64_t>(0, level(y) + n);
}

// The contents of each box of y, or y itself when it is not boxed.
Noun contentAt(const Noun& y, std::int64_t i) { return y->data<Noun>()[i]; }

// Walk y down to cells at level n (y's own level counted once, at the
// top), calling leaf on each; rebuild the boxing when `rebox`.
Noun walk(const Noun& y, std::int64_t n, const std::function<Noun(const Noun&)>& leaf, bool rebox)
{
    Session::current().checkStack();
    checkInterrupt();
    if (level(y) <= n) return leaf(y);
    Noun r = makeNoun(Type::Boxed, y->shape());
    for (std::int64_t i = 0; i < y->count(); ++i) {
        Noun z = walk(contentAt(y, i), n, leaf, rebox);
        if (rebox) r.mut()->data<Noun>()[i] = z;
    }
    return r;
}

Noun walkDyad(const Noun& x, const Noun& y, std::int64_t l, std::int64_t r,
              const std::function<Noun(const Noun&, const Noun&)>& leaf, bool rebox)
{
    Session::current().checkStack();
    checkInterrupt();
    bool deepX = level(x) > l, deepY = level(y) > r;
    if (!deepX && !deepY) return leaf(x, y);
    // The deeper side(s) open one level, box by box, with J's agreement.
    auto step = [&](const Noun& a, const Noun& b) {
        Noun ca = deepX ? a->data<Noun>()[0] : a;
        Noun cb = deepY ? b->data<Noun>()[0] : b;
        Noun z = walkDyad(ca, cb, l, r, leaf, rebox);
        return rebox ? box(z) : atomB(false);
    };
    return dyadCells(x, y, deepX ? 0 : kInfinite, deepY ? 0 : kInfinite, step);
}

struct Levels {
    Ranks n;
};

const Ranks& levelsOf(const Verb& self) { return static_cast<const Levels*>(self.data.get())->n; }

Noun levelMonad(const Verb& self, const Noun& y)
{
    const Verb& u = U(self);
    return walk(y, effectiveLevel(levelsOf(self).monad, y), [&u](const Noun& c) { return applyMonad(u, c); }, true);
}

Noun levelDyad(const Verb& self, const Noun& x, const Noun& y)
{
    const Verb& u = U(self);
    const Ranks& n = levelsOf(self);
    return walkDyad(x, y, effectiveLevel(n.left, x), effectiveLevel(n.right, y),
                    [&u](const Noun& a, const Noun& b) { return applyDyad(u, a, b); }, true);
}

Noun gathered(std::vector<Noun>& results)
{
    if (results.empty()) return emptyList();
    std::int64_t n = std::int64_t(results.size());
    return assemble(ShapeView(&n, 1), results);
}

Noun spreadMonad(const Verb& self, const Noun& y)
{
    const Verb& u = U(self);
    std::vector<Noun> results;
    walk(y, effectiveLevel(levelsOf(self).monad, y),
         [&](const Noun& c) {
             results.push_back(applyMonad(u, c));
             return Noun();
         },
         false);
    return gathered(results);
}

Noun spreadDyad(const Verb& self, const Noun& x, const Noun& y)
{
    const Verb& u = U(self);
    const Ranks& n = levelsOf(self);
    std::vector<Noun> results;
    walkDyad(x, y, effectiveLevel(n.left, x), effectiveLevel(n.right, y),
             [&](const Noun& a, const Noun& b) {
                 results.push_back(applyDyad(u, a, b));
                 return atomB(false);
             },
             false);
    return gathered(results);
}

}  // namespace

Value atLevel(const Modifier& self, const Value& u, const Value& v)
{
    verbOperand(u);
    if (!v.isNoun()) fail(ErrorCode::Domain);
    auto data = std::make_shared<Levels>();
    data->n = ranksFrom(v.noun());
    bool spread = self.id == Prim::Spread;
    return Value(derivedVerb(self.id, u, v, spread ? spreadMonad : levelMonad, spread ? spreadDyad : levelDyad,
                             Ranks{}, 0, std::move(data)));
}

}  // namespace j
