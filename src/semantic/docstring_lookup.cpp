/*
 * Answers each lookup with a linear scan of the docstring table.
 */
#include "semantic/docstring_lookup.hpp"

#include "common/unicode_text.hpp"

namespace quelm::semantic {

std::optional<std::string> binding_docstring(std::span<const DocstringEntry> docstrings, BindingId binding) {
  // The result is a new string, so it outlives the table.
  for (const DocstringEntry& entry : docstrings)
    if (entry.binding == binding && entry.text) return std::string(unicode::trim_white_space(entry.text->text));
  return std::nullopt;
}

}  // namespace quelm::semantic
