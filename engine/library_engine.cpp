// An installed J engine library driven through its entry points JInit, JDo,
// JGetM and JFree, and JInterrupt where the library has it.
//
// JGetM answers with addresses inside the engine that stay valid only until
// the next call, so every answer is copied at once. The elements of a boxed
// answer are the engine's own references and are never read: a box's
// contents are fetched by assigning them to a name of our own through JDo
// and reading that name, and those names are erased afterwards. The console's
// one converter (console_value.h) turns what is read into a console value,
// numbers spelt at the session's print precision (9!:10), so a value reads
// the same whichever engine made it.
#include "engine/library_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

#include "engine/console_value.h"
#include "j/error.h"
#include "j/parse/words.h"

namespace engine {

namespace {

// The entry points as the library exports them (C calling convention).
extern "C" {
using JInitFn = void* (*)();
using JDoFn = int (*)(void* session, char* sentence);
using JGetMFn = int (*)(void* session, char* name, std::int64_t* type, std::int64_t* rank,
                        std::int64_t* shapeAddress, std::int64_t* dataAddress);
using JFreeFn = int (*)(void* session);
using JInterruptFn = int (*)(void* session);
}

struct EntryPoints {
    JInitFn init = nullptr;
    JDoFn run = nullptr;
    JGetMFn getM = nullptr;
    JFreeFn free = nullptr;
    JInterruptFn interrupt = nullptr;  // optional: without it a sentence runs to its end
};

// Element types as JGetM reports them.
enum JType : std::int64_t {
    Boolean = 1,
    Literal = 2,
    Integer = 4,
    Floating = 8,
    Complex = 16,
    Boxed = 32,
    Extended = 64,      // references to the engine's own numbers: read as text
    Rational = 128,
    Literal2 = 131072,  // UTF-16 code units
    Literal4 = 262144,  // Unicode code points
};

// J's errors for failures found on this side of the library.
constexpr int kIllFormedName = j::errorNumber(j::ErrorCode::IllFormedName);
constexpr int kInterface = j::errorNumber(j::ErrorCode::Interface);  // the library answered something impossible
constexpr int kLimit = j::errorNumber(j::ErrorCode::Limit);
constexpr int kNonce = j::errorNumber(j::ErrorCode::Nonce);          // a type the console cannot show
constexpr int kOutOfMemory = j::errorNumber(j::ErrorCode::OutOfMemory);

constexpr std::int64_t kMaxRank = 64;

std::size_t elementSize(std::int64_t type)
{
    switch (type) {
    case Boolean:
    case Literal: return 1;
    case Integer:
    case Floating: return 8;
    case Complex: return 16;
    case Literal2: return 2;
    case Literal4: return 4;
    default: return 0;
    }
}

bool isCharacter(std::int64_t type) { return type == Literal || type == Literal2 || type == Literal4; }

// One answer of JGetM, copied out of the engine.
struct RawNoun {
    std::int64_t type = 0;
    std::vector<std::int64_t> shape;
    std::int64_t count = 1;
    std::vector<unsigned char> bytes;  // the elements; none for boxes

    bool isAtom() const { return shape.empty(); }
    template <typename T> T at(std::int64_t i) const
    {
        T t;
        std::memcpy(&t, bytes.data() + i * sizeof(T), sizeof(T));
        return t;
    }
    // Characters start .. start+length-1 as one text.
    QString text(std::int64_t start, std::int64_t length) const
    {
        const unsigned char* p = bytes.data() + start * elementSize(type);
        if (type == Literal) return QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(length));
        if (type == Literal2) {
            std::u16string units(std::size_t(length), u'\0');
            std::memcpy(units.data(), p, std::size_t(length) * 2);
            return QString::fromUtf16(units.data(), qsizetype(length));
        }
        std::u32string points(std::size_t(length), U'\0');
        std::memcpy(points.data(), p, std::size_t(length) * 4);
        return QString::fromUcs4(points.data(), qsizetype(length));
    }
};

const std::int64_t* addressOf(std::int64_t address)
{
    return reinterpret_cast<const std::int64_t*>(static_cast<std::uintptr_t>(address));
}

class LibraryEngine : public JEngine {
public:
    LibraryEngine(EntryPoints entry, void* session, QString profile)
        : m_entry(entry), m_session(session), m_profile(std::move(profile))
    {
        runProfile();
    }
    // The library stays loaded: an engine may leave threads or exit handlers
    // behind, and unloading their code under them would crash at exit.
    ~LibraryEngine() override { m_entry.free(m_session); }

    int Do(const QString& sentence) override
    {
        QByteArray text = sentence.toUtf8();
        return m_entry.run(m_session, text.data());
    }

    int GetB(const QString& name, JValue& value) override;
    void Clear() override;

    void Interrupt() override
    {
        m_stop.store(true);
        if (m_entry.interrupt) m_entry.interrupt(m_session);
    }

    // The noun `name` copied out of the engine; 0 or J's error number.
    int fetch(const QString& name, RawNoun& out);

private:
    void runProfile();

    EntryPoints m_entry;
    void* m_session;
    QString m_profile;  // the installation's start-up script; empty when it has none
    std::atomic<bool> m_stop{false};
};

int LibraryEngine::fetch(const QString& name, RawNoun& out)
{
    QByteArray text = name.toUtf8();
    std::int64_t type = 0, rank = 0, shapeAddress = 0, dataAddress = 0;
    if (int rc = m_entry.getM(m_session, text.data(), &type, &rank, &shapeAddress, &dataAddress)) return rc;
    if (rank < 0 || rank > kMaxRank || (rank > 0 && shapeAddress == 0)) return kInterface;
    out.type = type;
    out.shape.assign(addressOf(shapeAddress), addressOf(shapeAddress) + rank);
    out.count = 1;
    for (std::int64_t extent : out.shape) {
        if (extent < 0) return kInterface;
        if (__builtin_mul_overflow(out.count, extent, &out.count)) return kLimit;
    }
    if (type == Boxed || type == Extended || type == Rational) return 0;
    const std::size_t size = elementSize(type);
    if (size == 0) return kNonce;
    std::int64_t byteCount = 0;
    if (__builtin_mul_overflow(out.count, std::int64_t(size), &byteCount)) return kLimit;
    if (byteCount > 0 && dataAddress == 0) return kInterface;
    const auto* data = reinterpret_cast<const unsigned char*>(addressOf(dataAddress));
    out.bytes.assign(data, data + byteCount);
    return 0;
}

// A noun held by a name in the library's session, as the console's
// converter reads it. A box's contents go to a name one level down
// (QuenloB1, QuenloB2, ...), fetched when the converter opens the box;
// the names that a reading used are erased when the reading ends.
class LibraryNoun : public NounSource {
public:
    struct Reading {
        LibraryEngine& engine;
        int deepestBox = 0;
        bool usedLinearRep = false;
        bool usedExact = false;
        bool usedPrecision = false;
        int precision = -1;
        ~Reading();
    };

    LibraryNoun(Reading& reading, QString name, int depth) : m_reading(reading), m_name(std::move(name)), m_depth(depth) {}

    // Copies the noun out of the engine; 0 or J's error number.
    int fetch()
    {
        if (int rc = m_reading.engine.fetch(m_name, m_raw)) return rc;
        switch (m_raw.type) {
        case Boolean: m_kind = Kind::Boolean; break;
        case Integer: m_kind = Kind::Integer; break;
        case Floating: m_kind = Kind::Floating; break;
        case Complex: m_kind = Kind::Complex; break;
        case Literal:
        case Literal2:
        case Literal4: m_kind = Kind::Character; break;
        case Boxed: m_kind = Kind::Boxed; break;
        case Extended:
        case Rational: m_kind = Kind::Exact; return fetchExact();
        default: return kNonce;
        }
        return 0;
    }

    // Extended integers and rationals are the engine's own references, so
    // J spells them: every atom's digits (1r3 as J writes it) in one text,
    // and their nearest floats.
    int fetchExact()
    {
        if (m_raw.count == 0) return 0;
        m_reading.usedExact = true;
        if (int rc = m_reading.engine.Do(QStringLiteral("QuenloXS =. ; <@(' ' ,~ \":)\"0 , %1").arg(m_name))) return rc;
        if (int rc = m_reading.engine.Do(QStringLiteral("QuenloXF =. _1 x: , %1").arg(m_name))) return rc;
        RawNoun text, nearest;
        if (int rc = m_reading.engine.fetch(QStringLiteral("QuenloXS"), text)) return rc;
        if (int rc = m_reading.engine.fetch(QStringLiteral("QuenloXF"), nearest)) return rc;
        if (text.type != Literal || text.shape.size() != 1 || nearest.shape.size() != 1 || nearest.count != m_raw.count
            || (nearest.type != Floating && nearest.type != Integer))
            return kInterface;
        m_spellings = text.text(0, text.count).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (m_spellings.size() != m_raw.count) return kInterface;
        m_nearest.resize(std::size_t(m_raw.count));
        for (std::int64_t i = 0; i < m_raw.count; ++i)
            m_nearest[std::size_t(i)] = nearest.type == Floating ? nearest.at<double>(i) : double(nearest.at<std::int64_t>(i));
        return 0;
    }

    Kind kind() const override { return m_kind; }
    const std::vector<std::int64_t>& shape() const override { return m_raw.shape; }
    QString characters(std::int64_t start, std::int64_t length) const override { return m_raw.text(start, length); }
    std::int64_t integer(std::int64_t i) const override
    {
        return m_raw.type == Boolean ? m_raw.at<std::uint8_t>(i) : m_raw.at<std::int64_t>(i);
    }
    double floating(std::int64_t i) const override
    {
        return m_kind == Kind::Exact ? m_nearest[std::size_t(i)] : m_raw.at<double>(i);
    }
    QString exactSpelling(std::int64_t i) const override { return m_spellings[qsizetype(i)]; }
    std::complex<double> complex(std::int64_t i) const override
    {
        return {m_raw.at<double>(2 * i), m_raw.at<double>(2 * i + 1)};
    }

    // Box i opened into the name one level down: > i { , name
    int open(std::int64_t i, std::unique_ptr<NounSource>& contents) override
    {
        const QString inner = QStringLiteral("QuenloB%1").arg(m_depth + 1);
        m_reading.deepestBox = std::max(m_reading.deepestBox, m_depth + 1);
        if (int rc = m_reading.engine.Do(QStringLiteral("%1 =. > %2 { , %3").arg(inner).arg(i).arg(m_name))) return rc;
        auto noun = std::make_unique<LibraryNoun>(m_reading, inner, m_depth + 1);
        if (int rc = noun->fetch()) return rc;
        contents = std::move(noun);
        return 0;
    }

    int linearRep(QString& out) override
    {
        m_reading.usedLinearRep = true;
        if (int rc = m_reading.engine.Do(QStringLiteral("QuenloLR =. 5!:5 <'%1'").arg(m_name))) return rc;
        RawNoun raw;
        if (int rc = m_reading.engine.fetch(QStringLiteral("QuenloLR"), raw)) return rc;
        if (!isCharacter(raw.type) || raw.shape.size() > 1) return kInterface;
        out = raw.text(0, raw.count);
        return 0;
    }

    int printPrecision(int& out) override
    {
        if (m_reading.precision < 0) {
            m_reading.usedPrecision = true;
            if (int rc = m_reading.engine.Do(QStringLiteral("QuenloPP =. 9!:10 ''"))) return rc;
            RawNoun raw;
            if (int rc = m_reading.engine.fetch(QStringLiteral("QuenloPP"), raw)) return rc;
            if (!raw.isAtom() || (raw.type != Integer && raw.type != Boolean)) return kInterface;
            const std::int64_t digits = raw.type == Integer ? raw.at<std::int64_t>(0) : raw.at<std::uint8_t>(0);
            m_reading.precision = int(std::clamp<std::int64_t>(digits, 0, 20));
        }
        out = m_reading.precision;
        return 0;
    }

private:
    Reading& m_reading;
    QString m_name;
    int m_depth;
    RawNoun m_raw;
    Kind m_kind = Kind::Boxed;
    QStringList m_spellings;        // Exact: J's text of each atom
    std::vector<double> m_nearest;  // Exact: the nearest floats
};

LibraryNoun::Reading::~Reading()
{
    QStringList names;
    if (usedPrecision) names << QStringLiteral("QuenloPP");
    if (usedLinearRep) names << QStringLiteral("QuenloLR");
    if (usedExact) names << QStringLiteral("QuenloXS") << QStringLiteral("QuenloXF");
    for (int d = 1; d <= deepestBox; ++d) names << QStringLiteral("QuenloB%1").arg(d);
    if (!names.isEmpty()) engine.Do(QStringLiteral("0 0 $ 4!:55 ;:'%1'").arg(names.join(' ')));
}

int LibraryEngine::GetB(const QString& name, JValue& value)
{
    // Only a well-formed name ever reaches a sentence.
    if (!j::isName(name.toStdString())) return kIllFormedName;
    m_stop.store(false);
    try {
        LibraryNoun::Reading reading{*this};
        LibraryNoun noun(reading, name, 0);
        if (int rc = noun.fetch()) return rc;
        return toConsoleValue(noun, value, &m_stop);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const JValueError&) {
        return kInterface;
    }
}

// The library has no call that clears a session, so Clear brings the one
// session back to a fresh start: every name in z and base erased, every
// other locale destroyed, base current again, print precision and box
// characters at their defaults (J 9.8 switches locales with its own
// cocurrent: 18!:4 is a domain error there). Each step runs even when one
// before failed; then the installation's start-up script runs again.
void LibraryEngine::Clear()
{
    static const char* const kSteps[] = {
        "0 0 $ cocurrent 'z'",
        "0 0 $ 4!:55 (4!:1) 0 1 2 3",
        "0 0 $ cocurrent 'base'",
        "0 0 $ 4!:55 (4!:1) 0 1 2 3",
        "0 0 $ 18!:55 (18!:1 ] 0 1) -. ;:'base z'",
        "0 0 $ 9!:11 (6)",
        "0 0 $ 9!:7 '+++++++++|-'",
    };
    QStringList failures;
    for (const char* step : kSteps)
        if (int rc = Do(QString::fromLatin1(step)))
            failures << QStringLiteral("%1 (error %2)").arg(QString::fromLatin1(step)).arg(rc);
    if (!failures.isEmpty())
        throw std::runtime_error("the J engine could not be cleared: " + failures.join("; ").toStdString());
    runProfile();
}

// J text for a string: quoted, with its quotes doubled.
QString quotedJ(const QString& text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// The installation's start-up script, run as J's own front ends run it:
// BINPATH_z_ names the library's folder and ARGV_z_ the program, then the
// script runs silently. A script that fails leaves the session as far as it
// got and says so on stderr: the console stays usable.
void LibraryEngine::runProfile()
{
    if (m_profile.isEmpty()) return;
    const QString folder = QFileInfo(m_profile).absolutePath();
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QStringLiteral("quenlo");
    const QString steps[] = {
        QStringLiteral("BINPATH_z_=: %1").arg(quotedJ(folder)),
        QStringLiteral("ARGV_z_=: ,<%1").arg(quotedJ(program)),
        QStringLiteral("0!:0 <%1").arg(quotedJ(m_profile)),
    };
    for (const QString& step : steps)
        if (int rc = Do(step)) {
            std::fprintf(stderr, "quenlo: %s: the start-up script stopped with J error %d\n",
                         qPrintable(m_profile), rc);
            return;
        }
}

template <typename F> bool lookUp(void* library, const char* symbol, F& out)
{
    out = reinterpret_cast<F>(dlsym(library, symbol));
    return out != nullptr;
}

[[noreturn]] void startFailure(const QString& path, const QString& reason)
{
    throw EngineStartError(QStringLiteral("%1: %2").arg(path, reason).toStdString());
}

}  // namespace

std::unique_ptr<JEngine> makeLibraryEngine(const QString& path)
{
    if (path.isEmpty()) startFailure(path, QStringLiteral("no J engine library named"));
    void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        startFailure(path, QStringLiteral("cannot be loaded as a J engine library: %1")
                               .arg(why ? QString::fromLocal8Bit(why) : QStringLiteral("unknown reason")));
    }
    EntryPoints entry;
    const char* missing = !lookUp(library, "JInit", entry.init) ? "JInit"
                          : !lookUp(library, "JDo", entry.run)  ? "JDo"
                          : !lookUp(library, "JGetM", entry.getM) ? "JGetM"
                          : !lookUp(library, "JFree", entry.free) ? "JFree"
                                                                  : nullptr;
    lookUp(library, "JInterrupt", entry.interrupt);
    if (missing) {
        dlclose(library);
        startFailure(path, QStringLiteral("not a J engine library: it has no entry point %1").arg(missing));
    }
    void* session = entry.init();
    if (!session) {
        dlclose(library);
        startFailure(path, QStringLiteral("JInit could not start a J session"));
    }
    const QString profile = QFileInfo(path).absoluteDir().filePath(QStringLiteral("profile.ijs"));
    return std::make_unique<LibraryEngine>(entry, session, QFileInfo(profile).isFile() ? profile : QString());
}

}  // namespace engine
