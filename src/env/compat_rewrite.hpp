#pragma once
// The new value of a `[compat]` entry that admits a target version, written
// in the entry's own style: the same operators, as many version numbers, the
// same quotes. The language server's compat actions offer it as an edit.
//
//   Example = "1.2"        target 1.5.3 (admitted)   "1.5"
//   Example = "1.2, 1.5"   target 2.0.1 (above)      "1.2, 1.5, 2.0"
//   Example = '< 1.5'      target 1.7.2 (above)      '< 1.8'

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "julia_version/compat.hpp"
#include "julia_version/julia_version.hpp"
#include "text/line_index.hpp"

namespace quelm::env {

struct CompatEntryContext {
  // Parsed from the entry's string value.
  const julia_version::CompatSpec& spec;
  // The entry's string value.
  std::string_view current;
  // The value in the document, quotes included.
  uint32_t value_start = 0;
  uint32_t value_end = 0;
  const text::LineIndex& lines;
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;
};

struct CompatEdit {
  // Quotes included.
  std::string new_text;
  text::LinePosition start;
  text::LinePosition end;
};

// None when the entry cannot express the target (it lies below every clause,
// or a `<` bound cannot be raised) or would not change.
std::optional<CompatEdit> rewrite_compat_entry(const CompatEntryContext& entry, julia_version::JuliaVersion target);

}  // namespace quelm::env
