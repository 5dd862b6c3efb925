// What the Get line asks of J: the sentence that assigns the expression's
// value to a name of its own, and that name, fetched afterwards.
#pragma once
#include <QString>

namespace engine {

// The name that holds a Get's value: JGet.
QString getName();
// "JGet=. " followed by the expression, unchanged.
QString getSentence(const QString& expression);

}  // namespace engine
