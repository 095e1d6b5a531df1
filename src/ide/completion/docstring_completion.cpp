// Completion inside a docstring: the Julia code of a fenced block is
// completed as a document of its own (its edits taken back to the file),
// the target of an "@ref" link gets names and the file's anchors, and the
// rest of the text only escapes.

#include <set>

#include "db/docstring_queries.hpp"
#include "ide/completion/completion.hpp"
#include "ide/completion/completion_prefix.hpp"
#include "ide/doc_ref_target.hpp"
#include "ide/hover/docstring_code.hpp"
#include "semantic/documentation_index.hpp"

namespace quelm::ide {
namespace {

// The code's edits in the file's positions; an edit that does not map back
// is dropped, its item kept.
void map_code_edits(std::vector<CompletionItem>& items, const text::LineIndex& code, uint32_t code_start,
                    const semantic::DocstringEntry& entry, const CompletionInputs& file) {
  for (CompletionItem& item : items) {
    if (!item.text_edit) continue;
    const protocol::LspRange& range = item.text_edit->range;
    size_t start = text::position_to_offset(code, range.start.line, range.start.character, file.encoding);
    size_t end = text::position_to_offset(code, range.end.line, range.end.character, file.encoding);
    std::optional<syntax::TextRange> mapped =
        code_range_to_file(entry, code_start, static_cast<uint32_t>(start), static_cast<uint32_t>(end));
    if (!mapped) {
      item.text_edit.reset();
      continue;
    }
    item.text_edit->range = protocol::lsp_range(file.index, mapped->start, mapped->end, file.encoding);
  }
}

std::vector<CompletionItem> code_block_completions(const CompletionInputs& file, const DocstringAtOffset& at,
                                                   const DocstringCode& code) {
  text::LineIndex code_index(code.text);
  CompletionInputs inputs{code.model,  code.parse.root, file.snapshot, file.library,
                          file.module, code_index,      file.encoding, nullptr};
  std::vector<CompletionItem> items = completions_at(inputs, code.block.offset);
  std::vector<CompletionItem> outer =
      docstring_completions(file, code.text, code.block.offset, at.entry->target_start, false);
  std::set<std::string, std::less<>> labels;
  for (const CompletionItem& item : items) labels.insert(item.label);
  for (CompletionItem& item : outer) {
    if (labels.insert(item.label).second) items.push_back(std::move(item));
  }
  map_code_edits(items, code_index, code.block.start, *at.entry, file);
  return items;
}

// The anchors that no item already offers.
void append_anchors(std::vector<CompletionItem>& items, const CompletionInputs& inputs) {
  std::shared_ptr<const semantic::DocumentationIndex> index =
      inputs.documentation ? db::documentation_index(inputs.documentation->snapshot, inputs.documentation->file)
                           : semantic::documentation_index_of(inputs.model);
  std::set<std::string, std::less<>> offered;
  for (const CompletionItem& item : items) offered.insert(item.label);
  for (const std::string& anchor : index->anchor_names) {
    if (!offered.insert(anchor).second) continue;
    items.push_back(
        CompletionItem{.label = anchor, .kind = CompletionKind::Reference, .detail = "documentation anchor"});
  }
}

// The names and anchors for an "@ref" target; an anchor replaces the whole
// target when the target's range maps back to the file.
std::vector<CompletionItem> ref_target_completions(const CompletionInputs& file, const DocstringAtOffset& at,
                                                   const DocRefTarget& target) {
  std::vector<CompletionItem> items =
      docstring_completions(file, target.text, target.cursor, at.entry->target_start, true);
  map_code_edits(items, text::LineIndex(target.text), target.start, *at.entry, file);
  std::optional<syntax::TextRange> range = at.entry->text->map.doc_range_to_file(target.start, target.end);
  if (!range) return items;
  protocol::LspRange edit = protocol::lsp_range(file.index, range->start, range->end, file.encoding);
  for (CompletionItem& item : items) {
    if (item.kind == CompletionKind::Reference) item.text_edit = protocol::TextEdit{edit, item.label};
  }
  return items;
}

}  // namespace

std::vector<CompletionItem> docstring_completions(const CompletionInputs& inputs, std::string_view fragment,
                                                  uint32_t cursor, uint32_t name_offset, bool with_anchors) {
  CompletionPrefix prefix = completion_prefix_at(fragment, cursor);
  if (std::holds_alternative<EscapePrefix>(prefix)) return {};
  std::vector<CompletionItem> items;
  if (const auto* qualified = std::get_if<QualifiedPrefix>(&prefix)) {
    items = module_member_completions(inputs.snapshot, inputs.module, qualified->path, qualified->is_macro);
  } else {
    semantic::ResolveContext context = completion_resolve_context(inputs.model, inputs);
    bool is_macro = std::holds_alternative<MacrosPrefix>(prefix);
    items = visible_name_items(context, name_offset, is_macro);
    if (!is_macro && with_anchors) append_anchors(items, inputs);
  }
  // In the fragment's own positions; the caller maps them to the file.
  add_macro_edits(items, text::LineIndex(fragment), cursor, inputs.encoding);
  return items;
}

std::optional<std::vector<CompletionItem>> docstring_completions_at(const CompletionInputs& inputs, uint32_t offset) {
  std::optional<DocstringAtOffset> at = docstring_at_offset(inputs.model, offset);
  if (!at) return std::nullopt;
  if (std::optional<DocstringCode> code = docstring_code_at(*at)) return code_block_completions(inputs, *at, *code);
  if (std::optional<DocRefTarget> target = doc_ref_target_at(at->markup.root, at->doc().text, at->doc_offset)) {
    return ref_target_completions(inputs, *at, *target);
  }
  CompletionPrefix prefix = completion_prefix_at(inputs.index.text(), offset);
  if (const auto* escape = std::get_if<EscapePrefix>(&prefix)) {
    return plain_string_escape_completions(inputs, escape->start, offset);
  }
  return std::vector<CompletionItem>{};
}

}  // namespace quelm::ide
