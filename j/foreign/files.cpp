// 1!: — files and the session's output: read, write, append, size, folders.
// A file is named by a boxed path (relative to the working folder); the
// numbers 2 and 4 name the session's output. Paths are opened as they are:
// nothing goes through a shell.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

#include "j/display/display.h"
#include "j/foreign/foreign.h"
#include "j/session.h"

namespace j {

namespace {

namespace fs = std::filesystem;

// The session's output streams as J numbers them: 2 the session (lines
// ended by a newline), 4 the session with the bytes as they are, 5 the
// error stream (written to the session here, as a console merges them).
constexpr std::int64_t kSession = 2, kSessionRaw = 4, kSessionError = 5;

// The path a boxed y names; domain error for an unboxed y.
std::string pathOf(const Noun& y)
{
    if (y->type() != Type::Boxed || y->rank() > 0) fail(ErrorCode::Domain);
    std::string path = textOf(y->data<Noun>()[0]);
    if (path.empty()) fail(ErrorCode::Length);
    if (path.find('\0') != std::string::npos) fail(ErrorCode::FileName);
    return path;
}

// J's error for a failed open or read, by the system's reason.
[[noreturn]] void failFile(int err)
{
    switch (err) {
    case ENOENT: case ENOTDIR: case ENAMETOOLONG: case ELOOP: fail(ErrorCode::FileName);
    case EISDIR: case EEXIST: fail(ErrorCode::Interface);
    case ENOMEM: fail(ErrorCode::OutOfMemory);
    default: fail(ErrorCode::FileAccess);
    }
}

struct File {
    std::FILE* f;
    ~File() { if (f) std::fclose(f); }
};

// The bytes of a noun as they lie in memory (characters, or numbers in the
// machine's layout, as J writes them); domain error for boxes.
std::string_view bytesOf(const Noun& x)
{
    if (x->type() == Type::Boxed) fail(ErrorCode::Domain);
    return {static_cast<const char*>(x->raw()), std::size_t(x->count()) * elementSize(x->type())};
}

// The text a file write takes: characters, at most a list.
std::string_view fileText(const Noun& x)
{
    if (x->type() != Type::Literal && x->count() > 0) fail(ErrorCode::Domain);
    if (x->rank() > 1) fail(ErrorCode::Rank);
    return bytesOf(x);
}

void writeSession(const Noun& x, std::int64_t stream)
{
    Session& s = Session::current();
    if (stream == kSession) {
        std::string out;
        for (const std::string& line : displayLines(Value(x), s.settings)) {
            out += line;
            out += '\n';
        }
        s.write(out);
    } else {
        s.write(bytesOf(x));
    }
}

void writeFile(const Noun& x, const Noun& y, const char* mode)
{
    std::string_view bytes = fileText(x);
    std::string path = pathOf(y);
    File file{std::fopen(path.c_str(), mode)};
    if (!file.f) failFile(errno);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.f) != bytes.size()) fail(ErrorCode::FileAccess);
    if (std::fclose(file.f) != 0) { file.f = nullptr; fail(ErrorCode::FileAccess); }
    file.f = nullptr;
}

// x 1!:2 y — write x to file y (replacing it) or to the session.
Noun writeText(const Verb&, const Noun& x, const Noun& y)
{
    if (y->type() == Type::Boxed) {
        writeFile(x, y, "wb");
        return emptyTable();
    }
    std::int64_t stream = toInt(y);
    if (stream != kSession && stream != kSessionRaw && stream != kSessionError) fail(ErrorCode::FileNumber);
    writeSession(x, stream);
    return x;
}

// x 1!:3 y — append x to file y, or write it to the session.
Noun appendText(const Verb&, const Noun& x, const Noun& y)
{
    if (y->type() == Type::Boxed) {
        writeFile(x, y, "ab");
        return emptyTable();
    }
    if (toInt(y) != kSession) fail(ErrorCode::FileNumber);
    writeSession(x, kSession);
    return x;
}

constexpr Foreign kFiles[] = {
    {1, 2, nullptr, writeText, {kInfinite, kInfinite, 0}},
    {1, 3, nullptr, appendText, {kInfinite, kInfinite, 0}},
};

}  // namespace

std::span<const Foreign> fileForeigns() { return kFiles; }

}  // namespace j
