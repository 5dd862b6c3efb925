#include <cmath>
#include <cstdio>

#include "j/display/display.h"
#include "j/noun/utf8.h"
#include "j/noun/exact.h"

namespace j {

std::string formatInt(std::int64_t i)
{
    std::string s = std::to_string(i);
    if (s[0] == '-') s[0] = '_';
    return s;
}

std::string formatFloat(double d, int precision)
{
    if (std::isnan(d)) return "_.";
    if (std::isinf(d)) return d > 0 ? "_" : "__";
    if (d == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", precision, d);
    // C spells 1e+06 and -1.5e-05; J spells 1e6 and _1.5e_5.
    std::string out;
    for (const char* p = buf; *p; ++p) {
        char c = *p;
        if (c == '-') {
            out += '_';
        } else if (c == 'e') {
            out += 'e';
            ++p;
            if (*p == '-') out += '_';
            else if (*p != '+') --p;
            ++p;
            while (*p == '0' && p[1]) ++p;
            --p;
        } else {
            out += c;
        }
    }
    return out;
}

std::string formatComplex(Complex z, int precision)
{
    if (z.imag() == 0) return formatFloat(z.real(), precision);
    return formatFloat(z.real(), precision) + "j" + formatFloat(z.imag(), precision);
}

std::string formatAtom(const Noun& n, std::int64_t i, int precision)
{
    switch (n->type()) {
    case Type::Boolean: return n->data<std::uint8_t>()[i] ? "1" : "0";
    case Type::Integer: return formatInt(n->data<std::int64_t>()[i]);
    case Type::Floating: return formatFloat(n->data<double>()[i], precision);
    case Type::Complex: return formatComplex(n->data<Complex>()[i], precision);
    case Type::Extended: return formatExtended(n->data<Noun>()[i]);
    case Type::Rational: return formatRational(n->data<Noun>()[i]);
    case Type::Literal:
    case Type::Literal2:
    case Type::Literal4: return utf8::text(n, i, 1);
    case Type::Boxed: break;
    }
    return {};
}

}  // namespace j
