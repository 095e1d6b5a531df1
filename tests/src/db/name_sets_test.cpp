/*
 * Builds semantic models from short source texts and compares the names a file exports, reads
 * freely and reads through a qualifier with expected sets.
 */
#include "db/name_sets.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::db {
namespace {

NameSet names(std::vector<std::string_view> texts) {
  NameSet set;
  for (std::string_view text : texts) set.emplace_back(text);
  return set;
}

semantic::SemanticModel model_of(std::string_view text) {
  return semantic::build_semantic_model(syntax::parse_source(text).root);
}

TEST(NameSets, FromTheModel) {
  struct Case {
    const char* text;
    std::vector<std::string_view> exports, free_reads, qualified_reads;
  };
  // A name written twice counts once: `b = 1`, `a = 2`, `b = 3` export only `a` and `b`. `A.b.c`
  // gives the free read `A` as well as the whole dotted path, while the `z` bound by `let` is
  // neither exported nor free.
  const Case cases[] = {
      {"", {}, {}, {}},
      {"module M\nf() = 1\nend\n", {"M"}, {}, {}},
      {"b = 1\na = 2\nb = 3\n", {"a", "b"}, {}, {}},
      {"f(x) = x + y\n", {"f"}, {"y"}, {}},
      {"@unknown x\n", {}, {"x"}, {}},
      {"A.b.c\nB.d\nA.b.c\n", {}, {"A", "B"}, {"A.b.c", "B.d"}},
      {"let z = 1\nz\nend\n", {}, {}, {}},
  };
  for (const Case& c : cases) {
    semantic::SemanticModel model = model_of(c.text);
    EXPECT_EQ(file_export_names(model), names(c.exports)) << c.text;
    EXPECT_EQ(file_free_read_names(model), names(c.free_reads)) << c.text;
    EXPECT_EQ(file_qualified_read_names(model), names(c.qualified_reads)) << c.text;
  }
}

TEST(NameSets, AOneSegmentQualifiedReadHasNoDot) {
  semantic::SemanticModel model;
  // Made by hand with a single segment, which must come out without a separator.
  model.qualified_reads.push_back({{semantic::Name("Base")}, 0, 4, 0, false});
  EXPECT_EQ(file_qualified_read_names(model), names({"Base"}));
}

}  // namespace
}  // namespace quelm::db
