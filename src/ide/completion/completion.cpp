/*
 * Decides what to offer at a cursor and gathers it into one list. A cursor in docstring text is
 * answered first; otherwise the text before the cursor is sorted into an escape, a dotted path, a
 * macro or a plain word, and the syntax tree says whether it stands in code or in a string. Names
 * come from a resolve context built from the model, the library lookup and the file's module.
 * Lists of names have their repeats dropped before they are returned, while escape lists skip that
 * step.
 */
#include "ide/completion/completion.hpp"

#include <algorithm>
#include <array>

#include "ide/completion/completion_prefix.hpp"
#include "ide/completion/escape_completion.hpp"
#include "semantic/module_alias.hpp"

namespace quelm::ide {
namespace {

constexpr std::array<std::string_view, 31> KEYWORDS = {
    "function", "macro",  "end",     "if",     "elseif",     "else",   "begin", "true",
    "false",    "while",  "for",     "do",     "let",        "quote",  "try",   "catch",
    "finally",  "struct", "mutable", "module", "baremodule", "return", "break", "continue",
    "const",    "global", "local",   "import", "using",      "export", "where",
};

// The characters that make "\" and one of them a string escape.
bool is_string_escape_char(char c) {
  return (c >= '0' && c <= '9') || std::string_view("abefnrtvxuU\\'\"?").find(c) != std::string_view::npos;
}

// Both ends count as within, so a cursor right before the first or right after the last character
// of the literal is caught too.
bool within_docstring_literal(const semantic::SemanticModel& model, uint32_t offset) {
  for (const semantic::DocstringEntry& entry : model.docstrings) {
    if (entry.start <= offset && offset <= entry.end) return true;
  }
  return false;
}

std::vector<CompletionItem> names_with_keywords(const semantic::ResolveContext& context, uint32_t offset) {
  std::vector<semantic::VisibleName> names = semantic::visible_names(context, offset, false);
  std::vector<CompletionItem> items;
  items.reserve(names.size() + KEYWORDS.size());
  for (const semantic::VisibleName& name : names) items.push_back(binding_completion_item(context.model, name, false));
  for (std::string_view keyword : KEYWORDS) {
    items.push_back(CompletionItem{.label = std::string(keyword), .kind = CompletionKind::Keyword});
  }
  return items;
}

// `Tokenize.` where the cursor's module sees `Tokenize` as a sub-module of
// the file's package: the dotted path from the package's root, the
// package's name first.
std::optional<std::vector<std::string>> package_member_path(const semantic::ResolveContext& context,
                                                            std::span<const std::string> path, uint32_t offset) {
  if (path.empty()) return std::nullopt;
  std::optional<semantic::ModulePath> submodule = semantic::resolve_submodule(context, path.front(), offset);
  if (!submodule) return std::nullopt;
  std::vector<std::string> full{context.package_name};
  for (const semantic::Name& segment : *submodule) full.emplace_back(segment.view());
  // The resolved sub-module path takes the place of the first written segment, hence the `+ 1`: in
  // package P, with `Tokenize` resolving to A, Tokenize, the path `Tokenize.Lexer` becomes P, A,
  // Tokenize, Lexer.
  full.insert(full.end(), path.begin() + 1, path.end());
  return full;
}

}  // namespace

std::span<const std::string_view> completion_keywords() { return KEYWORDS; }

semantic::ResolveContext completion_resolve_context(const semantic::SemanticModel& model,
                                                    const CompletionInputs& inputs) {
  return db::file_resolve_context(model, inputs.library, inputs.module);
}

std::vector<CompletionItem> visible_name_items(const semantic::ResolveContext& context, uint32_t offset,
                                               bool is_macro) {
  std::vector<semantic::VisibleName> names = semantic::visible_names(context, offset, is_macro);
  std::vector<CompletionItem> items;
  items.reserve(names.size());
  for (const semantic::VisibleName& name : names)
    items.push_back(binding_completion_item(context.model, name, is_macro));
  return items;
}

void add_macro_edits(std::vector<CompletionItem>& items, const text::LineIndex& index, uint32_t offset,
                     text::PositionEncoding encoding) {
  std::optional<uint32_t> start = typed_macro_start(index.text(), offset);
  if (!start) return;
  // In `x = @inb` with the cursor at 8 the range runs from 4 to 8, so accepting `@inbounds`
  // replaces `@inb`.
  protocol::LspRange typed = protocol::lsp_range(index, *start, offset, encoding);
  for (CompletionItem& item : items) {
    if (item.label.starts_with('@') && !item.text_edit) item.text_edit = protocol::TextEdit{typed, item.label};
  }
}

std::vector<CompletionItem> plain_string_escape_completions(const CompletionInputs& inputs, uint32_t start,
                                                            uint32_t offset) {
  std::string_view text = inputs.index.text();
  // Matches exactly a backslash and one character: `\n` gives nothing, but `\ne` is three
  // characters long and is looked up as an escape name. The length test also keeps `start + 1`
  // before the cursor.
  if (offset - start == 2 && is_string_escape_char(text[start + 1])) return {};
  return latex_emoji_completions(inputs.index, start, offset, inputs.encoding);
}

namespace {

// Names can come twice (two sources of one name, a type and its
// constructor); escapes are unique as made.
std::vector<CompletionItem> unique_names(std::vector<CompletionItem> items) {
  drop_repeated_items(items);
  return items;
}

}  // namespace

std::vector<CompletionItem> completions_at(const CompletionInputs& inputs, uint32_t offset) {
  std::string_view text = inputs.index.text();
  // A cursor past the end counts as being at the end, which keeps the offsets used below within
  // the text.
  offset = std::min<uint32_t>(offset, static_cast<uint32_t>(text.size()));
  if (std::optional<std::vector<CompletionItem>> in_docstring = docstring_completions_at(inputs, offset)) {
    return unique_names(std::move(*in_docstring));
  }
  CompletionPrefix prefix = completion_prefix_at(text, offset);
  StringContext where = string_context_at(inputs.root, offset);
  if (const auto* escape = std::get_if<EscapePrefix>(&prefix)) {
    // Each case returns, so an escape is not answered with ordinary names.
    switch (where) {
      case StringContext::OtherString: return {};
      case StringContext::PlainString: return plain_string_escape_completions(inputs, escape->start, offset);
      case StringContext::Code: return latex_emoji_completions(inputs.index, escape->start, offset, inputs.encoding);
    }
  }
  // A cursor in a docstring's text has been answered above; this stops one that is in the literal
  // but outside that text from getting ordinary names. A cursor in a string that is no docstring
  // goes on.
  if (where != StringContext::Code && within_docstring_literal(inputs.model, offset)) return {};
  semantic::ResolveContext context = completion_resolve_context(inputs.model, inputs);
  std::vector<CompletionItem> items;
  if (const auto* qualified = std::get_if<QualifiedPrefix>(&prefix)) {
    // `HT.` after `const HT = WebPkg`: the members of WebPkg.
    std::optional<std::vector<std::string>> aliased =
        semantic::expand_module_alias(context, qualified->path, semantic::innermost_scope(inputs.model, offset));
    const std::vector<std::string>& written = aliased ? *aliased : qualified->path;
    // The alias is expanded first and the sub-module looked up on the result, so an alias of a
    // sub-module also gets the package's name in front. When neither applies, the path is used as
    // written.
    std::optional<std::vector<std::string>> member = package_member_path(context, written, offset);
    items = module_member_completions(inputs.snapshot, inputs.module, member ? *member : written, qualified->is_macro);
  } else if (std::holds_alternative<MacrosPrefix>(prefix)) {
    items = visible_name_items(context, offset, true);
  } else {
    // The names for a plain word are asked for without macros, so this branch returns before the
    // macro edits.
    return unique_names(names_with_keywords(context, offset));
  }
  add_macro_edits(items, inputs.index, offset, inputs.encoding);
  return unique_names(std::move(items));
}

}  // namespace quelm::ide
