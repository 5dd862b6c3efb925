// 3!: — the binary representation of a noun and back (3!:1 3!:2), its hex
// form (3!:3), and conversions between numbers and their bytes (3!:4 3!:5).
//
// A block: a flags word whose first byte tells the form (0xe0 + 2 for
// 64-bit words + 1 for little-endian), the type as 3!:0 numbers it, the atom
// count, the rank, the shape, then the atoms padded to a whole word. A boxed
// block holds one word per box, the byte offset of that box's own block from
// the start of the enclosing block, then those blocks in order. Wide
// characters keep their little-endian bytes in every form, as J writes them.
#include <bit>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "j/foreign/foreign.h"
#include "j/noun/exact.h"

namespace j {

namespace {

// The word size and byte order of a form; x of 3!:1 and 3!:3 chooses one.
struct Form {
    int word = 8;
    bool big = false;
};

Form formOf(const Noun& x)
{
    if (x->rank() > 0) fail(ErrorCode::Rank);
    switch (toInt(x)) {
    case 0: return {4, true};
    case 1: return {4, false};
    case 2:
    case 10: return {8, true};
    case 3:
    case 11: return {8, false};
    }
    fail(ErrorCode::Domain);
}

std::int64_t typeCode(Type t)
{
    switch (t) {
    case Type::Boolean: return 1;
    case Type::Literal: return 2;
    case Type::Integer: return 4;
    case Type::Floating: return 8;
    case Type::Complex: return 16;
    case Type::Boxed: return 32;
    case Type::Extended: return 64;
    case Type::Rational: return 128;
    case Type::Literal2: return 131072;
    case Type::Literal4: return 262144;
    }
    fail(ErrorCode::Domain);
}

// Appends unsigned value v in `size` bytes in the form's byte order.
void putBytes(std::string& out, std::uint64_t v, int size, bool big)
{
    for (int i = 0; i < size; ++i) {
        int shift = 8 * (big ? size - 1 - i : i);
        out.push_back(char((v >> shift) & 0xff));
    }
}

// A word; a value beyond 32 bits in a 32-bit form is limit error.
void putWord(std::string& out, std::int64_t v, Form f)
{
    if (f.word == 4 && (v < INT32_MIN || v > INT32_MAX)) fail(ErrorCode::Limit);
    putBytes(out, std::uint64_t(v), f.word, f.big);
}

void putDouble(std::string& out, double d, Form f) { putBytes(out, std::bit_cast<std::uint64_t>(d), 8, f.big); }

void pad(std::string& out, std::size_t start, Form f)
{
    while ((out.size() - start) % std::size_t(f.word)) out.push_back('\0');
}

// The block of one GMP integer's limbs, as extended and rational numbers
// hold them: a character block of 8 bytes a limb, its one axis the limb
// count with the number's sign, the limbs lowest first.
void writeLimbs(mpz_srcptr z, Form f, std::string& out)
{
    std::size_t start = out.size();
    std::int64_t limbs = std::int64_t(mpz_size(z));
    out.push_back(char(0xe2 + (f.big ? 0 : 1)));
    out.append(7, '\0');
    putWord(out, 2, f);
    putWord(out, 8 * limbs, f);
    putWord(out, 1, f);
    putWord(out, mpz_sgn(z) < 0 ? -limbs : limbs, f);
    for (std::int64_t i = 0; i < limbs; ++i) putBytes(out, mpz_getlimbn(z, mp_size_t(i)), 8, f.big);
    pad(out, start, f);
}

void writeBlock(const Noun& y, Form f, std::string& out);

// An extended or rational array: one offset a number (two for a rational:
// numerator, denominator), then the limb blocks. J's 32-bit forms of these
// do not read back in J itself, so here they give nonce error.
void writeExact(const Noun& y, Form f, std::size_t start, std::string& out)
{
    if (f.word != 8) fail(ErrorCode::Nonce);
    bool rational = y->type() == Type::Rational;
    std::int64_t parts = y->count() * (rational ? 2 : 1);
    std::size_t table = out.size();
    out.append(std::size_t(parts * 8), '\0');
    std::int64_t k = 0;
    auto next = [&](mpz_srcptr z) {
        std::string offset;
        putWord(offset, std::int64_t(out.size() - start), f);
        out.replace(table + std::size_t(k++ * 8), 8, offset);
        writeLimbs(z, f, out);
    };
    for (std::int64_t i = 0; i < y->count(); ++i) {
        const Noun& e = y->data<Noun>()[i];
        if (!rational) {
            next(ZView(e));
        } else if (int inf = rationalInfinite(e)) {
            Mpz num, den;
            mpz_set_si(num, inf);
            next(num);
            next(den);
        } else {
            QView q(e);
            next(mpq_numref(q.v));
            next(mpq_denref(q.v));
        }
    }
}

void writeBlock(const Noun& y, Form f, std::string& out)
{
    Type t = y->type();
    std::size_t start = out.size();
    out.push_back(char(0xe0 + (f.word == 8 ? 2 : 0) + (f.big ? 0 : 1)));
    out.append(std::size_t(f.word - 1), '\0');
    putWord(out, typeCode(t), f);
    putWord(out, y->count(), f);
    putWord(out, y->rank(), f);
    for (std::int64_t d : y->shape()) putWord(out, d, f);
    std::int64_t n = y->count();
    switch (t) {
    case Type::Boolean: out.append(reinterpret_cast<const char*>(y->data<std::uint8_t>()), std::size_t(n)); break;
    case Type::Literal: out.append(y->data<char>(), std::size_t(n)); break;
    case Type::Literal2:
        for (std::int64_t i = 0; i < n; ++i) putBytes(out, y->data<std::uint16_t>()[i], 2, false);
        break;
    case Type::Literal4:
        for (std::int64_t i = 0; i < n; ++i) putBytes(out, y->data<std::uint32_t>()[i], 4, false);
        break;
    case Type::Integer:
        for (std::int64_t i = 0; i < n; ++i) putWord(out, y->data<std::int64_t>()[i], f);
        break;
    case Type::Floating:
        for (std::int64_t i = 0; i < n; ++i) putDouble(out, y->data<double>()[i], f);
        break;
    case Type::Complex:
        for (std::int64_t i = 0; i < n; ++i) {
            putDouble(out, y->data<Complex>()[i].real(), f);
            putDouble(out, y->data<Complex>()[i].imag(), f);
        }
        break;
    case Type::Boxed: {
        std::size_t table = out.size();
        out.append(std::size_t(n * f.word), '\0');
        for (std::int64_t i = 0; i < n; ++i) {
            std::string offset;
            putWord(offset, std::int64_t(out.size() - start), f);
            out.replace(table + std::size_t(i * f.word), std::size_t(f.word), offset);
            writeBlock(y->data<Noun>()[i], f, out);
        }
        break;
    }
    case Type::Extended:
    case Type::Rational: writeExact(y, f, start, out); break;
    }
    pad(out, start, f);
}

std::string binaryOf(const Noun& y, Form f)
{
    std::string out;
    writeBlock(y, f, out);
    return out;
}

// Reads blocks back, every offset and count checked against the bytes
// there are: what does not fit is length error, what makes no sense domain error.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes)
    {
        // Shorter than a 32-bit header and one more byte, length error before
        // the flags are looked at, as in J.
        if (bytes.size() <= 16) fail(ErrorCode::Length);
        unsigned char flags = static_cast<unsigned char>(bytes[0]);
        if ((flags & 0xfc) != 0xe0) fail(ErrorCode::Domain);
        m_form.word = (flags & 2) ? 8 : 4;
        m_form.big = !(flags & 1);
        if (bytes.size() <= 4 * std::size_t(m_form.word)) fail(ErrorCode::Length);
    }

    // The noun of the block at `start`. The flags of a box's block are not
    // looked at, as in J; each block is read once however many boxes point
    // at it, so overlapping offsets cannot multiply the work.
    Noun block(std::size_t start, int depth)
    {
        // Each box's block lies after its offset table, so nesting is bounded
        // by the length; the cap keeps garbage from exhausting the stack.
        if (depth > kMaxDepth) fail(ErrorCode::Stack);
        if (auto seen = m_read.find(start); seen != m_read.end()) return seen->second;
        std::size_t at = start + std::size_t(m_form.word);
        Type t = typeOf(word(at));
        std::int64_t n = word(at);
        if (n < 0) fail(ErrorCode::Domain);
        std::int64_t r = word(at);
        if (r < 0 || r >= 64) fail(ErrorCode::Rank);
        std::vector<std::int64_t> shape(static_cast<std::size_t>(r));
        std::int64_t product = 1;
        for (std::int64_t& d : shape) {
            d = word(at);
            if (d < 0) fail(ErrorCode::Length);
            if (d && product > INT64_MAX / d) fail(ErrorCode::Length);
            product *= d;
        }
        if (product != n) fail(ErrorCode::Length);
        if (isExact(t) && m_form.word != 8) fail(ErrorCode::Nonce);
        std::size_t parts = t == Type::Rational ? 2 : 1;
        std::size_t size = t == Type::Boxed || t == Type::Integer ? std::size_t(m_form.word)
                           : isExact(t)                           ? 8 * parts
                                                                  : elementSize(t);
        if (std::uint64_t(n) > (m_bytes.size() - std::min(at, m_bytes.size())) / size) fail(ErrorCode::Length);
        Noun z = makeNoun(t, shape);
        switch (t) {
        case Type::Boolean:
            for (std::int64_t i = 0; i < n; ++i) {
                auto b = std::uint8_t(m_bytes[at + std::size_t(i)]);
                if (b > 1) fail(ErrorCode::Domain);
                z.mut()->data<std::uint8_t>()[i] = b;
            }
            break;
        case Type::Literal: std::memcpy(z.mut()->data<char>(), m_bytes.data() + at, std::size_t(n)); break;
        case Type::Literal2:
            for (std::int64_t i = 0; i < n; ++i) z.mut()->data<std::uint16_t>()[i] = std::uint16_t(unsignedAt(at + std::size_t(2 * i), 2, false));
            break;
        case Type::Literal4:
            for (std::int64_t i = 0; i < n; ++i) z.mut()->data<std::uint32_t>()[i] = std::uint32_t(unsignedAt(at + std::size_t(4 * i), 4, false));
            break;
        case Type::Integer: {
            std::size_t p = at;
            for (std::int64_t i = 0; i < n; ++i) z.mut()->data<std::int64_t>()[i] = word(p);
            break;
        }
        case Type::Floating:
            for (std::int64_t i = 0; i < n; ++i) z.mut()->data<double>()[i] = doubleAt(at + std::size_t(8 * i));
            break;
        case Type::Complex:
            for (std::int64_t i = 0; i < n; ++i)
                z.mut()->data<Complex>()[i] = Complex(doubleAt(at + std::size_t(16 * i)), doubleAt(at + std::size_t(16 * i + 8)));
            break;
        case Type::Boxed: {
            std::size_t p = at;
            std::size_t tableEnd = at + std::size_t(n) * std::size_t(m_form.word);
            for (std::int64_t i = 0; i < n; ++i) {
                std::int64_t offset = word(p);
                if (offset < 0 || std::uint64_t(offset) >= m_bytes.size() - start) fail(ErrorCode::Index);
                std::size_t child = start + std::size_t(offset);
                // An offset into the block's own header or table would loop.
                if (child < tableEnd) fail(ErrorCode::Domain);
                z.mut()->data<Noun>()[i] = block(child, depth + 1);
            }
            break;
        }
        case Type::Extended:
        case Type::Rational: {
            std::size_t p = at;
            std::size_t tableEnd = at + std::size_t(n) * size;
            for (std::int64_t i = 0; i < n; ++i) {
                Mpz num, den;
                limbsAt(start, tableEnd, word(p), num);
                if (t == Type::Extended) {
                    z.mut()->data<Noun>()[i] = extendedOf(num);
                    continue;
                }
                limbsAt(start, tableEnd, word(p), den);
                int denSign = mpz_sgn(den.v);
                if (denSign == 0) {
                    // J's rational infinities: a numerator of 1 or _1 over 0.
                    if (mpz_cmpabs_ui(num, 1) != 0) fail(ErrorCode::Domain);
                    z.mut()->data<Noun>()[i] = rationalInfinity(mpz_sgn(num.v));
                    continue;
                }
                Mpq q;
                mpz_set(mpq_numref(q.v), num);
                mpz_set(mpq_denref(q.v), den);
                mpq_canonicalize(q);
                z.mut()->data<Noun>()[i] = rationalOf(q);
            }
            break;
        }
        }
        m_read.emplace(start, z);
        return z;
    }

private:
    static constexpr int kMaxDepth = 10000;

    // The GMP integer of the limb block at `offset` from `start`, which must
    // lie past the offset table ending at `tableEnd`.
    void limbsAt(std::size_t start, std::size_t tableEnd, std::int64_t offset, mpz_ptr z) const
    {
        if (offset < 0 || std::uint64_t(offset) >= m_bytes.size() - start) fail(ErrorCode::Index);
        std::size_t at = start + std::size_t(offset);
        if (at < tableEnd) fail(ErrorCode::Domain);
        at += 8;
        if (word(at) != 2) fail(ErrorCode::Domain);
        std::int64_t bytes = word(at);
        if (word(at) != 1) fail(ErrorCode::Rank);
        std::int64_t limbs = word(at);
        std::uint64_t magnitude = limbs < 0 ? 0 - std::uint64_t(limbs) : std::uint64_t(limbs);
        if (bytes < 0 || std::uint64_t(bytes) != 8 * magnitude) fail(ErrorCode::Length);
        if (magnitude > (m_bytes.size() - std::min(at, m_bytes.size())) / 8) fail(ErrorCode::Length);
        std::vector<std::uint64_t> words(magnitude);
        for (std::uint64_t i = 0; i < magnitude; ++i) words[i] = unsignedAt(at + 8 * i, 8);
        mpz_import(z, magnitude, -1, 8, 0, 0, words.data());
        if (limbs < 0) mpz_neg(z, z);
    }

    std::uint64_t unsignedAt(std::size_t at, int size) const { return unsignedAt(at, size, m_form.big); }

    std::uint64_t unsignedAt(std::size_t at, int size, bool big) const
    {
        if (at > m_bytes.size() || m_bytes.size() - at < std::size_t(size)) fail(ErrorCode::Length);
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i) {
            auto b = static_cast<unsigned char>(m_bytes[at + std::size_t(big ? i : size - 1 - i)]);
            v = (v << 8) | b;
        }
        return v;
    }

    // The signed word at `at`, and `at` moved past it.
    std::int64_t word(std::size_t& at) const
    {
        std::uint64_t v = unsignedAt(at, m_form.word);
        at += std::size_t(m_form.word);
        return m_form.word == 4 ? std::int64_t(std::int32_t(std::uint32_t(v))) : std::int64_t(v);
    }

    double doubleAt(std::size_t at) const { return std::bit_cast<double>(unsignedAt(at, 8)); }

    static Type typeOf(std::int64_t code)
    {
        switch (code) {
        case 1: return Type::Boolean;
        case 2: return Type::Literal;
        case 4: return Type::Integer;
        case 8: return Type::Floating;
        case 16: return Type::Complex;
        case 32: return Type::Boxed;
        case 64: return Type::Extended;
        case 128: return Type::Rational;
        case 131072: return Type::Literal2;
        case 262144: return Type::Literal4;
        }
        fail(ErrorCode::Domain);
    }

    std::string_view m_bytes;
    Form m_form;
    std::unordered_map<std::size_t, Noun> m_read;   // blocks read, by start
};

Noun binaryMonad(const Verb&, const Noun& y) { return text(binaryOf(y, Form{})); }
Noun binaryDyad(const Verb&, const Noun& x, const Noun& y) { return text(binaryOf(y, formOf(x))); }

// 3!:2 — the noun a binary representation stands for.
Noun fromBinary(const Verb&, const Noun& y)
{
    if (y->type() != Type::Literal) fail(y->count() == 0 ? ErrorCode::Length : ErrorCode::Domain);
    std::string_view bytes(y->data<char>(), std::size_t(y->count()));
    Reader reader(bytes);
    return reader.block(0, 0);
}

// 3!:3 — the binary representation in hex, one row per word.
Noun hexTable(const std::string& bytes, Form f)
{
    static const char digits[] = "0123456789abcdef";
    std::int64_t rows = std::int64_t(bytes.size()) / f.word;
    Noun z = makeNoun(Type::Literal, {rows, 2 * std::int64_t(f.word)});
    char* d = z.mut()->data<char>();
    for (unsigned char c : bytes) {
        *d++ = digits[c >> 4];
        *d++ = digits[c & 15];
    }
    return z;
}

Noun hexMonad(const Verb&, const Noun& y) { return hexTable(binaryOf(y, Form{}), Form{}); }
Noun hexDyad(const Verb&, const Noun& x, const Noun& y)
{
    Form f = formOf(x);
    return hexTable(binaryOf(y, f), f);
}

// The list of y's atoms for 3!:4 and 3!:5: rank error above rank 1.
void checkList(const Noun& y)
{
    if (y->rank() > 1) fail(ErrorCode::Rank);
}

// The bytes of a character list, cut into pieces of `size` bytes (length
// error unless they divide evenly).
std::string_view piecesOf(const Noun& y, std::size_t size)
{
    if (y->type() != Type::Literal) fail(ErrorCode::Domain);
    std::string_view bytes(y->data<char>(), std::size_t(y->count()));
    if (bytes.size() % size) fail(ErrorCode::Length);
    return bytes;
}

std::uint64_t littleEndianAt(std::string_view bytes, std::size_t at, std::size_t size)
{
    std::uint64_t v = 0;
    for (std::size_t i = size; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// x 3!:4 y — integers and their little-endian bytes: x = 1 2 3 writes each
// integer of y in its low 2, 4 or 8 bytes; x = 0 reads 2-byte unsigned
// integers from the text y, _1 _2 _3 read 2-, 4- and 8-byte signed ones.
Noun integerBytes(const Verb&, const Noun& x, const Noun& y)
{
    if (x->rank() > 0) fail(ErrorCode::Rank);
    std::int64_t form = toInt(x);
    if (form < -3 || form > 3) fail(ErrorCode::Domain);
    checkList(y);
    std::size_t size = form == 0 ? 2 : std::size_t(1) << std::abs(form);
    if (form > 0) {
        if (y->count() == 0) return text("");
        if (!isNumeric(y->type())) fail(ErrorCode::Domain);
        Noun k = toIntegers(y);
        std::string out;
        out.reserve(std::size_t(k->count()) * size);
        for (std::int64_t i = 0; i < k->count(); ++i) putBytes(out, std::uint64_t(k->data<std::int64_t>()[i]), int(size), false);
        return text(out);
    }
    if (y->count() == 0) return makeList(Type::Integer, 0);
    std::string_view bytes = piecesOf(y, size);
    std::int64_t n = std::int64_t(bytes.size() / size);
    Noun z = makeList(Type::Integer, n);
    std::int64_t* d = z.mut()->data<std::int64_t>();
    for (std::int64_t i = 0; i < n; ++i) {
        std::uint64_t v = littleEndianAt(bytes, std::size_t(i) * size, size);
        if (form == 0) d[i] = std::int64_t(v);
        else if (size == 2) d[i] = std::int16_t(v);
        else if (size == 4) d[i] = std::int32_t(v);
        else d[i] = std::int64_t(v);
    }
    return z;
}

// x 3!:5 y — floats and their little-endian bytes: x = 1 writes each number
// of y as a 4-byte float, 2 as an 8-byte one; _1 and _2 read them back.
Noun floatBytes(const Verb&, const Noun& x, const Noun& y)
{
    if (x->rank() > 0) fail(ErrorCode::Rank);
    std::int64_t form = toInt(x);
    if (form != 1 && form != 2 && form != -1 && form != -2) fail(ErrorCode::Domain);
    checkList(y);
    std::size_t size = std::abs(form) == 1 ? 4 : 8;
    if (form > 0) {
        if (y->count() == 0) return text("");
        if (!isNumeric(y->type())) fail(ErrorCode::Domain);
        Noun f = toType(y, Type::Floating);
        std::string out;
        out.reserve(std::size_t(f->count()) * size);
        for (std::int64_t i = 0; i < f->count(); ++i) {
            double v = f->data<double>()[i];
            if (size == 4) putBytes(out, std::bit_cast<std::uint32_t>(static_cast<float>(v)), 4, false);
            else putBytes(out, std::bit_cast<std::uint64_t>(v), 8, false);
        }
        return text(out);
    }
    if (y->count() == 0) return makeList(Type::Floating, 0);
    std::string_view bytes = piecesOf(y, size);
    std::int64_t n = std::int64_t(bytes.size() / size);
    Noun z = makeList(Type::Floating, n);
    double* d = z.mut()->data<double>();
    for (std::int64_t i = 0; i < n; ++i) {
        std::uint64_t v = littleEndianAt(bytes, std::size_t(i) * size, size);
        d[i] = size == 4 ? double(std::bit_cast<float>(std::uint32_t(v))) : std::bit_cast<double>(v);
    }
    return z;
}

constexpr Foreign kBinary[] = {
    {3, 1, binaryMonad, binaryDyad, {}},
    {3, 2, fromBinary, nullptr, {}},
    {3, 3, hexMonad, hexDyad, {}},
    {3, 4, nullptr, integerBytes, {}},
    {3, 5, nullptr, floatBytes, {}},
};

}  // namespace

std::span<const Foreign> binaryForeigns() { return kBinary; }

}  // namespace j
