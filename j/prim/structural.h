// The structural verbs, as primitives.def names them (structural*.cpp).
#pragma once
#include "j/value.h"

namespace j {

// structural.cpp
Noun shapeOf(const Verb& self, const Noun& y);  // $ y
Noun reshape(const Verb& self, const Noun& x, const Noun& y);  // x $ y
Noun tally(const Verb& self, const Noun& y);  // # y
Noun copy(const Verb& self, const Noun& x, const Noun& y);  // x # y
Noun integers(const Verb& self, const Noun& y);  // i. y

// structural_join.cpp
Noun ravel(const Verb& self, const Noun& y);  // , y
Noun append(const Verb& self, const Noun& x, const Noun& y);  // x , y
// x , y written into x itself (unique): true when done, false (x as it
// was) when the result would need another type, fill, or a higher rank.
bool appendInPlace(Noun& x, const Noun& y);
Noun ravelItems(const Verb& self, const Noun& y);  // ,. y
Noun stitch(const Verb& self, const Noun& x, const Noun& y);  // x ,. y
Noun itemize(const Verb& self, const Noun& y);  // ,: y
Noun laminate(const Verb& self, const Noun& x, const Noun& y);  // x ,: y

// structural_order.cpp
Noun reverse(const Verb& self, const Noun& y);  // |. y
Noun rotate(const Verb& self, const Noun& x, const Noun& y);  // x |. y
Noun transpose(const Verb& self, const Noun& y);  // |: y
Noun transposeAxes(const Verb& self, const Noun& x, const Noun& y);  // x |: y

}  // namespace j
