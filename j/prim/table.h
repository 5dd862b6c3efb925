// J's primitives as values, by id (the rows of primitives.def) and by
// spelling (for word formation).
#pragma once
#include <string_view>

#include "j/value.h"

namespace j {

// The value of a primitive: the same shared verb, modifier or noun each time.
const Value& primitive(Prim id);

// The value of a primitive's spelling, or an empty Value for a word that is
// not in J's vocabulary. Words of J this engine lacks are verbs or
// modifiers that give nonce error when used.
Value primitive(std::string_view spelling);

// Whether v is the primitive verb id.
inline bool isPrimitive(const Value& v, Prim id) { return v.isVerb() && v.verb()->id == id; }

// The primitive a verb or modifier is; Prim::None for a noun or any other.
inline Prim primitiveId(const Value& v)
{
    if (v.isVerb()) return v.verb()->id;
    if (v.isModifier()) return v.modifier()->id;
    return Prim::None;
}

// The primitive that u^:_1 applies for the primitive verb id, or
// Prim::None when it has none.
Prim obverseOf(Prim id);

// The verbs that give nonce error, for verbs made at run time (foreigns)
// that have no implementation.
Noun nonceMonad(const Verb& self, const Noun& y);
Noun nonceDyad(const Verb& self, const Noun& x, const Noun& y);
Value nonceModifier(const Modifier& self, const Value& u, const Value& v);

}  // namespace j
