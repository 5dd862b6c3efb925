// The selecting verbs and amend, as primitives.def names them (select*.cpp).
#pragma once
#include "j/value.h"

namespace j {

// select.cpp
Noun head(const Verb& self, const Noun& y);  // {. y
Noun take(const Verb& self, const Noun& x, const Noun& y);  // x {. y
Noun tail(const Verb& self, const Noun& y);  // {: y
Noun behead(const Verb& self, const Noun& y);  // }. y
Noun drop(const Verb& self, const Noun& x, const Noun& y);  // x }. y
Noun curtail(const Verb& self, const Noun& y);  // }: y

// select_from.cpp
Noun catalogue(const Verb& self, const Noun& y);  // { y
Noun from(const Verb& self, const Noun& x, const Noun& y);  // x { y
Noun map(const Verb& self, const Noun& y);  // {:: y
Noun fetch(const Verb& self, const Noun& x, const Noun& y);  // x {:: y

// select_amend.cpp
Value amendAdverb(const Modifier& self, const Value& u, const Value& v);  // u} y

}  // namespace j
