#include "j/noun/utf8.h"

#include <algorithm>
#include <array>

namespace j::utf8 {

void append(std::string& out, std::uint32_t c)
{
    auto byte = [&](std::uint32_t b) { out += static_cast<char>(static_cast<std::uint8_t>(b)); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 + (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 + (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 + (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

bool decode(std::string_view s, std::vector<std::uint32_t>& out)
{
    out.clear();
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    std::uint32_t c;
    for (std::size_t i = 0; i < s.size();) {
        if (!decodeAt(p, s.size(), i, c)) return false;
        out.push_back(c);
    }
    return true;
}

bool isValid(std::string_view s)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    std::uint32_t c;
    for (std::size_t i = 0; i < s.size();)
        if (!decodeAt(p, s.size(), i, c)) return false;
    return true;
}

namespace {

// The first code of each run of codes of one width, with that width, in
// order: the columns J gives every code point.
struct Run {
    std::uint32_t first;
    std::uint8_t width;
};
constexpr Run kRuns[] = {
    {0x0, 1},     {0x1100, 2},  {0x1160, 1},  {0x231a, 2},  {0x231c, 1},  {0x2329, 2},  {0x232b, 1},  {0x23e9, 2},
    {0x23ed, 1},  {0x23f0, 2},  {0x23f1, 1},  {0x23f3, 2},  {0x23f4, 1},  {0x25fd, 2},  {0x25ff, 1},  {0x2614, 2},
    {0x2616, 1},  {0x2648, 2},  {0x2654, 1},  {0x267f, 2},  {0x2680, 1},  {0x2693, 2},  {0x2694, 1},  {0x26a1, 2},
    {0x26a2, 1},  {0x26aa, 2},  {0x26ac, 1},  {0x26bd, 2},  {0x26bf, 1},  {0x26c4, 2},  {0x26c6, 1},  {0x26ce, 2},
    {0x26cf, 1},  {0x26d4, 2},  {0x26d5, 1},  {0x26ea, 2},  {0x26eb, 1},  {0x26f2, 2},  {0x26f4, 1},  {0x26f5, 2},
    {0x26f6, 1},  {0x26fa, 2},  {0x26fb, 1},  {0x26fd, 2},  {0x26fe, 1},  {0x2705, 2},  {0x2706, 1},  {0x270a, 2},
    {0x270c, 1},  {0x2728, 2},  {0x2729, 1},  {0x274c, 2},  {0x274d, 1},  {0x274e, 2},  {0x274f, 1},  {0x2753, 2},
    {0x2756, 1},  {0x2757, 2},  {0x2758, 1},  {0x2795, 2},  {0x2798, 1},  {0x27b0, 2},  {0x27b1, 1},  {0x27bf, 2},
    {0x27c0, 1},  {0x2b1b, 2},  {0x2b1d, 1},  {0x2b50, 2},  {0x2b51, 1},  {0x2b55, 2},  {0x2b56, 1},  {0x2e80, 2},
    {0x2e9a, 1},  {0x2e9b, 2},  {0x2ef4, 1},  {0x2f00, 2},  {0x2fd6, 1},  {0x2ff0, 2},  {0x2ffc, 1},  {0x3000, 2},
    {0x303f, 1},  {0x3041, 2},  {0x4dc0, 1},  {0x4e00, 2},  {0xa4c7, 1},  {0xa960, 2},  {0xa97d, 1},  {0xac00, 2},
    {0xd7a4, 1},  {0xe000, 2},  {0xfb00, 1},  {0xfe10, 2},  {0xfe1a, 1},  {0xfe30, 2},  {0xfe6c, 1},  {0xff01, 2},
    {0xff61, 1},  {0xffe0, 2},  {0xffe7, 1},  {0x16fe0, 2}, {0x16fe1, 1}, {0x17000, 2}, {0x187ed, 1}, {0x18800, 2},
    {0x18af3, 1}, {0x1b000, 2}, {0x1b002, 1}, {0x1f004, 2}, {0x1f005, 1}, {0x1f0cf, 2}, {0x1f0d0, 1}, {0x1f18e, 2},
    {0x1f18f, 1}, {0x1f191, 2}, {0x1f19b, 1}, {0x1f200, 2}, {0x1f203, 1}, {0x1f210, 2}, {0x1f23c, 1}, {0x1f240, 2},
    {0x1f249, 1}, {0x1f250, 2}, {0x1f252, 1}, {0x1f300, 2}, {0x1f321, 1}, {0x1f32d, 2}, {0x1f336, 1}, {0x1f337, 2},
    {0x1f37d, 1}, {0x1f37e, 2}, {0x1f394, 1}, {0x1f3a0, 2}, {0x1f3cb, 1}, {0x1f3cf, 2}, {0x1f3d4, 1}, {0x1f3e0, 2},
    {0x1f3f1, 1}, {0x1f3f4, 2}, {0x1f3f5, 1}, {0x1f3f8, 2}, {0x1f43f, 1}, {0x1f440, 2}, {0x1f441, 1}, {0x1f442, 2},
    {0x1f4fd, 1}, {0x1f4ff, 2}, {0x1f53e, 1}, {0x1f54b, 2}, {0x1f54f, 1}, {0x1f550, 2}, {0x1f568, 1}, {0x1f57a, 2},
    {0x1f57b, 1}, {0x1f595, 2}, {0x1f597, 1}, {0x1f5a4, 2}, {0x1f5a5, 1}, {0x1f5fb, 2}, {0x1f650, 1}, {0x1f680, 2},
    {0x1f6c6, 1}, {0x1f6cc, 2}, {0x1f6cd, 1}, {0x1f6d0, 2}, {0x1f6d3, 1}, {0x1f6eb, 2}, {0x1f6ed, 1}, {0x1f6f4, 2},
    {0x1f6f7, 1}, {0x1f910, 2}, {0x1f91f, 1}, {0x1f920, 2}, {0x1f928, 1}, {0x1f930, 2}, {0x1f931, 1}, {0x1f933, 2},
    {0x1f93f, 1}, {0x1f940, 2}, {0x1f94c, 1}, {0x1f950, 2}, {0x1f95f, 1}, {0x1f980, 2}, {0x1f992, 1}, {0x1f9c0, 2},
    {0x1f9c1, 1}, {0x20000, 2}, {0x2fffe, 1}, {0x30000, 2}, {0x3fffe, 1},
};

}  // namespace

int columns(std::uint32_t c)
{
    if (c < 0x1100) return 1;
    const Run* r = std::upper_bound(std::begin(kRuns), std::end(kRuns), c,
                                    [](std::uint32_t v, const Run& run) { return v < run.first; });
    return r[-1].width;
}

std::string text(const Noun& n, std::int64_t start, std::int64_t length)
{
    std::string out;
    // Wide characters one by one; a surrogate pair is one character.
    auto encode = [&](const auto* p) {
        out.reserve(std::size_t(length));
        for (std::int64_t i = 0; i < length; ++i) {
            std::uint32_t c = p[i];
            if (isHighSurrogate(c) && i + 1 < length && isLowSurrogate(p[i + 1])) c = joinSurrogates(c, p[++i]);
            append(out, c);
        }
        return out;
    };
    switch (n->type()) {
    case Type::Literal: return std::string(n->data<char>() + start, std::size_t(length));
    case Type::Literal2: return encode(n->data<std::uint16_t>() + start);
    case Type::Literal4: return encode(n->data<std::uint32_t>() + start);
    default: return out;
    }
}

Noun asBytes(const Noun& y)
{
    if (y->type() != Type::Literal2 && y->type() != Type::Literal4) return y;
    const std::int64_t n = y->count();
    for (std::int64_t i = 0; i < n; ++i)
        if (charCodeAt(y, i) > 0xFF) return y;
    Noun r = makeNoun(Type::Literal, y->shape());
    char* d = r.mut()->data<char>();
    for (std::int64_t i = 0; i < n; ++i) d[i] = char(std::uint8_t(charCodeAt(y, i)));
    return r;
}

}  // namespace j::utf8
