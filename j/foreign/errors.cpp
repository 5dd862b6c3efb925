// 13!: — the session's errors: the last one met and its report, and
// raising an error of one's own.
#include "j/foreign/foreign.h"
#include "j/session.h"

namespace j {

namespace {

// 13!:11 — the number of the last error.
Noun lastErrorNumber(const Verb&, const Noun&) { return atomI(Session::current().lastError); }

// 13!:12 — the report of the last error, as the session printed it.
Noun lastErrorReport(const Verb&, const Noun&) { return text(Session::current().lastErrorText); }

// 13!:8 y — fail with error y (1 to 255); x 13!:8 y with message x. An
// empty y raises nothing.
Noun raise(const Noun& y, std::string message)
{
    if (y->count() == 0) return emptyTable();
    std::int64_t code = toInt(y);
    if (code < 1) fail(ErrorCode::Domain);
    if (code > 255) fail(ErrorCode::Limit);
    if (message.empty()) fail(ErrorCode(code));
    ScriptError e;
    e.code = ErrorCode(code);
    e.message = std::move(message);
    throw e;
}

Noun raiseMonad(const Verb&, const Noun& y) { return raise(y, {}); }
Noun raiseDyad(const Verb&, const Noun& x, const Noun& y) { return raise(y, textOf(x)); }

constexpr Foreign kErrors[] = {
    {13, 8, raiseMonad, raiseDyad, {1, kInfinite, 1}},
    {13, 11, lastErrorNumber, nullptr, {}},
    {13, 12, lastErrorReport, nullptr, {}},
};

}  // namespace

std::span<const Foreign> errorForeigns() { return kErrors; }

}  // namespace j
