// The identity of each primitive of J's vocabulary: one id per row of
// primitives.def, checked by the compiler, and the primitive's spelling.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace j {

enum class Prim : std::uint16_t {
    None,  // not a primitive: a derived verb, an explicit definition, a name
#define VERB(id, ...) id,
#define ADVERB(id, ...) id,
#define CONJUNCTION(id, ...) id,
#define NOUN(id, ...) id,
#include "j/prim/primitives.def"
    Count
};

inline constexpr std::string_view kPrimSpellings[] = {
    "",
#define VERB(id, spelling, ...) spelling,
#define ADVERB(id, spelling, ...) spelling,
#define CONJUNCTION(id, spelling, ...) spelling,
#define NOUN(id, spelling, ...) spelling,
#include "j/prim/primitives.def"
};

// How a primitive is spelt; empty for Prim::None.
constexpr std::string_view spellingOf(Prim p) { return kPrimSpellings[std::size_t(p)]; }

}  // namespace j
