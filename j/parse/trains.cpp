#include "j/parse/trains.h"

namespace j {

namespace {

bool isCap(const Value& f) { return f.isVerb() && f.verb()->id == Prim::Cap; }

// (f g h) y is (f y) g (h y); ([: g h) y is g (h y); (n g h) y is n g (h y).
Noun forkMonad(const Verb& self, const Noun& y)
{
    const Verb& g = *self.v.verb();
    Noun r = applyMonad(*self.w.verb(), y);
    if (isCap(self.u)) return applyMonad(g, r);
    Noun l = self.u.isNoun() ? self.u.noun() : applyMonad(*self.u.verb(), y);
    return applyDyad(g, l, r);
}

Noun forkDyad(const Verb& self, const Noun& x, const Noun& y)
{
    const Verb& g = *self.v.verb();
    Noun r = applyDyad(*self.w.verb(), x, y);
    if (isCap(self.u)) return applyMonad(g, r);
    Noun l = self.u.isNoun() ? self.u.noun() : applyDyad(*self.u.verb(), x, y);
    return applyDyad(g, l, r);
}

// (f g) y is y f (g y); x (f g) y is x f (g y).
Noun hookMonad(const Verb& self, const Noun& y) { return applyDyad(*self.u.verb(), y, applyMonad(*self.v.verb(), y)); }
Noun hookDyad(const Verb& self, const Noun& x, const Noun& y)
{
    return applyDyad(*self.u.verb(), x, applyMonad(*self.v.verb(), y));
}

// Modifier bidents: an adverb that waits for its operand.
Value adverbAdverb(const Modifier& self, const Value& u, const Value&)
{
    const Modifier& a = *self.u.modifier();
    const Modifier& b = *self.v.modifier();
    Value first = a.apply(a, u, Value());
    if (first.isModifier()) fail(ErrorCode::Syntax);
    return b.apply(b, first, Value());
}

Value conjunctionRight(const Modifier& self, const Value& u, const Value&)
{
    const Modifier& c = *self.u.modifier();
    return c.apply(c, u, self.v);   // u C n
}

Value conjunctionLeft(const Modifier& self, const Value& u, const Value&)
{
    const Modifier& c = *self.v.modifier();
    return c.apply(c, self.u, u);   // n C u
}

ModifierP bidentAdverb(Modifier::Apply apply, const Value& a, const Value& b)
{
    Modifier m;
    m.apply = apply;
    m.u = a;
    m.v = b;
    return std::make_shared<const Modifier>(std::move(m));
}

}  // namespace

Value makeFork(const Value& f, const Value& g, const Value& h)
{
    Verb v;
    v.monad = forkMonad;
    v.dyad = forkDyad;
    v.u = f;
    v.v = g;
    v.w = h;
    v.form = Verb::Form::Fork;
    return Value(makeVerb(std::move(v)));
}

Value makeBident(const Value& a, const Value& b)
{
    if (a.isVerb() && b.isVerb()) {
        Verb v;
        v.monad = hookMonad;
        v.dyad = hookDyad;
        v.u = a;
        v.v = b;
        v.form = Verb::Form::Hook;
        return Value(makeVerb(std::move(v)));
    }
    if (a.kind() == Kind::Adverb && b.kind() == Kind::Adverb) return Value(bidentAdverb(adverbAdverb, a, b));
    if (a.kind() == Kind::Conjunction && (b.isNoun() || b.isVerb())) return Value(bidentAdverb(conjunctionRight, a, b));
    if ((a.isNoun() || a.isVerb()) && b.kind() == Kind::Conjunction) return Value(bidentAdverb(conjunctionLeft, a, b));
    fail(ErrorCode::Syntax);
}

}  // namespace j
