// 18!: — locales: their classes, lists of them, search paths, creating,
// switching, the current one, destroying.
#include <algorithm>

#include "j/foreign/foreign.h"
#include "j/parse/words.h"
#include "j/session.h"

namespace j {

namespace {

// The name a box holds, as 18!: takes it: a character list, or a number
// for a numbered locale. Domain error for other contents, length error for
// an empty name.
std::string boxedLocaleName(const Noun& y)
{
    if (y->type() != Type::Boxed) fail(ErrorCode::Domain);
    const Noun& name = y->data<Noun>()[0];
    if (isNumeric(name->type())) {
        if (name->type() != Type::Boolean && name->type() != Type::Integer) fail(ErrorCode::Domain);
        if (name->rank() > 0) fail(ErrorCode::Rank);
        return std::to_string(toInt(name));   // a negative number names no locale
    }
    if (name->type() != Type::Literal) fail(ErrorCode::Domain);
    if (name->rank() > 1) fail(ErrorCode::Rank);
    if (name->count() == 0) fail(ErrorCode::Length);
    return std::string(name->data<char>(), std::size_t(name->count()));
}

// The locale a boxed name names (rank 0 cells), created when named.
Locale& namedLocale(const Noun& y)
{
    std::string name = boxedLocaleName(y);
    if (name[0] == '-') fail(ErrorCode::Locale);
    if (!isLocaleName(name)) fail(ErrorCode::IllFormedName);
    Locale* l = Session::current().locale(name, true);
    if (!l) fail(ErrorCode::Locale);
    return *l;
}

// 18!:0 — the class of a locale name: 0 named, 1 numbered, _1 none, _2 no locale name.
Noun localeClass(const Verb&, const Noun& y)
{
    std::string name = boxedLocaleName(y);
    if (name[0] == '-') return atomI(-1);
    if (!isLocaleName(name)) return atomI(-2);
    const Locale* l = Session::current().locale(name, false);
    if (!l) return atomI(-1);
    return atomI(l->numbered ? 1 : 0);
}

// 18!:1 — the names of the named (0) and numbered (1) locales, sorted; x
// 18!:1 y keeps the named ones that begin with one of the letters x.
Noun listLocales(const Noun& y, const std::string* initials)
{
    if (y->count() > 0 && !isNumeric(y->type())) fail(ErrorCode::Domain);
    Noun kinds = toIntegers(y);
    bool named = false, numbered = false;
    for (std::int64_t i = 0; i < kinds->count(); ++i) {
        std::int64_t k = kinds->data<std::int64_t>()[i];
        if (k == 0) named = true;
        else if (k == 1) numbered = true;
        else fail(ErrorCode::Domain);
    }
    std::vector<std::string> names;
    for (const Locale* l : Session::current().locales()) {
        if (l->numbered ? !numbered : !named) continue;
        if (initials && !l->numbered && initials->find(l->name[0]) == std::string::npos) continue;
        names.push_back(l->name);
    }
    std::sort(names.begin(), names.end());
    Noun z = makeList(Type::Boxed, std::int64_t(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) z.mut()->data<Noun>()[i] = text(names[i]);
    return z;
}

Noun listLocalesMonad(const Verb&, const Noun& y) { return listLocales(y, nullptr); }

Noun listLocalesDyad(const Verb&, const Noun& x, const Noun& y)
{
    std::string initials = textOf(x);
    return listLocales(y, &initials);
}

// 18!:2 — the search path of a locale; x 18!:2 y sets it to the locales
// named in x (made when they do not exist).
Noun localePath(const Verb&, const Noun& y)
{
    const Locale& l = namedLocale(y);
    Noun z = makeList(Type::Boxed, std::int64_t(l.path.size()));
    for (std::size_t i = 0; i < l.path.size(); ++i) z.mut()->data<Noun>()[i] = text(l.path[i]);
    return z;
}

Noun setLocalePath(const Verb&, const Noun& x, const Noun& y)
{
    Session& s = Session::current();
    std::vector<std::string> path;
    if (x->count() > 0) {
        if (x->type() != Type::Boxed) fail(ErrorCode::Domain);
        for (std::int64_t i = 0; i < x->count(); ++i) {
            std::string name = boxedLocaleName(box(x->data<Noun>()[i]));
            if (!isLocaleName(name)) fail(ErrorCode::IllFormedName);
            path.push_back(std::move(name));
        }
    }
    Locale& l = namedLocale(y);
    for (const std::string& p : path)
        if (!s.locale(p, true)) fail(ErrorCode::Locale);
    s.setPath(l, std::move(path));
    return emptyTable();
}

// 18!:3 '' — a new numbered locale; 18!:3 <'name' makes a named one (locale
// error when it exists and has names).
Noun createLocale(const Verb&, const Noun& y)
{
    Session& s = Session::current();
    if (y->type() != Type::Boxed) {
        if (y->count() > 0) fail(ErrorCode::Domain);
        return box(text(s.createNumbered().name));
    }
    Noun z = makeNoun(Type::Boxed, std::vector<std::int64_t>(y->shape().begin(), y->shape().end()));
    for (std::int64_t i = 0; i < y->count(); ++i) {
        std::string name = boxedLocaleName(box(y->data<Noun>()[i]));
        if (!isLocaleName(name)) fail(ErrorCode::IllFormedName);
        if (name[0] >= '0' && name[0] <= '9') fail(ErrorCode::Domain);
        // J erases a named locale that has names, then gives locale error.
        if (Locale* l = s.locale(name, false); l && !l->names.empty()) {
            s.release(*l);
            fail(ErrorCode::Locale);
        }
        s.locale(name, true);
        z.mut()->data<Noun>()[i] = text(name);
    }
    return z;
}

// 18!:4 — make a locale current: a boxed or open name, or a number.
Noun switchLocale(const Verb&, const Noun& y)
{
    Session& s = Session::current();
    s.setCurrent(s.localeOf(y));
    return emptyTable();
}

// 18!:5 '' — the current locale's name.
Noun currentLocale(const Verb&, const Noun& y)
{
    if (y->rank() != 1) fail(ErrorCode::Rank);
    if (y->count() != 0) fail(ErrorCode::Length);
    return box(text(Session::current().currentLocale().name));
}

// 18!:55 — destroy locales: 1 for each name (a named locale stays, as in J).
Noun destroyLocale(const Verb&, const Noun& y)
{
    std::string name = boxedLocaleName(y);
    if (name[0] == '-') return atomB(true);
    if (!isLocaleName(name)) fail(ErrorCode::IllFormedName);
    Session& s = Session::current();
    if (Locale* l = s.locale(name, false)) s.destroyLocale(*l);
    return atomB(true);
}

constexpr Foreign kLocales[] = {
    {18, 0, localeClass, nullptr, {0, 0, 0}},
    {18, 1, listLocalesMonad, listLocalesDyad, {1, 1, 1}},
    {18, 2, localePath, setLocalePath, {0, 1, 0}},
    {18, 3, createLocale, nullptr, {1, 1, 1}},
    {18, 4, switchLocale, nullptr, {kInfinite, kInfinite, kInfinite}, kSwitchesLocale},
    {18, 5, currentLocale, nullptr, {kInfinite, kInfinite, kInfinite}},
    {18, 55, destroyLocale, nullptr, {0, 0, 0}},
};

}  // namespace

std::span<const Foreign> localeForeigns() { return kLocales; }

}  // namespace j
