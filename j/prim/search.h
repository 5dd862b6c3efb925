// The searching, classifying and sorting verbs, as primitives.def names them
// (search.cpp, sort.cpp).
#pragma once
#include "j/value.h"

namespace j {

// search.cpp
Noun selfClassify(const Verb& self, const Noun& y);  // = y
Noun less(const Verb& self, const Noun& x, const Noun& y);  // x -. y
Noun matchVerb(const Verb& self, const Noun& x, const Noun& y);  // x -: y
Noun nub(const Verb& self, const Noun& y);  // ~. y
Noun nubSieve(const Verb& self, const Noun& y);  // ~: y
Noun razeIn(const Verb& self, const Noun& y);  // e. y
Noun memberOf(const Verb& self, const Noun& x, const Noun& y);  // x e. y
Noun find(const Verb& self, const Noun& x, const Noun& y);  // x E. y
Noun indexOf(const Verb& self, const Noun& x, const Noun& y);  // x i. y
Noun steps(const Verb& self, const Noun& y);  // i: y
Noun indexOfLast(const Verb& self, const Noun& x, const Noun& y);  // x i: y
Noun indices(const Verb& self, const Noun& y);  // I. y

// sort.cpp
namespace items {
Noun gradeUp(const Verb& self, const Noun& y);  // /: y
Noun sortUp(const Verb& self, const Noun& x, const Noun& y);  // x /: y
Noun gradeDown(const Verb& self, const Noun& y);  // \: y
Noun sortDown(const Verb& self, const Noun& x, const Noun& y);  // x \: y
Noun intervalIndex(const Verb& self, const Noun& x, const Noun& y);  // x I. y
}  // namespace items

}  // namespace j
