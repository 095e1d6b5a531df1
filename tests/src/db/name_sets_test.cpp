#include "db/name_sets.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::db {
namespace {

semantic::SemanticModel model_of(std::string_view text) {
  return semantic::build_semantic_model(syntax::parse_source(text).root);
}

TEST(NameSets, FromTheModel) {
  struct Case {
    const char* text;
    NameSet exports, free_reads, qualified_reads;
  };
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
    EXPECT_EQ(file_export_names(model), c.exports) << c.text;
    EXPECT_EQ(file_free_read_names(model), c.free_reads) << c.text;
    EXPECT_EQ(file_qualified_read_names(model), c.qualified_reads) << c.text;
  }
}

TEST(NameSets, AOneSegmentQualifiedReadHasNoDot) {
  semantic::SemanticModel model;
  model.qualified_reads.push_back({{semantic::Name("Base")}, 0, 4, 0, false});
  EXPECT_EQ(file_qualified_read_names(model), NameSet{"Base"});
}

}  // namespace
}  // namespace quelm::db
