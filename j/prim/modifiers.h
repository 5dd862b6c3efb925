// Shared by the adverb and conjunction families: building derived verbs,
// checking operands, obverses and gerunds.
#pragma once
#include <functional>
#include <vector>

#include "j/value.h"

namespace j {

// A verb derived by the primitive modifier `by` from operands u (and v),
// shown by the linear display as u, the modifier, then v; flags and data
// as Verb describes them.
VerbP derivedVerb(Prim by, const Value& u, const Value& v, Verb::Monad monad,
                  Verb::Dyad dyad, Ranks ranks, std::uint32_t flags = 0,
                  std::shared_ptr<const void> data = nullptr);

// The operand as a verb, or domain error when it is a noun.
const Verb& verbOperand(const Value& operand);

// The obverse of a verb (what u^:_1 applies), or domain error when the verb
// has none we know.
VerbP obverse(const Verb& u);
// The obverse as J writes it (u b. _1): the same verb, but for bonds whose
// obverse J spells in a way that would compute otherwise (3&* as
// 0.333333333333333315&*, applied as y % 3).
VerbP writtenObverse(const Verb& u);
// The obverses J writes as tacit verbs (obverse_rules.cpp); null when u has none of them.
VerbP obverseByRule(const Verb& u);

// A verb's gerund item: its atomic representation, boxed.
Noun atomicRep(const Value& v);
// The value an atomic representation (one box of a gerund) stands for.
Value fromAtomicRep(const Noun& boxedRep);
// The verbs of a gerund (a boxed list or atom of representations).
std::vector<VerbP> gerundVerbs(const Noun& m);

// u^:n y: the monad of u applied to y as many times as each atom of n says
// (negative: its obverse; _ : to a fixed point; boxed: every step).
Noun powerApply(const Verb& u, const Noun& n, const Noun& y);

// Ranks given as a noun (1, 2 or 3 numbers, _ for infinite) for u"n.
Ranks ranksFrom(const Noun& n);

// Items start .. start+count-1 of y (y an atom counts as one item).
Noun itemRange(const Noun& y, std::int64_t start, std::int64_t count);
// y without items start .. start+count-1.
Noun withoutItems(const Noun& y, std::int64_t start, std::int64_t count);
// Results of a verb on n pieces as the items of one array; with no pieces,
// an empty array shaped by probe() (the verb on a piece of fill) when that
// succeeds, else an empty list.
Noun collect(std::vector<Noun>& results, const std::function<Noun()>& probe);

// Errors that neither a probe on fill nor u :: v may absorb: an interrupt,
// and a stack error, which retrying at each level of a deep recursion
// would turn into exponential work.
inline bool mustPropagate(const JError& e)
{
    return e.code == ErrorCode::Attention || e.code == ErrorCode::Break || e.code == ErrorCode::Stack;
}

// Families of the modifiers split over several files.

}  // namespace j
