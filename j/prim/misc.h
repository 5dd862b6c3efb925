// Format and do, as primitives.def names them (misc.cpp).
#pragma once
#include "j/value.h"

namespace j {

Noun doSentence(const Verb& self, const Noun& y);  // ". y
Noun numbersFrom(const Verb& self, const Noun& x, const Noun& y);  // x ". y
Noun defaultFormat(const Verb& self, const Noun& y);  // ": y
Noun formatWith(const Verb& self, const Noun& x, const Noun& y);  // x ": y

}  // namespace j
