/*
 * Turns docstring texts into a lookup of documentation targets. Each text is parsed and its nodes
 * are visited in one pass, in which links, headings and footnote definitions add to the one index
 * being built, and a running counter stamps every place with its docstring. Texts must therefore
 * be added in model order, since nothing later can correct the numbers. The finished index is
 * moved out of the builder, so a builder yields one result.
 */
#include "semantic/documentation_index.hpp"

#include <string_view>
#include <unordered_set>

#include "common/unicode_text.hpp"
#include "markup/doc_accessors.hpp"
#include "markup/doc_markup.hpp"

namespace quelm::semantic {

using syntax::DocKind;
using syntax::DocSyntaxNode;
using syntax::DocSyntaxToken;
using syntax::TextRange;

namespace {

using PlaceMap = std::map<std::string, std::vector<DocPlace>, std::less<>>;

class IndexBuilder {
 public:
  void add_docstring(std::string_view text) {
    syntax::DocSyntaxNode root = syntax::parse_documentation(text).root;
    for (const DocSyntaxNode& node : root.descendants()) {
      switch (node.kind()) {
        case DocKind::LINK: add_explicit_anchor(node); break;
        case DocKind::ATX_HEADING:
        case DocKind::SETEXT_HEADING: add_heading(node); break;
        case DocKind::FOOTNOTE_DEFINITION:
          add_place(index_.footnotes, syntax::footnote_definition_label(node), node.range());
          break;
        default: break;
      }
    }
    // Counts a text that defined nothing too, so the number stays the text's position: after a
    // first text without targets, a heading in the second is placed in docstring 1.
    ++docstring_;
  }

  DocumentationIndex finish() { return std::move(index_); }

 private:
  // The set of seen names spans all docstrings, so a heading found in two of them is listed once
  // here while its entry in the map holds two places.
  void note_name(std::string_view name) {
    if (name.empty() || seen_.contains(std::string(name))) return;
    seen_.emplace(name);
    index_.anchor_names.emplace_back(name);
  }

  // Only the first definition of a name in one docstring counts.
  void add_place(PlaceMap& map, std::string_view name, TextRange range) {
    auto entry = map.find(name);
    if (entry == map.end()) entry = map.emplace(std::string(name), std::vector<DocPlace>{}).first;
    std::vector<DocPlace>& places = entry->second;
    // Docstrings arrive in rising order, so the last place is the only one that can belong to the
    // current docstring. With places in docstrings 0 and 2, another definition in 2 is dropped and
    // one in 3 is appended.
    if (!places.empty() && places.back().docstring == docstring_) return;
    places.push_back({docstring_, range.start, range.end});
  }

  // `[text](@id name)` defines `name` at the range of `name`.
  void add_explicit_anchor(const DocSyntaxNode& link) {
    std::optional<DocSyntaxToken> destination = syntax::doc_child_token(link, DocKind::LINK_DESTINATION);
    if (!destination) return;
    std::string_view text = unicode::trim_white_space(destination->text());
    if (!text.starts_with('@') || syntax::link_destination_kind(*destination).kind != syntax::LinkDestinationKind::Id)
      return;
    std::string_view name = syntax::split_first_word(text).rest;
    if (name.empty()) return;
    note_name(name);
    // The name is already listed at this point, so a destination without a target range leaves it
    // in anchor_names but adds no place.
    if (std::optional<TextRange> target = syntax::ref_target_range(*destination))
      add_place(index_.anchors, name, *target);
  }

  // A heading is an anchor under its plain text and under its slug.
  void add_heading(const DocSyntaxNode& heading) {
    // When the text and the slug are equal, the second round changes nothing: the name is already
    // seen and this docstring already has its place.
    for (const std::string& name : {syntax::doc_plain_text(heading), syntax::doc_heading_anchor(heading)}) {
      note_name(name);
      add_place(index_.anchors, name, heading.range());
    }
  }

  DocumentationIndex index_;
  std::unordered_set<std::string> seen_;
  uint64_t docstring_ = 0;
};

}  // namespace

DocumentationIndex build_documentation_index(std::span<const std::string> payloads) {
  IndexBuilder builder;
  for (const std::string& text : payloads) builder.add_docstring(text);
  return builder.finish();
}

std::vector<std::string> static_docstring_texts(const SemanticModel& model) {
  std::vector<std::string> texts;
  for (const DocstringEntry& entry : model.docstrings)
    if (entry.text) texts.push_back(entry.text->text);
  return texts;
}

// Numbers places as the overload for texts does when given static_docstring_texts, but without
// copying the texts. Entries without text are skipped before counting: with text in entries 0 and
// 2, the latter is docstring 1.
DocumentationIndex build_documentation_index(const SemanticModel& model) {
  IndexBuilder builder;
  for (const DocstringEntry& entry : model.docstrings)
    if (entry.text) builder.add_docstring(entry.text->text);
  return builder.finish();
}

std::shared_ptr<const DocumentationIndex> documentation_index_of(const SemanticModel& model) {
  return std::make_shared<const DocumentationIndex>(build_documentation_index(model));
}

}  // namespace quelm::semantic
