// The console's code module: how the run's engine is made, and the value
// formatter that lays a fetched value out as text.
#pragma once
#include <atomic>
#include <functional>
#include <memory>

#include "engine/JEngine.h"
#include "engine/JValue.h"
#include "engine/TextHolder.h"

namespace mdulQuenlo {

// Makes the engine of a run; throws (EngineStartError or anything else)
// when it cannot.
using EngineFactory = std::function<std::unique_ptr<engine::JEngine>()>;

// The number of dimensions of value, found by probing upper bounds:
// 0 for anything that is not an array, at most 31. Never throws.
int ArrayRank(const engine::JValue& value);

// Replaces holder's text with the layout of value: a text or a non-array as
// its own text; a list on one line; a table row by row; a rank-3 array plane
// by plane; rank 4 or more as "". Every element is preceded by one space,
// every row ends with CR LF. A failure (an element with no text form)
// passes to the caller, the holder keeping the layout of the elements before.
// When stop is set while it lays out, it throws LayoutStopped the same way.
void ShowValue(const engine::JValue& value, engine::TextHolder& holder, const std::atomic<bool>* stop = nullptr);

struct LayoutStopped : std::runtime_error {
    LayoutStopped() : std::runtime_error("the layout was interrupted") {}
};

}  // namespace mdulQuenlo
