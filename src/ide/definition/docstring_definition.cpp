// Definition inside a docstring: names in its Julia code blocks, `@ref`
// targets, links and footnote references.

#include <algorithm>

#include "db/docstring_queries.hpp"
#include "ide/definition/definition.hpp"
#include "ide/doc_ref_target.hpp"
#include "ide/hover/docstring_code.hpp"
#include "semantic/documentation_index.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"
#include "syntax/typed_tree.hpp"
#include "text/doc_target.hpp"

namespace quelm::ide {
namespace {

using protocol::LspLocation;

std::shared_ptr<const semantic::DocumentationIndex> documentation_of(const DefinitionScope& scope) {
  // The database's index is used only for a document whose text the database holds. Otherwise the
  // index is built from the model at hand, so its places match the text being edited.
  if (scope.documentation_source) return db::documentation_index(scope.snapshot, *scope.documentation_source);
  return semantic::documentation_index_of(scope.file.get().model);
}

// The first recorded place of the name that still maps into the file.
std::optional<LspLocation> documentation_place(
    const DefinitionScope& scope, const std::map<std::string, std::vector<semantic::DocPlace>, std::less<>>& names,
    std::string_view name) {
  auto found = names.find(name);
  if (found == names.end()) return std::nullopt;
  std::vector<text::DocPlace> places;
  for (const semantic::DocPlace& place : found->second) {
    // The docstring's number is narrowed to 32 bits below. A larger one is skipped, because the
    // cast would wrap it round to a different docstring.
    if (place.docstring > UINT32_MAX) continue;
    places.push_back({static_cast<uint32_t>(place.docstring), place.start, place.end});
  }
  // One entry is kept for each docstring of the model, null where there is no text, because a
  // place names its docstring by position. Leaving the nulls out would shift later maps to the
  // wrong docstring.
  std::vector<const syntax::DocSourceMap*> maps;
  for (const semantic::DocstringEntry& entry : scope.file.get().model.docstrings)
    maps.push_back(entry.text ? &entry.text->map : nullptr);
  std::optional<syntax::TextRange> range = text::find_doc_target_range<syntax::DocSourceMap>(places, maps);
  if (!range) return std::nullopt;
  return make_location(scope.uri, range->start, range->end, scope.index, scope.encoding);
}

std::vector<LspLocation> one_or_none(std::optional<LspLocation> location) {
  if (!location) return {};
  return {std::move(*location)};
}

const semantic::PackageSummary* context_package(const DefinitionScope& scope) {
  const auto& module = scope.file.module();
  return module && module->package ? module->package.get() : nullptr;
}

// The block's own definitions, taken back into the file; failing those, an
// unresolved name of the block as the file sees it at the documented item.
std::vector<LspLocation> code_block_definition(const DefinitionScope& scope, const DocstringAtOffset& docstring,
                                               const DocstringCode& code) {
  text::LineIndex code_index(code.text);
  FileResolveContext code_file(code.model, scope.file.get().library, scope.file.module());
  // The block is treated as a small document of its own, with its own model and line index but the
  // file's library and module. It borrows the file's URI, which is how the loop below tells
  // locations inside the block from those in other files.
  DefinitionScope code_scope{scope.snapshot, code_file, scope.uri, code_index, scope.encoding};
  std::vector<LspLocation> found;
  for (LspLocation& location : goto_definition(code_scope, code.block.offset)) {
    if (location.uri != scope.uri) {
      found.push_back(std::move(location));
      continue;
    }
    // The positions were made with the block's index and the scope's encoding, so the same pair
    // has to turn them back into byte offsets before they can be mapped into the file.
    auto offset = [&](protocol::LspPosition at) {
      return static_cast<uint32_t>(text::position_to_offset(code_index, at.line, at.character, scope.encoding));
    };
    // A range of the block that has no counterpart in the file is left out of the results.
    std::optional<syntax::TextRange> in_file = code_range_to_file(
        *docstring.entry, code.block.start, offset(location.range.start), offset(location.range.end));
    if (in_file) found.push_back(make_location(scope.uri, in_file->start, in_file->end, scope.index, scope.encoding));
  }
  if (!found.empty()) return found;
  // The early break needs references ordered by start. Both ends count as inside: a name at bytes
  // 4 to 7 matches offsets 4 through 7, so a cursor just behind it still finds it.
  for (const semantic::Reference& reference : code.model.references) {
    if (reference.start > code.block.offset) break;
    if (reference.start <= code.block.offset && code.block.offset <= reference.end) {
      // A name bound within the block must not be answered by a namesake in the file, so the
      // search ends empty.
      if (reference.binding) return {};
      // The lookup uses the documented item's start, since an offset into the block's code means
      // nothing in the file.
      return definition_targets(scope, reference.name.view(), docstring.entry->target_start, reference.is_macro);
    }
  }
  return {};
}

// These three texts are turned down even when their token kind is accepted, so the scan of an
// `@ref` target passes over them and takes the next operator.
bool counts_as_operator(const syntax::SyntaxToken& token) {
  if (!syntax::OperatorToken::accepts(token.kind())) return false;
  std::string_view text = token.text();
  return text != "..." && text != "?" && text != "'";
}

// An `@ref` target no anchor of the file defines, read as code.
std::vector<LspLocation> ref_target_as_code(const DefinitionScope& scope, const DocstringAtOffset& docstring,
                                            const std::string& target) {
  // The target is parsed as a tiny source of its own, and only its first hit counts: a qualified
  // name, else a plain reference, else an operator token. For `area(w, h)` that is the first
  // reference recorded, resolved as seen from the documented item.
  syntax::ParseResult parse = syntax::parse_source(target);
  semantic::SemanticModel model = semantic::build_semantic_model(parse.root);
  uint32_t documented = docstring.entry->target_start;
  if (!model.qualified_reads.empty())
    return qualified_definition_targets(model.qualified_reads.front().path, scope.snapshot, context_package(scope),
                                        scope.encoding);
  if (!model.references.empty()) {
    const semantic::Reference& first = model.references.front();
    return definition_targets(scope, first.name.view(), documented, first.is_macro);
  }
  for (const syntax::SyntaxToken& token : parse.root.tokens()) {
    if (counts_as_operator(token)) return definition_targets(scope, token.text(), documented, false);
  }
  return {};
}

}  // namespace

std::optional<std::vector<LspLocation>> docstring_definition(const DefinitionScope& scope, uint32_t offset) {
  std::optional<DocstringAtOffset> docstring = docstring_at_offset(scope.file.get().model, offset);
  if (!docstring) return std::nullopt;
  // The order decides: a code block comes first, then an `@ref` target, then any other link. Each
  // one that applies gives the final answer, even an empty one.
  if (std::optional<DocstringCode> code = docstring_code_at(*docstring))
    return code_block_definition(scope, *docstring, *code);
  const std::string& text = docstring->doc().text;
  if (std::optional<DocRefTarget> target = doc_ref_target_at(docstring->markup.root, text, docstring->doc_offset)) {
    // An anchor of the file wins over code of the same name.
    if (std::optional<LspLocation> anchor = documentation_place(scope, documentation_of(scope)->anchors, target->text))
      return std::vector<LspLocation>{std::move(*anchor)};
    return ref_target_as_code(scope, *docstring, target->text);
  }
  if (std::optional<syntax::DocLinkTarget> link =
          syntax::doc_link_target_at(docstring->markup.root, docstring->doc_offset)) {
    // The index is held in a local because `names` refers into it; a temporary would be gone
    // before the lookup reads the map.
    std::shared_ptr<const semantic::DocumentationIndex> index = documentation_of(scope);
    const auto& names = link->kind == syntax::DocLinkTargetKind::Footnote ? index->footnotes : index->anchors;
    return one_or_none(documentation_place(scope, names, link->name));
  }
  // The cursor is on plain docstring text. The empty list, unlike no value, tells goto_definition
  // to stop here.
  return std::vector<LspLocation>{};
}

}  // namespace quelm::ide
