#include "engine/get_sentence.h"

namespace engine {

QString getName() { return QStringLiteral("JGet"); }

QString getSentence(const QString& expression) { return getName() + QStringLiteral("=. ") + expression; }

}  // namespace engine
