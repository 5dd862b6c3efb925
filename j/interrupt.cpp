#include "j/interrupt.h"

namespace j {

std::atomic<bool> g_interrupt{false};

}  // namespace j
