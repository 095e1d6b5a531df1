// The language of a fenced code block, from its info string.

#include <array>

#include "common/unicode_text.hpp"
#include "markup/doc_access/word_end.hpp"
#include "markup/doc_accessors.hpp"

namespace quelm::syntax {

namespace {

// The order is significant: at_block casts a position in this table to DocumenterBlockKind and
// documenter_block_name casts back, so the entries must stay in step with that enum.
constexpr std::array<std::string_view, 10> DOCUMENTER_BLOCK_NAMES = {
    "docs", "autodocs", "meta", "index", "contents", "example", "repl", "setup", "eval", "raw",
};

std::optional<std::string_view> non_empty(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// "jldoctest name; attributes": both trimmed, absent when empty.
CodeBlockLanguage doctest(std::string_view after) {
  CodeBlockLanguage language{.kind = CodeLanguageKind::JlDoctest};
  after = unicode::trim_white_space(after);
  size_t semicolon = after.find(';');
  // Without a semicolon the count is npos and the whole text is the name. "name; x = 1" gives
  // "name" and "x = 1", while "; x = 1" gives arguments and no name.
  language.name = non_empty(unicode::trim_white_space(after.substr(0, semicolon)));
  if (semicolon != std::string_view::npos)
    language.arguments = non_empty(unicode::trim_white_space(after.substr(semicolon + 1)));
  return language;
}

// "@name arguments", where the arguments lose leading ";"s: "@repl; x".
CodeBlockLanguage at_block(std::string_view after_at) {
  size_t name_end = doc_access::word_end(after_at, true);
  std::string_view name = after_at.substr(0, name_end);
  std::string_view arguments = unicode::trim_white_space(after_at.substr(name_end));
  // For empty text or nothing but ";" the search returns npos, which min lowers to the size so
  // that substr gives empty text instead of throwing. ";; x" is cut at 2 and trimmed to "x".
  arguments = unicode::trim_white_space(arguments.substr(std::min(arguments.find_first_not_of(';'), arguments.size())));
  // Taken as unknown until the table has the name; a match then sets the block kind and clears the
  // name, so only an unknown block keeps its name.
  CodeBlockLanguage language{.kind = CodeLanguageKind::UnknownAtBlock, .name = name, .arguments = non_empty(arguments)};
  for (size_t i = 0; i < DOCUMENTER_BLOCK_NAMES.size(); ++i) {
    if (DOCUMENTER_BLOCK_NAMES[i] != name) continue;
    language.kind = CodeLanguageKind::DocumenterBlock;
    language.block = static_cast<DocumenterBlockKind>(i);
    language.name.reset();
  }
  return language;
}

}  // namespace

// The index is not checked, so the kind must have an entry in the table.
std::string_view documenter_block_name(DocumenterBlockKind kind) { return DOCUMENTER_BLOCK_NAMES[size_t(kind)]; }

CodeBlockLanguage classify_info_string(std::string_view info) {
  info = unicode::trim_white_space(info);
  if (info.empty()) return {};
  // The whole info string must match: "julia x" falls through to Other with "julia x" as its name.
  if (info == "julia") return {.kind = CodeLanguageKind::Julia};
  if (info == "julia-repl") return {.kind = CodeLanguageKind::JuliaRepl};
  constexpr std::string_view DOCTEST = "jldoctest";
  if (info.starts_with(DOCTEST)) {
    std::string_view after = info.substr(DOCTEST.size());
    // The word must end here, so "jldoctests" is not a doctest and ends up as Other.
    if (after.empty() || after.front() == ';' || unicode::white_space_at(after, 0)) return doctest(after);
  }
  if (info.starts_with('@')) return at_block(info.substr(1));
  return {.kind = CodeLanguageKind::Other, .name = info};
}

}  // namespace quelm::syntax
