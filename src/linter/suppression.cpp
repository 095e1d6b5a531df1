#include "linter/suppression.hpp"

#include <algorithm>
#include <utility>

#include "common/unicode_text.hpp"
#include "common/utf8.hpp"
#include "syntax/kinds.hpp"
#include "tree/green_walk.hpp"

namespace quelm::linter {

namespace {

using syntax::SyntaxElement;
using syntax::SyntaxKind;

constexpr std::string_view FILE_WORD = "quelm-ignore-file";
constexpr std::string_view LINE_WORD = "quelm-ignore";

uint32_t offset_in(std::string_view whole, std::string_view part) {
  return static_cast<uint32_t>(part.data() - whole.data());
}

// The text after the first ":", trimmed; absent when there is none or it is empty.
std::optional<std::string> reason_after_colon(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view reason = unicode::trim_white_space(text.substr(colon + 1));
  if (reason.empty()) return std::nullopt;
  return std::string(reason);
}

// The first significant element after `element` among its siblings; when
// there is none, the one after its parent, climbing until the root. A
// directive at the end of a block covers what follows the block, and one at
// the end of the file covers nothing:
//
//   if ok
//       f()
//       # quelm-ignore some-rule     <- covers `end`
//   end
std::optional<DiagnosticRange> covered_after(SyntaxElement element) {
  while (element) {
    for (SyntaxElement next = element.next_sibling_or_token(); next; next = next.next_sibling_or_token()) {
      if (syntax::is_trivia(next.kind())) continue;
      syntax::TextRange range = next.range();
      return DiagnosticRange{range.start, range.end};
    }
    syntax::SyntaxNode parent = element.parent();
    if (!parent || !parent.parent()) return std::nullopt;
    element = SyntaxElement(std::move(parent));
  }
  return std::nullopt;
}

std::optional<Suppression> read_directive(const syntax::SyntaxToken& comment) {
  std::string_view text = comment.text();
  size_t hash = text.find('#');
  if (hash == std::string_view::npos) return std::nullopt;
  std::string_view rest = unicode::trim_white_space_start(text.substr(hash + 1));
  uint32_t start = comment.range().start;
  Suppression directive;
  std::string_view words;
  if (rest.starts_with(FILE_WORD)) {
    words = unicode::trim_white_space_start(rest.substr(FILE_WORD.size()));
    directive.kind = words.empty() || words.front() == ':' ? SuppressionKind::FileBlanket : SuppressionKind::FileRule;
  } else if (rest.starts_with(LINE_WORD)) {
    words = unicode::trim_white_space_start(rest.substr(LINE_WORD.size()));
    directive.kind = SuppressionKind::Line;
    directive.covered = covered_after(SyntaxElement(comment));
  } else {
    return std::nullopt;
  }
  if (directive.kind != SuppressionKind::FileBlanket)
    directive.rule = parse_directive_rule(words, start + offset_in(text, words));
  directive.reason = reason_after_colon(words);
  directive.comment = std::string(text);
  directive.comment_range = {start, comment.range().end};
  return directive;
}

// Not within the directive's own comment, so no directive silences a finding about itself.
bool outside_comment(const Suppression& directive, uint32_t start, uint32_t end) {
  return !(directive.comment_range.start <= start && end <= directive.comment_range.end);
}

// Calls `match(index)` for every directive that silences a diagnostic of the
// rule over start..end, until it returns false.
template <class F>
void for_each_match(const SuppressionSet& set, std::string_view rule, uint32_t start, uint32_t end, F&& match) {
  auto consider = [&](uint32_t index) { return !outside_comment(set.directives[index], start, end) || match(index); };
  for (uint32_t index : set.blanket)
    if (!consider(index)) return;
  if (auto found = set.file_rules.find(rule); found != set.file_rules.end())
    for (uint32_t index : found->second)
      if (!consider(index)) return;
  if (auto found = set.line_rules.find(rule); found != set.line_rules.end())
    for (const LineSuppression& line : found->second)
      if (line.covered.start <= start && end <= line.covered.end && !consider(line.index)) return;
}

}  // namespace

std::optional<SuppressedRule> parse_directive_rule(std::string_view text, uint32_t offset) {
  size_t end = 0;
  while (end < text.size() && text[end] != ':' && !unicode::white_space_at(text, end))
    end += utf8::char_length_or_one(text, end);
  if (end == 0) return std::nullopt;
  return SuppressedRule{std::string(text.substr(0, end)), offset, offset + static_cast<uint32_t>(end)};
}

void add_suppression(SuppressionSet& set, Suppression directive) {
  auto index = static_cast<uint32_t>(set.directives.size());
  switch (directive.kind) {
    case SuppressionKind::FileBlanket: set.blanket.push_back(index); break;
    case SuppressionKind::FileRule:
      if (directive.rule) set.file_rules[directive.rule->id].push_back(index);
      break;
    case SuppressionKind::Line:
      if (directive.rule && directive.covered)
        set.line_rules[directive.rule->id].push_back({*directive.covered, index});
      break;
  }
  set.directives.push_back(std::move(directive));
}

// A comment that names the directive word gets a handle, which the line
// directive needs to find what follows it; no other token does.
void add_directive_at(SuppressionSet& set, const syntax::SyntaxNode& root, uint32_t start, uint32_t end) {
  syntax::SyntaxElement element = tree::covering_element(root, {start, end});
  if (!element.is_token() || element.kind() != SyntaxKind::COMMENT) return;
  if (std::optional<Suppression> directive = read_directive(element.as_token()))
    add_suppression(set, std::move(*directive));
}

SuppressionSet scan_suppressions(const syntax::SyntaxNode& root, std::optional<std::string_view> source) {
  SuppressionSet set;
  if (source) {
    // Each comment holding the word once: a later match inside the same
    // comment is skipped by resuming after the comment.
    size_t from = 0;
    while ((from = source->find(LINE_WORD, from)) != std::string_view::npos) {
      auto at = static_cast<uint32_t>(from);
      syntax::SyntaxElement element = tree::covering_element(root, {at, at + 1});
      from += LINE_WORD.size();
      if (!element.is_token() || element.kind() != SyntaxKind::COMMENT) continue;
      syntax::TextRange range = element.range();
      add_directive_at(set, root, range.start, range.end);
      from = std::max<size_t>(from, range.end);
    }
    return set;
  }
  auto comment = syntax::raw_kind(SyntaxKind::COMMENT);
  tree::for_each_green_token(root, [&](const tree::GreenToken& token, uint32_t offset) {
    if (token.kind == comment && token.text().find(LINE_WORD) != std::string_view::npos)
      add_directive_at(set, root, offset, offset + token.text_len);
  });
  return set;
}

bool is_suppressed(const SuppressionSet& set, std::string_view rule, uint32_t start, uint32_t end) {
  bool found = false;
  for_each_match(set, rule, start, end, [&](uint32_t) {
    found = true;
    return false;
  });
  return found;
}

bool matching_suppressions(const SuppressionSet& set, const Diagnostic& diagnostic, SuppressionUse& used) {
  bool found = false;
  for_each_match(set, diagnostic.rule, diagnostic.range.start, diagnostic.range.end, [&](uint32_t index) {
    used[index] = true;
    found = true;
    return true;
  });
  return found;
}

SuppressionUse filter_suppressed(const SuppressionSet& set, Diagnostics& diagnostics) {
  SuppressionUse used(set.directives.size(), false);
  if (set.directives.empty()) return used;
  std::erase_if(diagnostics, [&](const Diagnostic& d) { return matching_suppressions(set, d, used); });
  return used;
}

}  // namespace quelm::linter
