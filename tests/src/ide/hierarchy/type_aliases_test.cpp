// Constants that alias a type, read both ways: the type an alias names, and
// the alias an occurrence of a type's name declares.

#include "ide/hierarchy/type_aliases.hpp"

#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

namespace quelm::ide {
namespace {

// "|" marks the offset; for alias_declared_at the occurrence is the
// identifier that starts there.
std::pair<std::string, uint32_t> marked_text(std::string_view marked) {
  size_t at = marked.find('|');
  return {std::string(marked.substr(0, at)) + std::string(marked.substr(at + 1)), static_cast<uint32_t>(at)};
}

uint32_t identifier_end(std::string_view text, uint32_t start) {
  uint32_t end = start;
  while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
  return end;
}

TEST(TypeAliases, TheTypeAnAliasNamesAndTheAliasAUseDeclares) {
  struct Case {
    const char* marked;
    const char* aliased;   // aliased_type_at the mark
    const char* declared;  // alias_declared_at the identifier at the mark
  };
  const Case cases[] = {
      {"const |CUD = Distribution{Univariate, Continuous}", "Distribution", "-"},
      {"const CUD = |Distribution{Univariate, Continuous}", "-", "CUD"},
      {"const CUD = Distribution{|Univariate, Continuous}", "-", "-"},
      {"const |Alias = Shape", "Shape", "-"},
      {"const Alias = |Shape", "-", "Alias"},
      // No constant, or a value that names no type by itself.
      {"|Alias = Shape", "-", "-"},
      {"Alias = |Shape", "-", "-"},
      {"const |made = make(Shape)", "-", "-"},
      {"const made = make(|Shape)", "-", "-"},
      {"const |V = Base.AbstractVector", "-", "-"},
      {"struct S <: |Shape end", "-", "-"},
  };
  for (const Case& c : cases) {
    auto [text, offset] = marked_text(c.marked);
    syntax::ParseResult parsed = syntax::parse_source(text);
    std::optional<SymbolName> aliased = aliased_type_at(parsed.root, offset);
    EXPECT_EQ(aliased ? aliased->text : "-", c.aliased) << c.marked;
    std::optional<SymbolName> declared = alias_declared_at(parsed.root, offset, identifier_end(text, offset));
    EXPECT_EQ(declared ? declared->text : "-", c.declared) << c.marked;
  }
}

}  // namespace
}  // namespace quelm::ide
