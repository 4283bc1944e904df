#pragma once

#include <string_view>

namespace zorvan::platform {

// The programs' name and version, in the title bar, the reports' headers and --version.
inline constexpr std::string_view kProgramVersion = "ZORVAN v" ZORVAN_VERSION;

}  // namespace zorvan::platform
