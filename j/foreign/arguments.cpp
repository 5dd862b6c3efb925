// What foreigns share in reading their arguments and shaping empty results.
#include "j/foreign/foreign.h"
#include "j/noun/utf8.h"

namespace j {

Noun noResult() { return emptyList(Type::Boolean); }

Noun emptyTable() { return makeNoun(Type::Boolean, {0, 0}); }

std::string textOf(const Noun& text)
{
    const Noun y = utf8::asBytes(text);
    if (y->type() != Type::Literal && y->count() > 0) fail(ErrorCode::Domain);
    if (y->rank() > 1) fail(ErrorCode::Rank);
    if (y->type() != Type::Literal) return {};
    return std::string(y->data<char>(), std::size_t(y->count()));
}

std::vector<std::string> namesOf(const Noun& y)
{
    std::vector<std::string> names;
    if (y->type() != Type::Boxed) {
        names.push_back(textOf(y));
        return names;
    }
    for (std::int64_t i = 0; i < y->count(); ++i) names.push_back(textOf(y->data<Noun>()[i]));
    return names;
}

Noun perName(const Noun& y, Type t)
{
    return y->type() == Type::Boxed ? makeNoun(t, y->shape()) : makeNoun(t, {});
}

}  // namespace j
