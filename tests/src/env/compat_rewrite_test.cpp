// Rewriting a `[compat]` entry so that it admits a target version.

#include "env/compat_rewrite.hpp"

#include <string>

#include <gtest/gtest.h>

#include "toml/parser.hpp"

namespace quelm::env {
namespace {

// One row of the tables: rewrite() places `value` in a small document, and its result is compared
// with `expected`.
struct RewriteCase {
  // The value as written in the file, quotes included.
  const char* value;
  const char* target;
  // The new value, quotes included; null for none.
  const char* expected;
};

// Rewrites `Example = VALUE` on the second line of a document, as the
// language server would, and checks the edit's range.
std::optional<std::string> rewrite(const RewriteCase& c) {
  std::string document = std::string("[compat]\nExample = ") + c.value + "\n";
  toml::DocumentResult parsed = toml::parse_document(std::string_view(document));
  EXPECT_TRUE(parsed) << c.value;
  if (!parsed) return std::nullopt;
  // The document built above always has this table and key, so the pointers are used without a
  // check.
  const toml::Entry* compat = parsed->find(parsed->root(), "compat");
  const toml::Entry* entry = parsed->find(compat->value, "Example");
  std::string_view current = parsed->string(entry->value);
  std::optional<julia_version::CompatSpec> spec = julia_version::parse_compat_spec(current);
  std::optional<julia_version::JuliaVersion> target = julia_version::parse_julia_version(c.target);
  EXPECT_TRUE(spec && target) << c.value;
  if (!spec || !target) return std::nullopt;
  text::LineIndex lines(document);
  toml::Span span = parsed->span(entry->value);
  // The span includes the quotes, while `current` is the text between them. The rewrite needs
  // both, since it has to give back the same kind of quotes.
  std::optional<CompatEdit> edit = rewrite_compat_entry({*spec, current, span.start, span.end, lines}, *target);
  if (!edit) return std::nullopt;
  // Lines count from 0, and `Example = ` is 10 characters long, so the value starts at column 10.
  // The edit covers the whole value, not just the changed clause.
  EXPECT_EQ(edit->start, (text::LinePosition{1, 10})) << c.value;
  EXPECT_EQ(edit->end, (text::LinePosition{1, 10 + std::string_view(c.value).size()})) << c.value;
  return edit->new_text;
}

TEST(CompatRewrite, Table) {
  // A clause that already admits the target has its lower bound raised at its own precision: 1.5.3
  // turns `1.2` into `1.5`. A single clause that does not reach the target is replaced, while a
  // list gets a new clause at its end. An exclusive bound has to lie above the target, so 1.7.2
  // gives `< 1.8`, whereas the inclusive end of a range becomes 1.7. A target below the lower
  // bound gives no edit.
  const RewriteCase cases[] = {
      {"\"1.2\"", "1.5.3", "\"1.5\""},
      {"\"1.2, 2.1\"", "2.3.4", "\"1.2, 2.3\""},
      {"\"~1.2.3\"", "1.2.9", "\"~1.2.9\""},
      {"\"=1.2\"", "1.2.0", nullptr},
      {"\">= 1.0\"", "1.9.0", nullptr},
      {"\"1.2\"", "2.0.1", "\"2.0\""},
      {"\"1.2, 1.5\"", "2.0.1", "\"1.2, 1.5, 2.0\""},
      {"\"~1.2, =1.5.1\"", "2.3.0", "\"~1.2, =1.5.1, =2.3.0\""},
      {"\"< 1.5\"", "1.7.2", "\"< 1.8\""},
      {"\"1.0 - 1.5\"", "1.7.2", "\"1.0 - 1.7\""},
      {"\"2.0\"", "1.0.0", nullptr},
  };
  for (const RewriteCase& c : cases) {
    std::optional<std::string> rewritten = rewrite(c);
    EXPECT_EQ(rewritten.value_or("none"), c.expected ? c.expected : "none") << c.value << " to " << c.target;
  }
}

TEST(CompatRewrite, KeepsTheEntrysStyle) {
  // Precision grows only when needed: `=1` cannot admit 1.0.3 and becomes `=1.0.3`, but for 2.0.0
  // `=2` is enough. In `=1.2.3, 0.1` the new clause takes the `=` although a bare clause stands
  // last. 4294967295 is the largest 32-bit number, so there is no next major version for an upper
  // bound. In the last row the later clause `1.2` would be written as `1.2` again, so no edit
  // results.
  const RewriteCase cases[] = {
      {"'1.2'", "1.5.0", "'1.5'"},
      {"\"\"\"1.2\"\"\"", "1.5.0", "\"\"\"1.5\"\"\""},
      {"'''1.2'''", "1.5.0", "'''1.5'''"},
      {"\"v1.2\"", "1.5.0", "\"v1.5\""},
      {"\"^1.2\"", "1.5.0", "\"^1.5\""},
      {"\"  ^1.2 ,0.3\"", "1.5.0", "\"  ^1.5 ,0.3\""},
      {"\"0.3 ,  1.2\"", "2.0.0", "\"0.3 ,  1.2, 2.0\""},
      {"\"=1\"", "1.0.3", "\"=1.0.3\""},
      {"\"=1\"", "2.0.0", "\"=2\""},
      {"\"=1.2.3, 0.1\"", "1.3.0", "\"=1.2.3, 0.1, =1.3.0\""},
      {"\"< 1.5, 0.1\"", "1.7.2", "\"< 1.5, 0.1, 1.7\""},
      {"\"0.1, 0.5 - 1.0\"", "1.7.2", "\"0.1, 0.5 - 1.0, 1.7.2\""},
      // Above the first clause but below the greatest lower bound.
      {"\"0.1, >= 0.5\"", "0.4.0", nullptr},
      {"\">= 2.0\"", "1.0.0", nullptr},
      {"\"< 4294967295\"", "4294967295.1.0", nullptr},
      {"\"< 1\"", "1.2.3", "\"< 2\""},
      {"\"1.0 - 1\"", "3.1.0", "\"1.0 - 3\""},
      // Two clauses admit 1.2.5 with the same lower bound: the later one is rewritten.
      {"\"1.2, ~1.2.0\"", "1.2.5", "\"1.2, ~1.2.5\""},
      {"\"~1.2.0, 1.2\"", "1.2.5", nullptr},
  };
  for (const RewriteCase& c : cases) {
    std::optional<std::string> rewritten = rewrite(c);
    EXPECT_EQ(rewritten.value_or("none"), c.expected ? c.expected : "none") << c.value << " to " << c.target;
  }
}

TEST(CompatRewrite, PositionsCountUtf16) {
  std::string document = "# \xc3\xa9\xf0\x9f\x98\x80\nA = \"1.2\"\n";
  size_t start = document.find('"');
  text::LineIndex lines(document);
  std::optional<julia_version::CompatSpec> spec = julia_version::parse_compat_spec("1.2");
  ASSERT_TRUE(spec);
  // The offsets are given by hand instead of by the TOML parser; the value with its quotes is 5
  // bytes long.
  std::optional<CompatEdit> edit = rewrite_compat_entry(
      {*spec, "1.2", static_cast<uint32_t>(start), static_cast<uint32_t>(start + 5), lines}, {1, 4, 0});
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->new_text, "\"1.4\"");
  EXPECT_EQ(edit->start, (text::LinePosition{1, 4}));
}

}  // namespace
}  // namespace quelm::env
