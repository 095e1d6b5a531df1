#include "env/uuid.hpp"

namespace quelm::env {

std::string format_uuid(const Uuid& uuid) {
  constexpr std::string_view DIGITS = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < uuid.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += DIGITS[uuid[i] >> 4];
    text += DIGITS[uuid[i] & 0xF];
  }
  return text;
}

}  // namespace quelm::env
