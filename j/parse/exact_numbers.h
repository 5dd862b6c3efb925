// Number words in J's exact forms (123x, 2r3): see exact_numbers.cpp.
#pragma once
#include <string_view>
#include <vector>

#include "j/noun/noun.h"

namespace j {

// Does a number word use an exact form: a trailing x, or r between parts
// (base, complex, polar and pi/e forms excepted).
bool isExactNumberForm(std::string_view w);

// A list of number words of which at least one has an exact form.
Noun parseExactNumbers(const std::vector<std::string_view>& words);

}  // namespace j
