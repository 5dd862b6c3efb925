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

// How a word that is a name refers: a plain name (abc), a direct locative
// (abc_loc_: abc in locale loc; abc__ is abc in base) or an indirect one
// (abc__x: abc in the locale named by the noun x, itself a name).
enum class NameForm : std::uint8_t { Invalid, Plain, Direct, Indirect };
NameForm nameForm(std::string_view word);
// Is s the name of a locale: a name without underscores, or a number's
// digits (no leading zero).
bool isLocaleName(std::string_view s);

struct Token {
    enum class Tag : std::uint8_t { Value, Name, AssignLocal, AssignGlobal, LParen, RParen, Control };
    Tag tag = Tag::Value;
    Value value;         // a constant or a primitive
    std::string text;    // the word as written (names, control words)
    NameForm form = NameForm::Plain;   // for a name: plain or a locative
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

// Is s a J name: a letter, then letters, digits and underscores, as a
// plain name or a locative.
bool isName(std::string_view s);


// A control word (if. do. for_i. ...) or empty when the word is none.
bool isControlWord(std::string_view w);

}  // namespace j
