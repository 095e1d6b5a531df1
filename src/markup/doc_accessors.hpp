#pragma once
// What readers ask of a documentation tree: heading levels and anchors, plain
// text, the language and code of code blocks, footnote labels, link
// destinations and the `@ref`/`@id` forms, and which Julia code block or
// local link holds a position. Positions and ranges are byte offsets into the
// docstring text the tree was parsed from; the docstring's source map takes
// them back to the file.
//
// Texts given as views are slices of the tree's tokens (or, for a code block,
// of the docstring text) and live as long as the tree does; absent results
// are empty optionals, and nothing here changes the tree.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "markup/doc_tree.hpp"
#include "tree/green.hpp"

namespace quelm::syntax {

using tree::TextRange;

// The first direct child token of `kind`; child nodes are passed over, not entered.
std::optional<DocSyntaxToken> doc_child_token(const DocSyntaxNode& node, DocKind kind);
// That token's text trimmed of Unicode white space; empty without one.
std::string_view doc_child_token_text(const DocSyntaxNode& node, DocKind kind);

// Headings and plain text.

// 1 or 2 for a SETEXT_HEADING ("=" or "-" underline); otherwise the number of
// "#" in the HEADING_MARKER ("### x" is 3), 0 without a marker.
uint32_t doc_heading_level(const DocSyntaxNode& heading);

// The words of a node without its markup, trimmed: text, code and math
// contents, escapes without their backslash, a soft line break as a space,
// "--" as U+2013 and "---" as U+2014. "The `sin` *function* -- overview"
// gives "The sin function – overview".
std::string doc_plain_text(const DocSyntaxNode& node);

// The anchor slug of a text: lowercased; letters, numbers, "-" and "_" kept;
// a run of white space between kept characters one "-" unless one is there;
// everything else dropped; trailing "-" removed. "Hello, World!" gives
// "hello-world", "a - b" gives "a--b", "!!!" the empty text.
std::string slugify(std::string_view text);

// The slug of the node's plain text.
std::string doc_heading_anchor(const DocSyntaxNode& node);

// Code blocks.

enum class CodeLanguageKind : uint8_t {
  Empty,
  Julia,            // "julia"
  JuliaRepl,        // "julia-repl"
  JlDoctest,        // "jldoctest", "jldoctest name; attributes"
  DocumenterBlock,  // "@example", "@setup name", ...
  UnknownAtBlock,   // "@" and any other name
  Other,            // "python", "jldoctests", "julia foo"
};

// The ten at-block names, matched case-sensitively: "docs", "autodocs",
// "meta", "index", "contents", "example", "repl", "setup", "eval", "raw".
enum class DocumenterBlockKind : uint8_t { Docs, Autodocs, Meta, Index, Contents, Example, Repl, Setup, Eval, Raw };

std::string_view documenter_block_name(DocumenterBlockKind kind);

// The classification of an info string. `name` is a doctest's name, an
// unknown at-block's name (possibly empty) or, for Other, the whole trimmed
// info string; `arguments` are a doctest's attributes or an at-block's
// arguments. Views into the info string.
//
//   "jldoctest t; setup = 1"   JlDoctest, name "t", arguments "setup = 1"
//   "@repl; x"                 DocumenterBlock Repl, arguments "x"
//   "@foo bar"                 UnknownAtBlock, name "foo", arguments "bar"
struct CodeBlockLanguage {
  CodeLanguageKind kind = CodeLanguageKind::Empty;
  DocumenterBlockKind block = DocumenterBlockKind::Docs;  // DocumenterBlock only
  std::optional<std::string_view> name = std::nullopt;
  std::optional<std::string_view> arguments = std::nullopt;

  friend bool operator==(const CodeBlockLanguage&, const CodeBlockLanguage&) = default;
};

CodeBlockLanguage classify_info_string(std::string_view info);

// The trimmed INFO_STRING of a code block; empty without one.
std::string_view code_block_info_string(const DocSyntaxNode& block);
CodeBlockLanguage code_block_language(const DocSyntaxNode& block);

// The range of the node's CODE_TEXT child; absent without one (a MATH_BLOCK
// holds MATH_TEXT instead).
std::optional<TextRange> doc_code_text_range(const DocSyntaxNode& node);

// Footnotes and links.

// "note" for the definition "[^note]: text"; empty without a label.
std::string_view footnote_definition_label(const DocSyntaxNode& definition);
// "2" for "[^2]"; a label without its brackets is taken whole.
std::string_view footnote_reference_label(const DocSyntaxNode& reference);

// The LINK_DESTINATION of a LINK, IMAGE or AUTOLINK: its text untrimmed
// (empty without one) and its range (absent without one).
std::string_view link_destination_text(const DocSyntaxNode& link);
std::optional<TextRange> link_destination_range(const DocSyntaxNode& link);

struct FirstWord {
  std::string_view word;  // up to the first white space
  std::string_view rest;  // after the word, trimmed
};

// "@ref Base.sin " gives "@ref" and "Base.sin"; a text without white space is
// all word.
FirstWord split_first_word(std::string_view text);

enum class LinkDestinationKind : uint8_t { Ref, Id, Other };

struct LinkDestination {
  LinkDestinationKind kind = LinkDestinationKind::Other;
  std::string_view other = {};  // Other: the first word without its leading "@"s

  friend bool operator==(const LinkDestination&, const LinkDestination&) = default;
};

// The kind of a destination that starts with "@" after white space, by its
// first word: " @ref " is Ref, "@id intro" Id, "@@extref x" Other "extref".
LinkDestination link_destination_kind(std::string_view destination);
LinkDestination link_destination_kind(const DocSyntaxToken& destination);

// The explicit target after the first word, trimmed: "Base.sin" in
// "@ref  Base.sin ". Absent for a lone word ("@ref").
std::optional<TextRange> ref_target_range(const DocSyntaxToken& destination);

// Position queries. A position matches a range when start <= position <= end,
// so the offset just after a code block's last byte is still in it; the first
// match in preorder wins.

// A Julia code block around a position: its language, its code (a slice of
// the docstring text), where the code starts and ends, and the position's
// offset into it.
struct DocCodeBlock {
  CodeBlockLanguage language;
  std::string_view code = {};
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t offset = 0;
};

// Julia code: "julia", "julia-repl", "jldoctest ..." and every known at-block
// but "@raw".
bool is_julia_code(const CodeBlockLanguage& language);

// Only fenced blocks of Julia code match; math, indented code and other
// languages never do.
std::optional<DocCodeBlock> julia_code_block_at(const DocSyntaxNode& root, std::string_view text, uint32_t position);

enum class DocLinkTargetKind : uint8_t { Anchor, Footnote };

struct DocLinkTarget {
  DocLinkTargetKind kind;
  std::string name;  // the anchor without its "#", or the footnote label

  friend bool operator==(const DocLinkTarget&, const DocLinkTarget&) = default;
};

// The destination of a local link ("[see](#usage)" gives Anchor "usage")
// under the position; only when there is none, a footnote reference.
std::optional<DocLinkTarget> doc_link_target_at(const DocSyntaxNode& root, uint32_t position);

}  // namespace quelm::syntax
