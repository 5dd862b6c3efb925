// The built-in engine: our own J interpreter behind the engine interface.
#include <atomic>

#include <QtGlobal>

#include "engine/JEngine.h"
#include "engine/console_value.h"
#include "j/display/display.h"
#include "j/interrupt.h"
#include "j/session.h"
#include "j/stdlib/stdlib.h"

namespace engine {

namespace {

// A noun of our interpreter as the console's converter reads it.
class InterpreterNoun : public NounSource {
public:
    InterpreterNoun(j::Noun noun, int precision)
        : m_noun(std::move(noun)), m_shape(m_noun->shape().begin(), m_noun->shape().end()), m_precision(precision)
    {
    }

    Kind kind() const override
    {
        switch (m_noun->type()) {
        case j::Type::Boolean: return Kind::Boolean;
        case j::Type::Integer: return Kind::Integer;
        case j::Type::Floating: return Kind::Floating;
        case j::Type::Complex: return Kind::Complex;
        case j::Type::Extended:
        case j::Type::Rational: return Kind::Exact;
        case j::Type::Literal:
        case j::Type::Literal2:
        case j::Type::Literal4: return Kind::Character;
        case j::Type::Boxed: break;
        }
        return Kind::Boxed;
    }
    const std::vector<std::int64_t>& shape() const override { return m_shape; }

    QString characters(std::int64_t start, std::int64_t length) const override
    {
        switch (m_noun->type()) {
        case j::Type::Literal2:
            return QString::fromUtf16(reinterpret_cast<const char16_t*>(m_noun->data<std::uint16_t>() + start),
                                      qsizetype(length));
        case j::Type::Literal4:
            return QString::fromUcs4(reinterpret_cast<const char32_t*>(m_noun->data<std::uint32_t>() + start),
                                     qsizetype(length));
        default: return QString::fromUtf8(m_noun->data<char>() + start, qsizetype(length));
        }
    }
    std::int64_t integer(std::int64_t i) const override
    {
        return m_noun->type() == j::Type::Boolean ? m_noun->data<std::uint8_t>()[i] : m_noun->data<std::int64_t>()[i];
    }
    double floating(std::int64_t i) const override { return j::floatAt(m_noun, i); }
    QString exactSpelling(std::int64_t i) const override
    {
        return QString::fromStdString(j::formatAtom(m_noun, i, m_precision));
    }
    std::complex<double> complex(std::int64_t i) const override { return m_noun->data<j::Complex>()[i]; }

    int open(std::int64_t i, std::unique_ptr<NounSource>& contents) override
    {
        contents = std::make_unique<InterpreterNoun>(m_noun->data<j::Noun>()[i], m_precision);
        return 0;
    }
    int linearRep(QString& out) override
    {
        out = QString::fromStdString(j::linearRep(j::Value(m_noun)));
        return 0;
    }
    int printPrecision(int& out) override
    {
        out = m_precision;
        return 0;
    }

private:
    j::Noun m_noun;
    std::vector<std::int64_t> m_shape;
    int m_precision;
};

class BuiltinEngine : public JEngine {
public:
    // What a sentence writes to the session's output (1!:2 ]2) goes on to the
    // console as it is written. The session starts with the standard library.
    BuiltinEngine()
    {
        m_session.output = [this](std::string_view text) {
            writeOutput(QString::fromUtf8(text.data(), qsizetype(text.size())));
        };
        loadLibrary();
    }

    int Do(const QString& sentence) override
    {
        m_stop.store(false);
        return m_session.run(sentence.toStdString()).error;
    }

    int GetB(const QString& name, JValue& value) override
    {
        m_stop.store(false);
        j::Noun noun;
        if (int rc = m_session.get(name.toStdString(), noun)) return rc;
        InterpreterNoun source(std::move(noun), m_session.settings.printPrecision);
        return toConsoleValue(source, value, &m_stop);
    }

    // Clear-J: a fresh session, with the standard library loaded again.
    void Clear() override
    {
        m_session.clear();
        loadLibrary();
    }

    void Interrupt() override
    {
        m_stop.store(true);
        j::requestInterrupt();
    }

private:
    // A fault of the library is reported rather than passing unseen.
    void loadLibrary()
    {
        std::string report = j::loadStandardLibrary(m_session);
        if (!report.empty()) qWarning("standard library: %s", report.c_str());
    }

    j::Session m_session;
    std::atomic<bool> m_stop{false};
};

}  // namespace

std::unique_ptr<JEngine> makeBuiltinEngine() { return std::make_unique<BuiltinEngine>(); }

}  // namespace engine
