// Frames and cells: the one place that splits arguments by rank, checks
// agreement, runs a verb per cell and assembles the results with fill.
#pragma once
#include <functional>
#include <vector>

#include "j/value.h"

namespace j {

// A verb rank applied to an argument of rank ar: negative ranks count from
// the argument's rank, and no rank exceeds it.
inline int effectiveRank(int r, int ar) { return r < 0 ? std::max(0, ar + r) : std::min(r, ar); }

// A copy of cell i of rank r of y (y's last r axes).
Noun cellAt(const Noun& y, int r, std::int64_t i);
// Item i of y (for an atom, y itself).
Noun itemAt(const Noun& y, std::int64_t i);

using MonadFn = std::function<Noun(const Noun&)>;
using DyadFn = std::function<Noun(const Noun&, const Noun&)>;

// fn on each cell of rank r of y; results assembled in y's frame.
Noun monadCells(const Noun& y, int r, const MonadFn& fn);
// fn on each pair of cells with ranks lr and rr; the frames must agree
// (one a prefix of the other), the shorter frame's cells repeat.
Noun dyadCells(const Noun& x, const Noun& y, int lr, int rr, const DyadFn& fn);

// v on each cell of rank r of y (r below y's rank), computed from y as a
// whole where v's form allows it (see rank_cells_at_once.cpp); null otherwise.
Noun cellsAtOnce(const Verb& v, const Noun& y, int r);

// The results of cells laid out in a frame: each padded with fill to the
// largest cell shape, types promoted to a common type.
Noun assemble(ShapeView frame, std::vector<Noun>& results);

// Gathers the results of a frame's cells, in order, into their array. While
// every result has the first one's type and shape it is copied straight into
// the frame's array (and can be released at once); the first result that
// differs hands all of them to assemble, which pads with fill.
class CellResults {
public:
    CellResults(ShapeView frame, std::int64_t cells) : m_frame(frame), m_cells(cells) {}
    void add(Noun r);
    Noun finish();

private:
    ShapeView m_frame;
    std::int64_t m_cells;
    std::int64_t m_have = 0;
    Noun m_out;                  // while uniform: the frame's array
    std::vector<Noun> m_mixed;   // once not: every result
};

// The common type for results to be joined (domain error if none).
Type commonType(Type a, Type b);
// An array of type t holding the values of n padded/positioned into shape
// cellShape with fill (n's rank raised with leading 1s as needed).
void placeInto(const Noun& n, Type t, ShapeView cellShape, void* dst);

}  // namespace j
