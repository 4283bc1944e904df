#include "toolkit/screen_loop.h"

namespace zorvan::toolkit {

void WaitForAnyKey() { ReadKey(); }

}  // namespace zorvan::toolkit
