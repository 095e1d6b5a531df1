// Prints docs/rules.md: the lint rules in registry order, as a table and
// then one section per rule with its description and examples, all taken
// from the rules themselves. scripts/gen_rules_doc writes the file and the
// RulesDoc.MatchesTheRegistry test compares it with this output.

#include <cstdio>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "linter/registry.hpp"

namespace {

using quelm::linter::FixOffer;
using quelm::linter::Rule;

std::string_view fix_word(FixOffer offer) {
  switch (offer) {
    case FixOffer::Safe: return "safe";
    case FixOffer::Unsafe: return "unsafe";
    case FixOffer::SafeOrUnsafe: return "safe or unsafe";
    case FixOffer::None: break;
  }
  return "none";
}

// The description's first sentence: up to the first full stop outside a
// code span that ends the text or is followed by white space.
std::string_view first_sentence(std::string_view text) {
  bool in_code = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') in_code = !in_code;
    if (in_code || text[i] != '.') continue;
    if (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n') return text.substr(0, i + 1);
  }
  return text;
}

// A table cell holds one line, and a bar would end it even inside a code span.
std::string table_cell(std::string_view text) {
  std::string cell;
  for (char c : text) {
    if (c == '|')
      cell += "\\|";
    else
      cell += c == '\n' ? ' ' : c;
  }
  return cell;
}

void print_table(const quelm::linter::RuleList& rules) {
  fmt::print("| Rule | On by default | Severity | What it finds | Fix |\n|---|---|---|---|---|\n");
  for (const auto& rule : rules) {
    fmt::print("| [`{0}`](#{0}) | {1} | {2} | {3} | {4} |\n", rule->id(), rule->default_enabled() ? "yes" : "no",
               quelm::linter::severity_word(rule->default_severity()), table_cell(first_sentence(rule->description())),
               fix_word(rule->fix_offer()));
  }
}

void print_section(const Rule& rule) {
  fmt::print("\n## {}\n\nOn by default: {}. Severity: {}. Fix: {}.\n\n{}\n", rule.id(),
             rule.default_enabled() ? "yes" : "no", quelm::linter::severity_word(rule.default_severity()),
             fix_word(rule.fix_offer()), rule.description());
  for (const quelm::linter::RuleExample& example : rule.examples()) {
    fmt::print("\n{}\n\n```julia\n{}```\n", example.caption, example.code);
  }
}

}  // namespace

int main() {
  quelm::linter::RuleList rules = quelm::linter::rule_registry();
  fmt::print(
      "<!-- Generated from the rule registry by scripts/gen_rules_doc; edit the rules, not this file. -->\n\n"
      "# Lint rules\n\n"
      "The {} rules of `quelm lint`, in the order they run. A safe fix is applied by `--fix`; an unsafe one "
      "waits for `--unsafe-fixes`. A rule that offers fixes does not look into quoted code (`:(...)`, "
      "`quote ... end`): the code there is a value, which a rewrite would change.\n\n",
      rules.size());
  print_table(rules);
  for (const auto& rule : rules) print_section(*rule);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
