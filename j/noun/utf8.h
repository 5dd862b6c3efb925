// UTF-8 and the codes of J's characters: decoding as u: checks it,
// encoding as J writes characters out, and the columns a character takes
// on screen.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "j/noun/noun.h"

namespace j::utf8 {

// The largest code point.
constexpr std::uint32_t kMaxCode = 0x10FFFF;
inline bool isSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
inline bool isHighSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLowSurrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
inline std::uint32_t joinSurrogates(std::uint32_t high, std::uint32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The bytes J writes for code c: the usual forms of one to four bytes, a
// surrogate written in three like any other code below 0x10000, and codes
// past U+10FFFF in the four-byte pattern with the first byte wrapped as J
// wraps it.
void append(std::string& out, std::uint32_t c);

// The character at byte i of p (n bytes), decoded strictly as decode reads
// it: its code in c and i moved past it; false, with i and c unchanged in
// meaning, for a sequence that is no UTF-8.
inline bool decodeAt(const std::uint8_t* p, std::size_t n, std::size_t& i, std::uint32_t& c)
{
    const std::uint8_t b = p[i];
    if (b < 0x80) {
        c = b;
        ++i;
        return true;
    }
    std::size_t len;
    std::uint32_t least;
    if (b >= 0xC2 && b <= 0xDF) { len = 2; c = b & 0x1F; least = 0x80; }
    else if (b >= 0xE0 && b <= 0xEF) { len = 3; c = b & 0x0F; least = 0x800; }
    else if (b >= 0xF0 && b <= 0xF4) { len = 4; c = b & 0x07; least = 0x10000; }
    else return false;
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) return false;
        c = (c << 6) | (p[i + k] & 0x3F);
    }
    if (c < least || c > kMaxCode) return false;
    i += len;
    return true;
}

// Bytes decoded strictly, as 7 u: and 9 u: read them: false for a byte that
// starts no sequence, a sequence cut short, an overlong form or a code past
// U+10FFFF. An encoded surrogate reads as its code.
bool decode(std::string_view s, std::vector<std::uint32_t>& out);

// Whether bytes are UTF-8 as decode reads it.
bool isValid(std::string_view s);

// The columns J gives code c in a display: 2 for East Asian wide and full
// width characters (and the other ranges J counts so), else 1.
int columns(std::uint32_t c);

// The text of characters start .. start+length-1 of a character noun as J
// writes it: bytes as they are; wide characters in UTF-8, a high surrogate
// followed by a low one joined into their code.
std::string text(const Noun& n, std::int64_t start, std::int64_t length);

// Text as the verbs that read sentences and names take it (;: ". 0!: and
// the foreigns): wide characters whose codes all fit in a byte become those
// bytes, as J reads them; any other noun is left as it is.
Noun asBytes(const Noun& y);

}  // namespace j::utf8
