// Systems without a variant of their own: the helper keeps its name and class from its creator,
// and shares the cores with the run at the run's priority.
#include "search/background_thread.h"

namespace perfect {

void become_background_thread(const char* /*name*/) {}

} // namespace perfect
