// J's numbered errors. Inside the interpreter a failure throws JError;
// Session::run turns it back into the number at the door.
// Standard C++ only: engine/ and window/ include this header for the
// numbers and messages, which are listed once, in j/errors.def.
#pragma once

namespace j {

enum class ErrorCode : int {
    Ok = 0,
#define ERROR(number, name, message) name = number,
#include "j/errors.def"
#undef ERROR
};

struct JError {
    ErrorCode code;
};

[[noreturn]] void fail(ErrorCode code);

namespace detail {

// The highest number in the list.
constexpr int highestErrorNumber()
{
    int highest = 0;
#define ERROR(number, name, message) highest = number > highest ? number : highest;
#include "j/errors.def"
#undef ERROR
    return highest;
}

}  // namespace detail

// How many numbers 9!:8 lists: 1 through the highest error number.
constexpr int errorMessageCount() { return detail::highestErrorNumber(); }

// J's message for an error number ("domain error"); empty for a number J does not use.
constexpr const char* errorMessage(int code)
{
    switch (code) {
#define ERROR(number, name, message) case number: return message;
#include "j/errors.def"
#undef ERROR
    default: return "";
    }
}

constexpr const char* errorMessage(ErrorCode code) { return errorMessage(int(code)); }

// The number J reports for an error, for code that speaks in numbers.
constexpr int errorNumber(ErrorCode code) { return int(code); }

}  // namespace j
