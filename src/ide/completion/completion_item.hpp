#pragma once
// A completion item as this server fills it: the fields it sets and nothing
// else, so that the JSON form leaves every other member out. Items of a
// library name carry where the name comes from, which resolve reads back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/edits.hpp"
#include "protocol/request_values.hpp"

namespace quelm::ide {

// The protocol's CompletionItemKind numbers that completion uses.
enum class CompletionKind : uint8_t {
  Text = 1,
  Function = 3,
  Field = 5,
  Variable = 6,
  Class = 7,
  Module = 9,
  Keyword = 14,
  Reference = 18,
  Constant = 21,
  TypeParameter = 25,
};

// The module that provides a library name, package first, and the name.
using ResolveData = protocol::ResolveData;

struct CompletionItem {
  std::string label;
  CompletionKind kind = CompletionKind::Text;
  std::optional<std::string> detail = std::nullopt;
  std::optional<std::string> documentation = std::nullopt;  // markdown
  std::optional<std::string> filter_text = std::nullopt;
  std::optional<protocol::TextEdit> text_edit = std::nullopt;
  std::optional<ResolveData> data = std::nullopt;
  friend bool operator==(const CompletionItem&, const CompletionItem&) = default;
};

// Replaces the item's documentation by `text` trimmed of white space at both
// ends; a missing or blank text leaves the item as it is.
void set_completion_documentation(CompletionItem& item, const std::optional<std::string>& text);

}  // namespace quelm::ide
