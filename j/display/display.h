// Nouns and verbs laid out as J shows them.
#pragma once
#include <string>
#include <vector>

#include "j/session.h"

namespace j {

using Lines = std::vector<std::string>;

// J's spelling of one number at a print precision: _ for minus, _ and __
// for the infinities, _. for NaN, exponent form as 1e6 and 1e_5.
std::string formatFloat(double d, int precision);
std::string formatInt(std::int64_t i);
std::string formatComplex(Complex z, int precision);
// Atom i of a numeric noun spelt at a precision.
std::string formatAtom(const Noun& n, std::int64_t i, int precision);

// A noun laid out as its rows of text (what ": gives, row by row).
Lines formatNoun(const Noun& n, const Settings& s);

// What a session prints for a value: a noun's rows, cut at 256 columns and
// 222 lines as J's session does, or a verb's linear representation.
Lines displayLines(const Value& v, const Settings& s);

// The linear representation of a value, as 5!:5 gives it: a sentence that
// rebuilds the value (i.2 3, 2 2$1 2 3 4, 'it''s', 1;'a', +/ % #). The
// session shows direct definitions as {{ ... }}; 5!:5 (script) writes them
// in the m : 'text' form.
std::string linearRep(const Value& v, bool script = false);

// Columns that a UTF-8 text takes on screen: two for a wide character.
std::int64_t displayWidth(std::string_view s);

}  // namespace j
