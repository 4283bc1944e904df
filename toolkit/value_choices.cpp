#include "toolkit/value_choices.h"

namespace zorvan::toolkit {

std::string ChoiceText(std::span<const std::string_view> texts, int code) {
  if (code >= 0 && static_cast<std::size_t>(code) < texts.size()) {
    return std::string(texts[static_cast<std::size_t>(code)]);
  }
  return "Code " + std::to_string(code);
}

}  // namespace zorvan::toolkit
