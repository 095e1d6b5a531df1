/*
 * Pins down what parse_db_script accepts, what it refuses and how its errors read. One test parses
 * a script of mixed steps and reads the results by position, another feeds the words of
 * dump_query_word back through the parser, and the last compares error messages whole, so
 * rewording a message breaks it.
 */
#include "db_script.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quelm::tools {
namespace {

TEST(DbScript, StepsOfEveryKind) {
  // Seven lines give six steps, because the blank one yields none. Indentation, trailing blanks, a
  // \r\n ending and a last line without a newline are covered too.
  Result<std::vector<ScriptStep>> steps = parse_db_script(
      "fetch model a.jl\n"
      "\n"
      "  fetch all  \n"
      "edit a.jl 3 5 \"x\\n\\u00e9\"\n"
      "replace \"my dir/b.jl\" \"# c\" \"# d\"\r\n"
      "text new.jl \"\"\n"
      "reload a.jl");
  ASSERT_TRUE(steps) << steps.error();
  ASSERT_EQ(steps->size(), 6u);
  auto fetch = std::get<FetchStep>((*steps)[0]);
  EXPECT_EQ(fetch.query, DumpQuery::Model);
  EXPECT_EQ(fetch.path, "a.jl");
  // An empty query stands for "fetch all".
  EXPECT_FALSE(std::get<FetchStep>((*steps)[1]).query);
  auto edit = std::get<EditStep>((*steps)[2]);
  EXPECT_EQ(edit.start, 3u);
  EXPECT_EQ(edit.end, 5u);
  EXPECT_EQ(edit.text, "x\n\xC3\xA9");
  auto replace = std::get<ReplaceStep>((*steps)[3]);
  EXPECT_EQ(replace.path, "my dir/b.jl");
  EXPECT_EQ(replace.old_text, "# c");
  EXPECT_EQ(replace.new_text, "# d");
  EXPECT_EQ(std::get<TextStep>((*steps)[4]).text, "");
  EXPECT_EQ(std::get<ReloadStep>((*steps)[5]).path, "a.jl");
}

TEST(DbScript, EveryQueryWordReadsBack) {
  // Relies on the enumerators running from 0 to Refs without a gap; one placed after Refs would go
  // untested.
  for (int i = 0; i <= static_cast<int>(DumpQuery::Refs); ++i) {
    auto query = static_cast<DumpQuery>(i);
    std::string line = "fetch " + std::string(dump_query_word(query));
    if (!is_workspace_wide(query)) line += " f.jl";
    Result<std::vector<ScriptStep>> steps = parse_db_script(line);
    ASSERT_TRUE(steps) << line;
    EXPECT_EQ(std::get<FetchStep>(steps->at(0)).query, query) << line;
    EXPECT_EQ(std::get<FetchStep>(steps->at(0)).path, is_workspace_wide(query) ? "" : "f.jl") << line;
  }
}

TEST(DbScript, FaultsNameTheirLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"fetch tree a.jl", "line 1: unknown query 'tree'"},
      {"fetch model", "line 1: missing a path"},
      {"fetch graph a.jl", "line 1: unexpected text after the step"},
      {"\nedit a.jl 5 3 \"x\"", "line 2: the start 5 is after the end 3"},
      {"edit a.jl 1 x \"\"", "line 1: bad number for the end: x"},
      {"edit a.jl 1 2 x", "line 1: the text must be a JSON string"},
      {"text a.jl \"open", "line 1: unterminated string for the text"},
      {"text a.jl \"\\q\"", "line 1: bad JSON string for the text"},
      {"reload a.jl b.jl", "line 1: unexpected text after the step"},
      {"fetch all\ndrop a.jl", "line 2: unknown command 'drop'"},
  };
  for (const Case& c : cases) {
    Result<std::vector<ScriptStep>> steps = parse_db_script(c.script);
    ASSERT_FALSE(steps) << c.script;
    EXPECT_EQ(steps.error(), c.message);
  }
}

}  // namespace
}  // namespace quelm::tools
