// The primitive conjunctions and the verbs [: and $:, as primitives.def
// names them (conjunctions*.cpp, inner_product.cpp).
#pragma once
#include "j/value.h"

namespace j {

// conjunctions.cpp
Noun selfMonad(const Verb& self, const Noun& y);  // $: y
Noun selfDyad(const Verb& self, const Noun& x, const Noun& y);  // x $: y
Noun capMonad(const Verb& self, const Noun& y);  // [: y
Noun capDyad(const Verb& self, const Noun& x, const Noun& y);  // x [: y
Value withObverse(const Modifier& self, const Value& u, const Value& v);  // u :. v
Value adverse(const Modifier& self, const Value& u, const Value& v);  // u :: v
Value rank(const Modifier& self, const Value& u, const Value& v);  // u " v
Value atop(const Modifier& self, const Value& u, const Value& v);  // u @ v, u @: v
Value bondOrCompose(const Modifier& self, const Value& u, const Value& v);  // u & v, u &: v
Value under(const Modifier& self, const Value& u, const Value& v);  // u &. v, u &.: v

// conjunctions_cut.cpp
Value cut(const Modifier& self, const Value& u, const Value& v);  // u ;. v

// conjunctions_fit.cpp
Value fit(const Modifier& self, const Value& u, const Value& v);  // u !. v

// conjunctions_fold.cpp
Value fold(const Modifier& self, const Value& u, const Value& v);  // u F. v and the other folds
Noun terminateMonad(const Verb& self, const Noun& y);  // Z: y
Noun terminateDyad(const Verb& self, const Noun& x, const Noun& y);  // x Z: y
Value lev(const Modifier& self, const Value& u, const Value& v);  // u [. v
Value dex(const Modifier& self, const Value& u, const Value& v);  // u ]. v

// conjunctions_gerund.cpp
Value tie(const Modifier& self, const Value& u, const Value& v);  // u ` v
Value evoke(const Modifier& self, const Value& u, const Value& v);  // u `: v
Value agenda(const Modifier& self, const Value& u, const Value& v);  // u @. v

// conjunctions_levels.cpp
Value atLevel(const Modifier& self, const Value& u, const Value& v);  // u L: v, u S: v

// conjunctions_power.cpp
Value power(const Modifier& self, const Value& u, const Value& v);  // u ^: v

// inner_product.cpp
Value dot(const Modifier& self, const Value& u, const Value& v);  // u . v

}  // namespace j
