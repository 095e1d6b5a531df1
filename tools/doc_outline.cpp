/*
 * Lists the headings, code, links and footnotes of one docstring with their file ranges, and tests
 * the position lookups against the parsed tree on the way. outline_docstring parses the text and
 * hands the root to an OutlineBuilder, whose walk adds one item per node of interest. Each range
 * starts as offsets in the docstring text and is mapped to the file. Where two ways to the same
 * answer disagree, a violation is recorded beside the items and the walk goes on.
 * format_outline_item then turns an item into its line.
 */
#include "doc_outline.hpp"

#include <fmt/format.h>

#include "common/unicode_text.hpp"
#include "text/doc_code_range.hpp"
#include "text/line_index.hpp"

namespace quelm::tools {

using namespace quelm::syntax;

namespace {

// Keeps only a reference to the docstring, which must outlive the builder.
class OutlineBuilder {
 public:
  OutlineBuilder(const DocstringText& doc, TextRange literal, DocSyntaxNode root)
      : doc_(doc), literal_(literal), root_(std::move(root)) {}

  // Moves the outline out at the end, so a builder can be used for one build only.
  DocOutline build() {
    for (const DocSyntaxNode& node : root_.descendants()) {
      switch (node.kind()) {
        case DocKind::ATX_HEADING:
        case DocKind::SETEXT_HEADING: add_heading(node); break;
        case DocKind::FENCED_CODE_BLOCK: add_code(node); break;
        case DocKind::LINK: add_link(node); break;
        case DocKind::FOOTNOTE_REFERENCE: add_footnote_reference(node); break;
        case DocKind::FOOTNOTE_DEFINITION:
          add({.kind = OutlineItemKind::FootnoteDefinition,
               .range = to_file(node.range()),
               .name = std::string(footnote_definition_label(node))});
          break;
        default: break;
      }
    }
    return std::move(outline_);
  }

 private:
  void add(OutlineItem item) { outline_.items.push_back(std::move(item)); }

  template <class... Args>
  void violation(fmt::format_string<Args...> format, Args&&... args) {
    outline_.violations.push_back(fmt::format(format, std::forward<Args>(args)...));
  }

  // Maps a docstring range to the file, giving none when the docstring has no mapping for it. A
  // range outside the literal is recorded as a violation but still returned, so the item shows it.
  std::optional<TextRange> to_file(TextRange range) {
    std::optional<TextRange> file = doc_.doc_range_to_file(range.start, range.end);
    if (file && !literal_.contains_range(*file))
      violation("{}..{} maps to {}..{}, outside the literal {}..{}", range.start, range.end, file->start, file->end,
                literal_.start, literal_.end);
    return file;
  }

  void add_heading(const DocSyntaxNode& heading) {
    add({.kind = OutlineItemKind::Heading,
         .range = to_file(heading.range()),
         .level = doc_heading_level(heading),
         .name = doc_heading_anchor(heading)});
  }

  // The code's whole range, from its first position to its last, through the
  // code's own line index, as the language server maps a range in the code.
  std::optional<TextRange> whole_code_range(TextRange code) {
    text::LineIndex index(std::string_view(doc_.text).substr(code.start, code.length()));
    text::LinePosition end = text::offset_to_position(index, code.length(), text::PositionEncoding::Utf16);
    std::optional<TextRange> mapped =
        text::lsp_range_to_text_range(index, {{0, 0}, end}, code.start, doc_.map, text::PositionEncoding::Utf16);
    std::optional<TextRange> direct = to_file(code);
    // Both routes must agree, and two absent results count as agreement. The range found through
    // positions is the one the item shows.
    if (mapped != direct) violation("the code {}..{} maps differently through its positions", code.start, code.end);
    return mapped;
  }

  bool lookup_finds(uint32_t position, TextRange code) {
    // Both ends must match, so landing in a different block counts as a miss.
    std::optional<DocCodeBlock> block = julia_code_block_at(root_, doc_.text, position);
    return block && block->start == code.start && block->end == code.end;
  }

  void add_code(const DocSyntaxNode& block) {
    OutlineItem item{.kind = OutlineItemKind::Code, .language = code_block_language(block)};
    if (std::optional<TextRange> code = doc_code_text_range(block)) {
      item.range = whole_code_range(*code);
      // Recorded for any language, but a miss is a violation only for Julia code. That code must
      // also be found at its end offset, just past its last character.
      item.found_at_start = lookup_finds(code->start, *code);
      if (is_julia_code(item.language) && !(item.found_at_start && lookup_finds(code->end, *code)))
        violation("the Julia code {}..{} is missed at its start or end", code->start, code->end);
    }
    add(std::move(item));
  }

  void add_link(const DocSyntaxNode& link) {
    OutlineItem item{.kind = OutlineItemKind::Link};
    std::optional<DocSyntaxToken> destination = doc_child_token(link, DocKind::LINK_DESTINATION);
    // A link without a destination is still listed, with no range or target set.
    if (!destination) return add(std::move(item));
    std::string_view text = destination->text();
    item.range = to_file(destination->range());
    if (text.starts_with('#')) {
      item.link = OutlineLinkKind::Anchor;
      // Finds the anchor by position, then holds it against the text: "#examples" must give
      // "examples". Finding nothing is a violation too, since an empty optional equals no text.
      std::optional<DocLinkTarget> target = doc_link_target_at(root_, destination->range().start);
      if (target && target->kind == DocLinkTargetKind::Anchor) item.at = std::move(target->name);
      if (item.at != text.substr(1)) violation("the anchor of the link at {} is not found there", link.range().start);
    } else if (unicode::trim_white_space_start(text).starts_with('@')) {
      LinkDestinationKind kind = link_destination_kind(*destination).kind;
      item.link = kind == LinkDestinationKind::Ref  ? OutlineLinkKind::Ref
                  : kind == LinkDestinationKind::Id ? OutlineLinkKind::Id
                                                    : OutlineLinkKind::Other;
      // A target range is looked for only in ref and id destinations; it lies within the
      // destination and gets its own mapping to the file.
      if (kind != LinkDestinationKind::Other)
        if (std::optional<TextRange> target = ref_target_range(*destination)) item.target = to_file(*target);
    }
    add(std::move(item));
  }

  void add_footnote_reference(const DocSyntaxNode& reference) {
    OutlineItem item{.kind = OutlineItemKind::FootnoteReference,
                     .range = to_file(reference.range()),
                     .name = std::string(footnote_reference_label(reference))};
    // Looked up by position like an anchor, but a miss records no violation and is printed as "-".
    std::optional<DocLinkTarget> target = doc_link_target_at(root_, reference.range().start);
    if (target && target->kind == DocLinkTargetKind::Footnote) item.at = std::move(target->name);
    add(std::move(item));
  }

  const DocstringText& doc_;
  TextRange literal_;
  DocSyntaxNode root_;
  DocOutline outline_;
};

std::string range_text(const std::optional<TextRange>& range) {
  return range ? fmt::format("{}..{}", range->start, range->end) : "-";
}

// An empty name still prints a word, so the words after it keep their places.
std::string_view name_text(std::string_view name) { return name.empty() ? std::string_view("-") : name; }

std::string language_text(const CodeBlockLanguage& language) {
  switch (language.kind) {
    case CodeLanguageKind::Empty: return "empty";
    case CodeLanguageKind::Julia: return "julia";
    case CodeLanguageKind::JuliaRepl: return "julia-repl";
    case CodeLanguageKind::JlDoctest: return "jldoctest";
    case CodeLanguageKind::DocumenterBlock: return fmt::format("@{}", documenter_block_name(language.block));
    // The question mark sets an unknown block apart from a known one, as in "@?foo". Without a
    // name only "@?" is left.
    case CodeLanguageKind::UnknownAtBlock: return fmt::format("@?{}", language.name.value_or(""));
    case CodeLanguageKind::Other: return "other";
  }
  return "other";
}

// Indexed by the value of OutlineLinkKind, so the order here must follow that enum.
constexpr std::string_view LINK_KIND_NAMES[] = {"anchor", "ref", "id", "other", "url"};

}  // namespace

// Node ranges are offsets into doc.text because that is the text parsed, which is what lets the
// map of doc turn them into file offsets.
DocOutline outline_docstring(const DocstringText& doc, TextRange literal) {
  return OutlineBuilder(doc, literal, parse_documentation(doc.text).root).build();
}

std::string format_outline_item(const OutlineItem& item) {
  switch (item.kind) {
    case OutlineItemKind::Heading:
      return fmt::format("heading {} {} {}", item.level, name_text(item.name), range_text(item.range));
    case OutlineItemKind::Code:
      // The last word tells whether the lookup found the code at its start, not which language it
      // is in.
      return fmt::format("code {} {} {}", language_text(item.language), range_text(item.range),
                         item.found_at_start ? "julia" : "-");
    case OutlineItemKind::Link: {
      std::string line = fmt::format("link {} {}", LINK_KIND_NAMES[size_t(item.link)], range_text(item.range));
      if (item.target) line += fmt::format(" target {}", range_text(item.target));
      // An anchor link prints this part even when nothing was found, as "at -", whereas the target
      // above is left out when absent.
      if (item.link == OutlineLinkKind::Anchor) line += fmt::format(" at {}", name_text(item.at.value_or("")));
      return line;
    }
    case OutlineItemKind::FootnoteReference:
      return fmt::format("footnote-ref {} {} at {}", name_text(item.name), range_text(item.range),
                         name_text(item.at.value_or("")));
    case OutlineItemKind::FootnoteDefinition:
      return fmt::format("footnote-def {} {}", name_text(item.name), range_text(item.range));
  }
  return {};
}

}  // namespace quelm::tools
