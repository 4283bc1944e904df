/*
 * Looks a stored code up in its table of texts and appends the text, or "Code N" for a code below
 * 0 or past the end.
 */
#include "toolkit/value_choices.h"

namespace zorvan::toolkit {

std::string ChoiceText(std::span<const std::string_view> texts, int code) {
  std::string text;
  AppendChoiceText(text, texts, code);
  return text;
}

void AppendChoiceText(std::string& text, std::span<const std::string_view> texts, int code) {
  if (code >= 0 && static_cast<std::size_t>(code) < texts.size()) {
    text += texts[static_cast<std::size_t>(code)];
  } else {
    text += "Code " + std::to_string(code);
  }
}

}  // namespace zorvan::toolkit
