// The hover text of a binding of the current file: its declaration line,
// its kind and its first docstring.

#include "ide/hover/binding_hover.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "common/invariant.hpp"
#include "common/unicode_text.hpp"
#include "ide/binding_kind_label.hpp"

namespace quelm::ide {
namespace {

// For these kinds the source line says more than the name, for instance a signature or a
// supertype; other kinds show the bare name.
bool shows_source_line(semantic::BindingKind kind) {
  return kind == semantic::BindingKind::Function || kind == semantic::BindingKind::Macro ||
         kind == semantic::BindingKind::Type;
}

// The line that holds `offset`, without its line break, trimmed.
std::string_view trimmed_line_at(std::string_view text, uint32_t offset) {
  size_t at = std::min<size_t>(offset, text.size());
  // The search starts one before the offset, so an offset on a line break belongs to the line it
  // ends. In "a\nbc", offset 3 finds the break at 1 and yields "bc", while offset 1 finds none
  // before it and yields "a". Offset 0 is handled apart, as there is nothing before it.
  size_t before = text.rfind('\n', at == 0 ? std::string_view::npos : at - 1);
  size_t start = (at == 0 || before == std::string_view::npos) ? 0 : before + 1;
  size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  return unicode::trim_white_space(text.substr(start, end - start));
}

std::optional<std::string_view> first_binding_docstring(const semantic::SemanticModel& model,
                                                        semantic::BindingId binding) {
  for (const semantic::DocstringEntry& entry : model.docstrings) {
    // Entries without text, and below those with nothing but white space, are skipped so that a
    // later docstring can still be shown.
    if (entry.binding != binding || !entry.text) continue;
    std::string_view trimmed = unicode::trim_white_space(entry.text->text);
    if (!trimmed.empty()) return trimmed;
  }
  return std::nullopt;
}

}  // namespace

std::string binding_hover_markdown(const semantic::SemanticModel& model, semantic::BindingId binding,
                                   std::string_view text) {
  require(binding < model.bindings.size(), "hover of a binding outside the semantic model");
  const semantic::Binding& record = model.bindings[binding];
  std::string_view declaration = record.name.view();
  if (shows_source_line(record.kind)) {
    std::string_view line = trimmed_line_at(text, record.start);
    // A blank line would leave the code block empty, so the name stays in that case.
    if (!line.empty()) declaration = line;
  }
  std::string markdown = fmt::format("```julia\n{}\n```\n\n*{}*", declaration, binding_kind_label(record.kind));
  if (std::optional<std::string_view> docstring = first_binding_docstring(model, binding)) {
    // The separator is added together with the docstring, so a binding without one ends after its
    // kind.
    markdown += "\n\n---\n\n";
    markdown += *docstring;
  }
  return markdown;
}

}  // namespace quelm::ide
