#pragma once

#include "screens/global_parameters.h"

namespace zorvan::fileedit {

// The 15 parameters of the file-area global editor, in menu order.
engine::GlobalParameterTable FileGlobalParameters();

}  // namespace zorvan::fileedit
