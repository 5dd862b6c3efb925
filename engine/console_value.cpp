#include "engine/console_value.h"

#include <new>

#include "j/display/display.h"
#include "j/error.h"

namespace engine {

std::int64_t NounSource::count() const
{
    std::int64_t n = 1;
    for (std::int64_t extent : shape()) n *= extent;
    return n;
}

namespace {

constexpr int kAttention = j::errorNumber(j::ErrorCode::Attention);
constexpr int kLimit = j::errorNumber(j::ErrorCode::Limit);
constexpr int kOutOfMemory = j::errorNumber(j::ErrorCode::OutOfMemory);

class Converter {
public:
    explicit Converter(const std::atomic<bool>* stop) : m_stop(stop) {}

    int convert(NounSource& n, bool insideBox, int depth, JValue& out)
    {
        if (depth > kMaxBoxDepth) return kLimit;
        if (stopped()) return kAttention;
        const auto& shape = n.shape();
        const NounSource::Kind kind = n.kind();
        if (kind == NounSource::Kind::Character && shape.size() <= 1) {
            out = JValue::fromText(n.characters(0, n.count()));
            return 0;
        }
        if (kind == NounSource::Kind::Boxed && shape.empty()) {
            std::unique_ptr<NounSource> contents;
            if (int rc = n.open(0, contents)) return rc;
            return convert(*contents, true, depth + 1, out);  // a boxed atom shows as its contents
        }
        if (shape.empty()) return atom(n, 0, out);

        QVector<qint64> dims(shape.begin(), shape.end());
        QVector<JValue> elements;
        if (kind == NounSource::Kind::Character) {
            // One text per row: the last dimension becomes 1.
            const std::int64_t columns = shape.back();
            std::int64_t rows = 1;
            for (std::size_t d = 0; d + 1 < shape.size(); ++d)
                if (__builtin_mul_overflow(rows, shape[d], &rows)) return kLimit;
            dims.back() = 1;
            elements.reserve(qsizetype(rows));
            for (std::int64_t r = 0; r < rows; ++r) {
                if ((r & 0xffff) == 0 && stopped()) return kAttention;
                elements.push_back(JValue::fromText(n.characters(r * columns, columns)));
            }
        } else {
            const std::int64_t count = n.count();
            elements.reserve(qsizetype(count));
            for (std::int64_t i = 0; i < count; ++i) {
                if ((i & 0xffff) == 0 && stopped()) return kAttention;
                JValue element;
                if (kind == NounSource::Kind::Boxed) {
                    std::unique_ptr<NounSource> contents;
                    if (int rc = n.open(i, contents)) return rc;
                    if (int rc = convert(*contents, true, depth + 1, element)) return rc;
                } else if (int rc = atom(n, i, element)) {
                    return rc;
                }
                elements.push_back(std::move(element));
            }
        }
        std::optional<QString> textForm;
        if (insideBox) {
            QString rep;
            if (int rc = n.linearRep(rep)) return rc;
            textForm = std::move(rep);
        }
        out = JValue::fromArray(std::move(dims), std::move(elements), std::move(textForm));
        return 0;
    }

private:
    bool stopped() const { return m_stop && m_stop->load(std::memory_order_relaxed); }

    int atom(NounSource& n, std::int64_t i, JValue& out)
    {
        switch (n.kind()) {
        case NounSource::Kind::Boolean:
        case NounSource::Kind::Integer: out = JValue::fromInteger(n.integer(i)); return 0;
        case NounSource::Kind::Floating: {
            int digits = 0;
            if (int rc = precision(n, digits)) return rc;
            const double d = n.floating(i);
            out = JValue::fromDouble(d, QString::fromStdString(j::formatFloat(d, digits)));
            return 0;
        }
        case NounSource::Kind::Complex: {
            int digits = 0;
            if (int rc = precision(n, digits)) return rc;
            // The console has no complex numbers: the real part, spelt as J spells the whole.
            const j::Complex z = n.complex(i);
            out = JValue::fromDouble(z.real(), QString::fromStdString(j::formatComplex(z, digits)));
            return 0;
        }
        case NounSource::Kind::Exact: out = JValue::fromDouble(n.floating(i), n.exactSpelling(i)); return 0;
        case NounSource::Kind::Character: out = JValue::fromText(n.characters(i, 1)); return 0;
        case NounSource::Kind::Boxed: break;
        }
        return 0;
    }

    // Asked once per conversion, when the first number that needs it comes.
    int precision(NounSource& n, int& out)
    {
        if (m_precision < 0)
            if (int rc = n.printPrecision(m_precision)) return rc;
        out = m_precision;
        return 0;
    }

    const std::atomic<bool>* m_stop;
    int m_precision = -1;
};

}  // namespace

int toConsoleValue(NounSource& noun, JValue& out, const std::atomic<bool>* stop)
{
    try {
        Converter converter(stop);
        JValue value;
        if (int rc = converter.convert(noun, false, 0, value)) return rc;
        out = std::move(value);
        return 0;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

}  // namespace engine
