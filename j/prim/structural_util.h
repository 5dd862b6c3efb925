// Shared machinery of the structural and selection verbs: typed block
// copies between arrays, fill (J's default or the one given by !.), index
// lists and the type of a join.
#pragma once
#include <vector>

#include "j/prim/table.h"
#include "j/value.h"

namespace j {

using Dims = std::vector<std::int64_t>;

// Shapes held in a Dims: an empty one still passes a valid pointer, as
// memcpy of the shape requires.
inline ShapeView shapeView(const Dims& d)
{
    static const std::int64_t none = 0;
    return ShapeView(d.empty() ? &none : d.data(), d.size());
}
inline Noun makeNoun(Type type, const Dims& shape) { return makeNoun(type, shapeView(shape)); }
inline Noun reshaped(const Noun& n, const Dims& shape) { return reshaped(n, shapeView(shape)); }

// The fill atom of u!.f when self is such a verb, or null for J's default
// fill. The fit conjunction hands primitives a copy of their verb derived
// by !. (by is Prim::Fit) whose v is the fill noun.
const Noun* fitFill(const Verb& self);

// The type of a result holding values of type t padded with fill: t itself
// for the default fill, else t and the fill's type joined (domain error if
// they cannot be); the fill's type alone when there are no values.
Type typeWithFill(Type t, const Noun* fill, bool noValues = false);

// count copies of the fill (the default of t, or fill converted to t) at dst.
void fillWith(Type t, void* dst, std::int64_t count, const Noun* fill);
// count copies of the single element at src, of type t, at dst.
void replicate(Type t, void* dst, const void* src, std::int64_t count);

// x of $ # {. }. |. and the like: a numeric atom or list as whole numbers
// (domain error for anything else; an empty list of any type is fine).
Dims integerList(const Noun& x);

// The block of extent ext that starts at srcStart in src (shape srcShape)
// copied to dstStart in dst (shape dstShape); all four of the same rank,
// arrays of type t. Copies whole contiguous runs at once.
void copyBlock(Type t, const void* src, const std::int64_t* srcShape, const std::int64_t* srcStart, void* dst,
               const std::int64_t* dstShape, const std::int64_t* dstStart, const std::int64_t* ext, int rank);

// The type of the result of joining x and y (append, amend): an empty
// argument takes any type; otherwise numbers promote and anything else
// must agree (domain error).
Type joinType(const Noun& x, const Noun& y);
// n as type t: numbers promote, an empty array of any type becomes an empty
// array of t; domain error otherwise.
Noun converted(const Noun& n, Type t);

// Pointer to element i of an array of type t.
inline char* elementPtr(void* base, Type t, std::int64_t i)
{
    return static_cast<char*>(base) + std::size_t(i) * elementSize(t);
}
inline const char* elementPtr(const void* base, Type t, std::int64_t i)
{
    return static_cast<const char*>(base) + std::size_t(i) * elementSize(t);
}

// The shape of y's items (empty for an atom) and the atoms in one item.
Dims itemShape(const Noun& y);
std::int64_t itemAtoms(const Noun& y);

// Registration of the families' split files.

}  // namespace j
