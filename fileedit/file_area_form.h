#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screens/area_form.h"

namespace zorvan::fileedit {

// The form of a file area: 16 fields, with a listing-file proposal when the file
// location has changed.
const engine::AreaForm& FileAreaForm();

// The listing file for a file location: the location and "\FILES.BBS" (no second
// backslash). None for an empty location, which would name the drive's root, or when
// the result would not fit the field's 79 characters.
std::optional<std::string> ListingFileProposal(std::string_view fileLocation);

}  // namespace zorvan::fileedit
