// The transcript lines that report a failed command.
#pragma once
#include <QString>
#include <exception>

#include "j/error.h"

namespace window {

// A Do that returned code: J's value error a value error, J's domain error
// a domain error, any other code a miscellaneous error.
QString doErrorLine(int code);
// A GetB that returned code: always a value error.
QString getBErrorLine(int code);

// J's attention interrupt, the error of a command stopped by the user.
constexpr int kInterruptCode = j::errorNumber(j::ErrorCode::Attention);
// The line of a stopped command, whichever step it was in: the line of a
// Do that failed with the attention interrupt.
QString interruptedLine();

// What threw instead of returning a code.
enum class FailedStep { Do, GetB, ShowValue };

// The line for a step that threw; failure is the exception in flight, or
// null when it carried no description.
QString failureLine(FailedStep step, const std::exception* failure);

}  // namespace window
