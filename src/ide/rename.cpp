/*
 * Checks a new name and turns a cursor offset into the edits that rename a binding within one
 * document. The offset is first matched to a reference or binding, then kinds with unseen uses are
 * turned down, and only then are the ranges to replace gathered from the model. The prepare
 * functions apply the same tests without making edits, so a client can ask beforehand. The
 * functions on bare text parse it, build a model and line index for that one call and pass them
 * on; nothing is kept between calls.
 */
#include "ide/rename.hpp"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "semantic/inner_constructors.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/lexer.hpp"
#include "syntax/parse.hpp"

namespace quelm::ide {
namespace {

bool cursor_range_holds(uint32_t start, uint32_t end, uint32_t offset) { return start <= offset && offset <= end; }

}  // namespace

std::optional<std::string> validate_identifier(std::string_view new_name) {
  std::vector<syntax::LexToken> tokens = syntax::lex(new_name);
  bool one_identifier = tokens.size() == 1 && tokens[0].kind == syntax::TokenKind::IDENT;
  // Also true for an empty name, where no other character is found, so that is refused whatever
  // the lexer returns. `__` is refused, `_x` passes.
  bool underscores_only = new_name.find_first_not_of('_') == std::string_view::npos;
  // `in` and `isa` lex as names but the grammar reads them as operators:
  // `y = in + 1` would not parse.
  bool operator_word = new_name == "in" || new_name == "isa";
  if (one_identifier && !underscores_only && !operator_word) return std::nullopt;
  return fmt::format("`{}` is not a valid identifier", new_name);
}

// Scans all references without stopping at later starts, so it does not need them sorted. A
// reference is taken even when its binding is empty; the bindings are then not tried.
std::optional<NameUnderCursor> name_under_cursor(const semantic::SemanticModel& model, uint32_t offset) {
  for (const semantic::Reference& reference : model.references) {
    if (cursor_range_holds(reference.start, reference.end, offset)) {
      return NameUnderCursor{reference.start, reference.end, reference.binding};
    }
  }
  for (semantic::BindingId id = 0; id < model.bindings.size(); ++id) {
    const semantic::Binding& binding = model.bindings[id];
    if (cursor_range_holds(binding.start, binding.end, offset)) return NameUnderCursor{binding.start, binding.end, id};
  }
  return std::nullopt;
}

// Asked by both binding_to_rename and prepare_rename_range, so a kind added here is refused when
// preparing and when renaming alike.
bool rename_misses_uses(semantic::BindingKind kind) {
  return kind == semantic::BindingKind::Field || kind == semantic::BindingKind::Keyword;
}

std::optional<semantic::BindingId> binding_to_rename(const semantic::SemanticModel& model, uint32_t offset) {
  std::optional<NameUnderCursor> name = name_under_cursor(model, offset);
  // The order matters: the kind is read only once a name and its binding are known to exist. `at`
  // throws on an id the model lacks.
  if (!name || !name->binding || rename_misses_uses(model.bindings.at(*name->binding).kind)) return std::nullopt;
  return name->binding;
}

std::optional<protocol::WorkspaceEdit> rename_edits(const semantic::SemanticModel& model, const std::string& uri,
                                                    const text::LineIndex& index, uint32_t offset,
                                                    const std::string& new_name, text::PositionEncoding encoding) {
  std::optional<semantic::BindingId> chosen = binding_to_rename(model, offset);
  if (!chosen) return std::nullopt;
  // In Julia an inner constructor carries its struct's name, so these bindings have to change
  // together, along with the references to each of them.
  std::vector<semantic::BindingId> renamed = semantic::binding_with_constructors(model, *chosen);
  std::vector<protocol::TextEdit> edits;
  for (semantic::BindingId id : renamed) {
    const semantic::Binding& binding = model.bindings.at(id);
    edits.push_back({protocol::lsp_range(index, binding.start, binding.end, encoding), new_name});
  }
  for (const semantic::Reference& reference : model.references) {
    if (reference.binding && std::ranges::find(renamed, *reference.binding) != renamed.end()) {
      edits.push_back({protocol::lsp_range(index, reference.start, reference.end, encoding), new_name});
    }
  }
  // A binding and a reference may share a start, which would give two edits on one spot. With
  // edits at 10, 2 and 10, those at 2 and 10 remain; all carry the same new text.
  protocol::sort_and_drop_equal_starts(edits);
  return protocol::WorkspaceEdit{{protocol::DocumentEdits{uri, std::move(edits)}}};
}

Result<std::optional<protocol::WorkspaceEdit>> rename_in_text(const std::string& uri, std::string_view text,
                                                              protocol::LspPosition position,
                                                              const std::string& new_name,
                                                              text::PositionEncoding encoding) {
  // Checked before any parsing. A bad name is a failure with a message, while a good name with
  // nothing to rename under the cursor is a success that holds none.
  if (std::optional<std::string> invalid = validate_identifier(new_name)) return failure(std::move(*invalid));
  syntax::ParseResult parse = syntax::parse_source(text);
  semantic::SemanticModel model = semantic::build_semantic_model(parse.root);
  text::LineIndex index(text);
  auto offset = static_cast<uint32_t>(text::position_to_offset(index, position.line, position.character, encoding));
  return rename_edits(model, uri, index, offset, new_name, encoding);
}

std::optional<std::pair<uint32_t, uint32_t>> prepare_rename_range(const semantic::SemanticModel& model, uint32_t offset,
                                                                  bool workspace_symbol) {
  std::optional<NameUnderCursor> name = name_under_cursor(model, offset);
  if (!name) return std::nullopt;
  // Comes before the workspace test, so a field or keyword binding is refused even when
  // `workspace_symbol` is true.
  if (name->binding && rename_misses_uses(model.bindings.at(*name->binding).kind)) return std::nullopt;
  // An unresolved reference has no binding in this file, so its range is offered only if the
  // caller found a workspace symbol there.
  if (!name->binding && !workspace_symbol) return std::nullopt;
  return std::pair(name->start, name->end);
}

std::optional<protocol::LspRange> prepare_rename_in_text(std::string_view text, protocol::LspPosition position,
                                                         text::PositionEncoding encoding) {
  syntax::ParseResult parse = syntax::parse_source(text);
  semantic::SemanticModel model = semantic::build_semantic_model(parse.root);
  text::LineIndex index(text);
  auto offset = static_cast<uint32_t>(text::position_to_offset(index, position.line, position.character, encoding));
  // A bare text has no workspace to look in, hence false: an unresolved name gives none.
  std::optional<std::pair<uint32_t, uint32_t>> range = prepare_rename_range(model, offset, false);
  if (!range) return std::nullopt;
  return protocol::lsp_range(index, range->first, range->second, encoding);
}

}  // namespace quelm::ide
