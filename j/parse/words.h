// Word formation: a sentence into J's words, and words into tokens the
// parser works on.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "j/value.h"

namespace j {

// The words of a sentence as J's ;: gives them: a list of numbers is one
// word, a quoted string one word, NB. ends the sentence. Fails with open
// quote for an unclosed string.
std::vector<std::string> splitWords(std::string_view sentence);

struct Token {
    enum class Tag : std::uint8_t { Value, Name, AssignLocal, AssignGlobal, LParen, RParen, Control };
    Tag tag = Tag::Value;
    Value value;         // a constant or a primitive
    std::string text;    // the word as written (names, control words)
};

// Spelling error for a character J does not take in a sentence: outside
// quotes and comments, a control character other than tab (a line break
// included), DEL or any byte past ASCII.
void checkCharacters(std::string_view sentence);

// Classify each word: numbers and strings become nouns, primitives their
// values, names stay names. Fails with ill-formed number, spelling error
// (checkCharacters first, so nothing of a bad sentence runs).
std::vector<Token> tokenize(std::string_view sentence);

// A numeric word ("1 2.5 _3e2") as a noun; fails with ill-formed number.
Noun parseNumbers(std::string_view word);

// Is s a J name: a letter, then letters, digits and underscores.
bool isName(std::string_view s);

// A control word (if. do. for_i. ...) or empty when the word is none.
bool isControlWord(std::string_view w);

}  // namespace j
