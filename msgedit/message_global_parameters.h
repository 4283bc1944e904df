#pragma once

#include "screens/global_parameters.h"

namespace zorvan::msgedit {

// The 20 parameters of the message-area global editor, in menu order.
engine::GlobalParameterTable MessageGlobalParameters();

}  // namespace zorvan::msgedit
