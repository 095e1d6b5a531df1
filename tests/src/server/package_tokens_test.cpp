// The names of a package's sibling modules get their semantic tokens: an
// export brought in by `using ..Types` and the last name of
// `Types.pkgerror` are functions there.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/jobs/read_jobs.hpp"
#include "server/jobs/semantic_tokens_document.hpp"
#include "src/ide/navigation_package.hpp"

namespace quelm::server {

using namespace ide;
namespace {

namespace nav = navigation_package;

// "LINE:CHAR+LENGTH TYPE" of each token.
std::vector<std::string> package_token_lines(const std::vector<uint32_t>& data) {
  std::vector<std::string> lines;
  uint32_t line = 0, start = 0;
  for (size_t i = 0; i + 4 < data.size(); i += 5) {
    line += data[i];
    start = data[i] == 0 ? start + data[i + 1] : data[i + 1];
    lines.push_back(std::to_string(line) + ":" + std::to_string(start) + "+" + std::to_string(data[i + 2]) + " " +
                    std::to_string(data[i + 3]));
  }
  return lines;
}

TEST(PackageTokens, SiblingModuleNamesAreClassified) {
  testing::TempTree tree;
  nav::write_package(tree);
  db::AnalysisDatabase database;
  nav::load_package(database, tree / "P");
  db::DbSnapshot snapshot = database.clone("test");
  ReadContext context{text::PositionEncoding::Utf16, snapshot, 12};
  auto tokens = [&](const char* file, const char* text) {
    return package_token_lines(semantic_tokens_for_document(context, tree / "P/src" / file, text).data);
  };
  std::vector<std::string> ops = tokens("ops.jl", nav::OPS);
  EXPECT_NE(std::find(ops.begin(), ops.end(), "5:4+8 4"), ops.end());  // pkgerror(...)
  std::vector<std::string> entry = tokens("P.jl", nav::ENTRY);
  EXPECT_NE(std::find(entry.begin(), entry.end(), "3:16+8 4"), entry.end());  // Types.pkgerror
}

}  // namespace
}  // namespace quelm::server
