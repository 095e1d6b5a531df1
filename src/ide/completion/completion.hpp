#pragma once
// Completion at a cursor of a Julia document: the names visible there and
// the keywords, the macros after "@", a package's or sub-module's members
// after a dotted path, and Unicode input after a backslash. Inside a
// docstring it completes the Julia code of a fenced block as a document of
// its own, and the targets of "@ref" links.
//
// Nothing is filtered by the word being typed except escape names: the
// client filters the rest and may reuse the list while the user types.
// Every function is pure over its borrowed inputs and never fails; nothing
// to offer is an empty list.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "db/library_lookups.hpp"
#include "ide/completion/completion_item.hpp"
#include "semantic/library_lookup.hpp"
#include "semantic/model.hpp"
#include "semantic/resolution.hpp"
#include "semantic/visible_names.hpp"
#include "syntax/syntax_tree.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// The 31 keywords, offered after the visible names.
std::span<const std::string_view> completion_keywords();

// The database's file whose documentation index gives the anchors.
struct DocumentationSource {
  const db::DbSnapshot& snapshot;
  db::SourceFile file;
};

struct CompletionInputs {
  const semantic::SemanticModel& model;
  const syntax::SyntaxNode& root;
  // For the library index; the lookup holds the same packages, taken once.
  const db::DbSnapshot& snapshot;
  const semantic::LibraryLookup& library;
  // The package that owns the file; null when none does, or when the
  // job works on a text the database does not hold.
  const db::FileModuleContext* module = nullptr;
  // Of the document's text: `index.text()` is the text completed.
  const text::LineIndex& index;
  text::PositionEncoding encoding = text::PositionEncoding::Utf16;
  // Null when the job parsed its own text, and inside code blocks.
  const DocumentationSource* documentation = nullptr;
};

// The items at the offset: the names of the file before the package's,
// those before Base's, the keywords last; each name and kind once.
std::vector<CompletionItem> completions_at(const CompletionInputs& inputs, uint32_t offset);

// Keeps the first item of each label and kind, in place and in order; a
// function named as a type in the list goes, the type standing for it.
void drop_repeated_items(std::vector<CompletionItem>& items);

// The name resolution context of a model completed under `inputs`.
semantic::ResolveContext completion_resolve_context(const semantic::SemanticModel& model,
                                                    const CompletionInputs& inputs);

// One visible name as an item: a binding of the file with its kind and
// docstring, or a module's name with the module as detail and resolve data.
CompletionItem binding_completion_item(const semantic::SemanticModel& model, const semantic::VisibleName& name,
                                       bool is_macro);

// The items of the visible names at the offset.
std::vector<CompletionItem> visible_name_items(const semantic::ResolveContext& context, uint32_t offset, bool is_macro);

// The members of the module at `path` (package first): its macros, or its
// functions, types, globals and sub-modules in that order. A module known
// only by its names (Base and Core without an installation) offers those.
std::vector<CompletionItem> module_member_completions(const db::DbSnapshot& snapshot,
                                                      const db::FileModuleContext* module,
                                                      std::span<const std::string> path, bool is_macro);

// Completion of a piece of docstring text (a code block's code, an "@ref"
// target) against the model, with names as visible at `name_offset`; with
// anchors, the file's documentation anchors follow the names.
std::vector<CompletionItem> docstring_completions(const CompletionInputs& inputs, std::string_view fragment,
                                                  uint32_t cursor, uint32_t name_offset, bool with_anchors);

// The docstring part of completions_at: the items when the cursor lies in
// the text of one of the model's docstrings, none when it does not.
std::optional<std::vector<CompletionItem>> docstring_completions_at(const CompletionInputs& inputs, uint32_t offset);

// Gives each macro item (its label begins with "@") that has no edit yet
// one that replaces what was typed of it, the "@" included, from
// `typed_macro_start`: a client whose word excludes "@" would otherwise add
// the label after the "@" ("@@inbounds") or filter it out against the word.
void add_macro_edits(std::vector<CompletionItem>& items, const text::LineIndex& index, uint32_t offset,
                     text::PositionEncoding encoding);

// The escape items, or none, for an escape inside a plain string literal:
// "\n" in "a\n" is a string escape, not the start of a name.
std::vector<CompletionItem> plain_string_escape_completions(const CompletionInputs& inputs, uint32_t start,
                                                            uint32_t offset);

}  // namespace quelm::ide
