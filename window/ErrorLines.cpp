#include "window/ErrorLines.h"

#include "j/error.h"

namespace window {

QString doErrorLine(int code)
{
    if (code == j::errorNumber(j::ErrorCode::Value))
        return QStringLiteral("Value Error(Code=%1)").arg(code);
    if (code == j::errorNumber(j::ErrorCode::Domain))
        return QStringLiteral("Domain Error(Code=%1)").arg(code);
    return QStringLiteral("Miscellaneous Error(Code=%1)").arg(code);
}

QString getBErrorLine(int code)
{
    return QStringLiteral("Value Error(Code=%1)").arg(code);
}

QString interruptedLine() { return doErrorLine(kInterruptCode); }

QString failureLine(FailedStep step, const std::exception* failure)
{
    QString why = failure ? QString::fromUtf8(failure->what()).simplified() : QString();
    if (why.isEmpty())
        why = QStringLiteral("no reason given");
    switch (step) {
    case FailedStep::Do:
        return QStringLiteral("Engine Error(Do failed: %1)").arg(why);
    case FailedStep::GetB:
        return QStringLiteral("Engine Error(GetB failed: %1)").arg(why);
    case FailedStep::ShowValue:
        break;
    }
    // The engine answered, but its value has no text layout.
    return QStringLiteral("Display Error(the result cannot be shown: %1)").arg(why);
}

}  // namespace window
