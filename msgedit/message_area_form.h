#pragma once

#include "screens/area_form.h"

namespace zorvan::msgedit {

// The form of a message area: 27 fields, the Hudson number only for Hudson areas.
const engine::AreaForm& MessageAreaForm();

}  // namespace zorvan::msgedit
