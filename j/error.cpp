#include "j/error.h"

namespace j {

void fail(ErrorCode code) { throw JError{code}; }

}  // namespace j
