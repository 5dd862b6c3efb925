// Explicit definitions: m : n and direct definitions {{ ... }}, with their
// control words, run sentence by sentence with local names.
#pragma once
#include <string_view>

#include "j/value.h"

namespace j {

// The value a direct definition {{ body }} stands for: a verb, adverb or
// conjunction by the names its body uses (x; u, v, m, n), or the kind its
// )v )a )c )m )d )n prefix names (a noun for )n: the body as text).
Value directDefinition(std::string_view body);

// The lines of a direct definition's body as J keeps them: without the
// white space that opens it or the empty line before }}, joined by LF.
std::string directBodyLines(std::string_view body);

// A direct definition's text {{ ... }} written as m : 'line' or as the
// m : 0 script form, as the linear representation (5!:5) writes it.
std::string colonForm(int m, std::string_view directSource);

// The primitives of this family, as primitives.def names them.
Value colon(const Modifier& self, const Value& u, const Value& v);  // u : v

}  // namespace j
