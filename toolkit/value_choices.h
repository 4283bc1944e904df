#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zorvan::toolkit {

// The texts of an enumerated field indexed by its stored code, and the width its
// value takes on the screen (one more than its longest text).
struct ValueChoices {
  std::span<const std::string_view> texts;
  int width;
};

// The text of a code; a code the table does not hold shows as "Code N", so a stored
// value no editor writes is still seen for what it is.
std::string ChoiceText(std::span<const std::string_view> texts, int code);
// The same text put behind what text holds, for output made of many of them.
void AppendChoiceText(std::string& text, std::span<const std::string_view> texts, int code);
inline std::string ChoiceText(const ValueChoices& choices, int code) {
  return ChoiceText(choices.texts, code);
}

}  // namespace zorvan::toolkit
