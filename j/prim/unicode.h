// u: — J's characters: conversions between bytes, 16-bit and 32-bit
// characters, their codes and UTF-8 (unicode.cpp), as primitives.def
// names them.
#pragma once
#include "j/value.h"

namespace j {

Noun unicodeMonad(const Verb& self, const Noun& y);                 // u: y
Noun unicodeDyad(const Verb& self, const Noun& x, const Noun& y);   // x u: y

}  // namespace j
