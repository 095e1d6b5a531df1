/*
 * Reads the docstrings of one semantic model into a DocstringAnalysis. Each entry with text is
 * parsed as Markdown once; its anchors are taken first and then, if its fences are closed, its
 * code blocks, arguments section and `@ref` links are read from the same tree. One Analyzer
 * carries the growing result and the file's definitions from entry to entry. The anchor walk also
 * serves collect_markdown_anchors, which needs no model.
 */
#include "linter/docstring_analysis.hpp"

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "common/unicode_text.hpp"
#include "linter/rules/documentation/arguments_section.hpp"
#include "linter/rules/documentation/doc_fragment.hpp"
#include "linter/rules/documentation/transcript.hpp"
#include "markup/doc_accessors.hpp"
#include "markup/doc_markup.hpp"
#include "markup/doc_views.hpp"

namespace quelm::linter {

using syntax::DocKind;
using syntax::DocSyntaxNode;
using syntax::DocSyntaxToken;

namespace {

// A link destination of the given `@` form: `@ref f`, `@id intro`.
std::optional<DocSyntaxToken> destination_of_kind(const DocSyntaxNode& link, syntax::LinkDestinationKind kind) {
  std::optional<DocSyntaxToken> destination = syntax::doc_child_token(link, DocKind::LINK_DESTINATION);
  // The leading `@` is tested first, so an ordinary URL or path is turned away before its kind is
  // asked for.
  if (!destination || !destination->text().starts_with('@')) return std::nullopt;
  if (syntax::link_destination_kind(*destination).kind != kind) return std::nullopt;
  return destination;
}

// What follows the first word: `@id intro` gives `intro`, and a lone `@ref` gives an empty view,
// which the callers pass over. The view owns nothing, so a caller that keeps the name copies it.
std::string_view destination_rest(const DocSyntaxToken& destination) {
  return syntax::split_first_word(unicode::trim_white_space(destination.text())).rest;
}

void insert_anchor(std::string_view name, std::set<std::string, std::less<>>& anchors) {
  if (!name.empty()) anchors.emplace(name);
}

void insert_anchors(const DocSyntaxNode& root, std::set<std::string, std::less<>>& anchors) {
  for (const DocSyntaxNode& node : root.descendants()) {
    DocKind kind = node.kind();
    if (kind == DocKind::ATX_HEADING || kind == DocKind::SETEXT_HEADING) {
      // A heading goes in under its plain text and under its slug; when the two are equal, the set
      // keeps one.
      insert_anchor(syntax::doc_plain_text(node), anchors);
      insert_anchor(syntax::doc_heading_anchor(node), anchors);
    } else if (kind == DocKind::LINK) {
      if (std::optional<DocSyntaxToken> id = destination_of_kind(node, syntax::LinkDestinationKind::Id))
        insert_anchor(destination_rest(*id), anchors);
    }
  }
}

// Gathers over many add calls and gives the result up once. It keeps a reference to the model,
// which must outlive it.
class Analyzer {
 public:
  Analyzer(const semantic::SemanticModel& model, const syntax::SyntaxNode& root) : model_(model), definitions_(root) {}

  void add(const semantic::DocstringEntry& entry) {
    if (!entry.text) return;
    const semantic::DocstringText& doc = *entry.text;
    syntax::DocParseResult parsed = syntax::parse_documentation(doc.text);
    // This has to stay above the return for unclosed fences, or the headings of such a docstring
    // would be lost as anchors.
    insert_anchors(parsed.root, result_.anchors);
    // Markdown that did not parse cleanly says nothing reliable about where
    // its code and lists are.
    if (!parsed.unclosed_fences.empty()) return;
    check_fences(parsed.root, doc);
    // The parameters are looked up only when there is a section to compare. Without a set of them
    // no mismatch is recorded, which differs from an empty set, against which the section is still
    // checked.
    if (rules::has_arguments_section(parsed.root))
      if (std::optional<rules::NameSet> parameters = rules::documented_parameters(model_, entry, definitions_))
        rules::check_arguments_section(parsed.root, doc, *parameters, result_.argument_mismatches);
    collect_references(parsed.root, doc, entry.target_start);
  }

  // Moves the result out, so it is called once, after the last add.
  DocstringAnalysis finish() { return std::move(result_); }

 private:
  void check_fences(const DocSyntaxNode& root, const semantic::DocstringText& doc) {
    // One budget serves all transcripts of a docstring, so many small sessions share the limit
    // that one large session would have. A text of 1,000 bytes gets 1,048,576 + 16 * 1,000 =
    // 1,064,576 bytes.
    rules::ParseBudget budget(TRANSCRIPT_BUDGET_BASE + TRANSCRIPT_BUDGET_FACTOR * doc.text.size());
    for (const DocSyntaxNode& node : root.descendants()) {
      if (node.kind() != DocKind::FENCED_CODE_BLOCK) continue;
      std::optional<syntax::TextRange> code = syntax::doc_code_text_range(node);
      if (!code) continue;
      syntax::CodeBlockLanguage language = syntax::code_block_language(node);
      switch (language.kind) {
        case syntax::CodeLanguageKind::Julia:
          // A REPL session pasted into a `julia` fence: its output is no code.
          if (rules::starts_with_prompt(doc.text, code->start, code->end)) {
            rules::check_transcript(doc, code->start, code->end, budget, result_.code_errors);
            break;
          }
          [[fallthrough]];
        case syntax::CodeLanguageKind::DocumenterBlock: {
          // Plain `julia` fences fall through to here as well, so the kind is tested again before
          // `block`, which matters only for a Documenter block. Raw blocks are left unparsed.
          bool raw = language.kind == syntax::CodeLanguageKind::DocumenterBlock &&
                     language.block == syntax::DocumenterBlockKind::Raw;
          if (raw) break;
          rules::DocFragment fragment;
          rules::push_fragment(fragment, doc.text, code->start, code->end);
          rules::check_julia_fragment(fragment, doc, result_.code_errors);
          break;
        }
        case syntax::CodeLanguageKind::JuliaRepl:
        case syntax::CodeLanguageKind::JlDoctest:
          rules::check_transcript(doc, code->start, code->end, budget, result_.code_errors);
          break;
        default: break;
      }
    }
    // Added once per docstring, after its last fence, so the total covers all docstrings while
    // each one starts with a fresh budget.
    result_.transcript_bytes_parsed += budget.spent();
  }

  // Explicit targets of code-labeled `@ref` links: [`f`](@ref Base.f).
  void collect_references(const DocSyntaxNode& root, const semantic::DocstringText& doc, uint32_t position) {
    for (const DocSyntaxNode& node : root.descendants()) {
      if (node.kind() != DocKind::LINK) continue;
      std::optional<DocSyntaxToken> ref = destination_of_kind(node, syntax::LinkDestinationKind::Ref);
      if (!ref) continue;
      auto children = node.children_with_tokens();
      std::optional<syntax::DocInline> label = syntax::DocInline::find_next(children);
      // Only the first inline found in the label decides: a label that opens with plain text is
      // passed over even if a code span follows.
      if (!label || label->tag != syntax::DocInlineTag::CodeSpan) continue;
      std::string_view target = destination_rest(*ref);
      // A bare `@ref` names no explicit target, so there is nothing to record.
      if (target.empty()) continue;
      std::optional<syntax::TextRange> range = syntax::ref_target_range(*ref);
      if (!range) continue;
      // The range is an offset pair in the docstring's text and must be mapped before it is
      // stored. A target that has no place in the file is dropped, since a reference without a
      // range could not be reported.
      std::optional<syntax::TextRange> file = doc.map.doc_range_to_file(range->start, range->end);
      if (file) result_.references.push_back({std::string(target), *file, position});
    }
  }

  const semantic::SemanticModel& model_;
  rules::FileDefinitions definitions_;
  DocstringAnalysis result_;
};

}  // namespace

DocstringAnalysis analyze_docstrings(const semantic::SemanticModel& model, const syntax::SyntaxNode& root) {
  Analyzer analyzer(model, root);
  for (const semantic::DocstringEntry& entry : model.docstrings) analyzer.add(entry);
  return analyzer.finish();
}

void collect_markdown_anchors(std::string_view markdown, std::set<std::string, std::less<>>& anchors) {
  // Unclosed fences are not asked about here, which matches how add treats anchors.
  insert_anchors(syntax::parse_documentation(markdown).root, anchors);
}

}  // namespace quelm::linter
