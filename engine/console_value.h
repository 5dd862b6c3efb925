// The one conversion of a J noun into the value the console shows, for
// every engine: each adapter describes its nouns as a NounSource, and the
// rules (character rows become texts, the limit on nesting, the linear
// form of an array inside a box, J's spelling of numbers) live here alone.
#pragma once
#include <QString>
#include <atomic>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/JValue.h"

namespace engine {

// A noun as an engine adapter reads it.
class NounSource {
public:
    // Exact: extended integers and rationals, shown as J spells them.
    enum class Kind { Boolean, Integer, Floating, Complex, Exact, Character, Boxed };

    virtual ~NounSource() = default;
    virtual Kind kind() const = 0;
    virtual const std::vector<std::int64_t>& shape() const = 0;
    std::int64_t count() const;

    // Elements by their index in ravel order; each is asked only of a noun
    // of the matching kind.
    virtual QString characters(std::int64_t start, std::int64_t length) const = 0;
    virtual std::int64_t integer(std::int64_t i) const = 0;              // Boolean, Integer
    virtual double floating(std::int64_t i) const = 0;                   // Floating, Exact (nearest)
    virtual std::complex<double> complex(std::int64_t i) const = 0;      // Complex
    virtual QString exactSpelling(std::int64_t i) const { return {}; }  // Exact: every digit, 1r3

    // The contents of box i; 0 or J's error number.
    virtual int open(std::int64_t i, std::unique_ptr<NounSource>& contents) = 0;
    // J's linear representation of the whole noun; 0 or J's error number.
    virtual int linearRep(QString& out) = 0;
    // The session's print precision (9!:10); 0 or J's error number.
    virtual int printPrecision(int& out) = 0;
};

// Boxes nested deeper than this are refused with J's limit error rather
// than risk the stack.
constexpr int kMaxBoxDepth = 1000;

// The console value of noun: 0, or J's error number (10 for boxes nested
// beyond kMaxBoxDepth, 22 when memory runs out, 1 when stop was set while
// it ran, or what the source answered).
int toConsoleValue(NounSource& noun, JValue& out, const std::atomic<bool>* stop = nullptr);

}  // namespace engine
