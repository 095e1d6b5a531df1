// A workspace of two packages and the test folder of one: the names of a
// package in another package's files and in the test scripts (the runner
// and the file it includes, which loads nothing itself) through the read
// jobs, as an editor asks for them.

#include "env/workspace_scripts.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/library_updates.hpp"
#include "env/library_index.hpp"
#include "env/package_harvest.hpp"
#include "server/jobs/read_jobs.hpp"
#include "src/ide/navigation_package.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
namespace nav = navigation_package;

// Line and column numbers in the expected strings are zero-based and count into these constants:
// `parsestmt` in the export is "A.jl 1:7-1:16" and `_columns` is "A.jl 3:0-3:8". Adding or moving
// a line here shifts them.
constexpr const char* A_ENTRY =
    "module A\n"
    "export parsestmt\n"
    "include(\"impl.jl\")\n"
    "_columns(x) = x\n"
    "end\n";
constexpr const char* A_IMPL =
    "\"Parse one statement.\"\n"
    "parsestmt(text) = text\n";
constexpr const char* B_ENTRY =
    "module B\n"
    "using A\n"
    "run(t) = parsestmt(t)\n"
    "end\n";
constexpr const char* RUNTESTS =
    "using A, Test\n"
    "include(\"api.jl\")\n";
// The lone `p` on the last line is the unfinished word that the "\np" completion case asks at.
constexpr const char* API =
    "@test parsestmt(\"x\") == \"x\"\n"
    "@test A._columns(1) == 1\n"
    "p\n";
constexpr const char* OWN_IMPORT =
    "using A: parsestmt\n"
    "parsestmt(\"y\")\n";
constexpr const char* DEMO =
    "using A\n"
    "parsestmt(\"z\")\n";
constexpr const char* TEST_PACKAGE =
    "module Test\n"
    "export @test\n"
    "macro test(ex) ex end\n"
    "end\n";

class WorkspaceScripts : public ::testing::Test {
 protected:
  // The order matters: the files must be on disk before the packages are harvested and the scripts
  // discovered, since both work from directories in `tree`, and the index must be complete before
  // it is moved into the database.
  WorkspaceScripts() {
    texts = {{"A/src/A.jl", A_ENTRY},      {"A/src/impl.jl", A_IMPL},
             {"B/src/B.jl", B_ENTRY},      {"A/test/runtests.jl", RUNTESTS},
             {"A/test/api.jl", API},       {"A/docs/make.jl", OWN_IMPORT},
             {"A/examples/demo.jl", DEMO}, {"Test/src/Test.jl", TEST_PACKAGE}};
    for (const auto& [file, text] : texts) tree.file(file, text);
    env::LibraryIndex index = env::build_base_index();
    for (const char* name : {"A", "B", "Test"}) {
      // Replaces an entry the base index may already hold under the same name, so `Test` is the
      // small package above with its single export.
      index.packages.insert_or_assign(
          name, std::make_shared<const semantic::PackageSummary>(env::harvest_package(tree / name, name)));
      index.roots.insert_or_assign(name, tree / name);
    }
    // `Test` is indexed as a package but is no workspace, and only the directories of A and B are
    // searched for scripts.
    index.workspaces = {"A", "B"};
    std::filesystem::path dirs[] = {tree / "A", tree / "B"};
    index.scripts = env::discover_workspace_scripts(dirs);
    db::apply_library_index(database, std::move(index));
  }

  // Runs one job on its own clone of the database and takes the message it sent. `try_recv` does
  // not wait, so the response must be in the channel when `execute_read_job` returns. The EXPECT
  // does not stop the test, so the empty case returns early instead of reading a missing value.
  json answer(ReadJob job) {
    execute_read_job(database.clone("test"), std::move(job), text::PositionEncoding::Utf16);
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    EXPECT_EQ(got.status, TryRecvStatus::Value);
    if (!got.value) return "nothing sent";
    return protocol::response_result(std::get<protocol::Response>(got.value->value));
  }

  std::string uri(const std::string& file) const { return "file://" + (tree / file).string(); }

  // The open document gets the same text the constructor wrote to disk, so the positions in the
  // buffer and in the indexed files agree. A file that is not in `texts` throws from `at`.
  jobs::OnDocument on(const std::string& file) {
    return jobs::OnDocument{Responder(protocol::RequestId{int64_t{1}}, outbound.sender), tree / file,
                            std::make_shared<const OpenDocument>(texts.at(file))};
  }

  // The request's answer in a line: locations and ranges as
  // "FILE LINE:CHAR-LINE:CHAR", hovers as their first code line, edits per
  // file, highlights with their kinds, completions as yes/no for a label.
  std::string ask(const std::string& kind, const std::string& file, protocol::LspPosition at) {
    if (kind == "hover") {
      json hover = answer(jobs::Hover{on(file), at});
      if (hover.is_null()) return "null";
      std::string value = hover["contents"]["value"];
      // Takes the text between the first and the second newline: for "a\nb\nc" start is 2 and the
      // result is "b". Without a newline, npos + 1 wraps to 0 and the first line is the whole
      // text.
      size_t start = value.find('\n') + 1;
      return value.substr(start, value.find('\n', start) - start);
    }
    if (kind == "definition") return locations(answer(jobs::Definition{on(file), uri(file), at}));
    if (kind == "references") return locations(answer(jobs::References{on(file), uri(file), at, true}));
    if (kind == "highlights") {
      json marks = answer(jobs::DocumentHighlight{on(file), at});
      if (marks.is_null()) return "null";
      std::string out;
      for (const json& mark : marks)
        out += std::to_string(mark["range"]["start"]["line"].get<int>()) + ":" +
               std::to_string(mark["range"]["start"]["character"].get<int>()) + "/" +
               std::to_string(mark["kind"].get<int>()) + " ";
      return out;
    }
    if (kind == "prepare") {
      json range = answer(jobs::PrepareRename{on(file), at});
      if (range.is_null()) return "null";
      // The answer is a bare range, so the file's URI is added to print it in the same form as a
      // location. Unlike the lists, this line has no trailing space.
      return nav::location_line({{"uri", uri(file)}, {"range", range}});
    }
    if (kind == "rename") {
      json edit = answer(jobs::Rename{on(file), uri(file), at, "parse_one"});
      if (edit.is_null()) return "null";
      std::vector<std::string> lines;
      // The changes are keyed by URI. Only the file name and the number of edits are kept: make.jl
      // counts x2, for its import and its call.
      for (const auto& [target, edits] : edit["changes"].items()) {
        lines.push_back(target.substr(target.rfind('/') + 1) + " x" + std::to_string(edits.size()));
      }
      // The keys come ordered by full path, which would put A/docs/make.jl first. Sorting the
      // finished lines orders them by file name, capitals before small letters.
      std::sort(lines.begin(), lines.end());
      std::string out;
      for (const std::string& line : lines) out += line + " ";
      return out;
    }
    // Every kind not handled above ends here as a completion. A null answer has no items to
    // iterate, so all three labels get "-".
    json items = answer(jobs::Completion{on(file), at});
    std::string out;
    for (const char* label : {"parsestmt", "@test", "_columns"}) {
      bool found = std::any_of(items.begin(), items.end(), [&](const json& item) { return item["label"] == label; });
      out += std::string(label) + (found ? "+ " : "- ");
    }
    return out;
  }

  // Accepts the three forms an answer may take: null, one location or an array of them. The order
  // of the array is kept, so the expected strings check it too, and an empty array gives "" rather
  // than "null".
  static std::string locations(const json& answer) {
    if (answer.is_null()) return "null";
    std::vector<std::string> lines;
    if (answer.is_object()) lines.push_back(nav::location_line(answer));
    // Iterating a JSON object would visit its member values, so an object, already written above,
    // is replaced by an empty array here.
    for (const json& location : answer.is_array() ? answer : json::array())
      lines.push_back(nav::location_line(location));
    std::string out;
    for (const std::string& line : lines) out += line + " ";
    return out;
  }

  // Declared first, so it is destroyed after the database and the channel.
  testing::TempTree tree;
  std::map<std::string, std::string> texts;
  db::AnalysisDatabase database;
  // Shared by all requests of a test. Each `answer` takes one message, so a job that sent two
  // would leave the second to be read as the next request's answer.
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
};

TEST_F(WorkspaceScripts, APackagesNamesAnswerInTheOtherPackageAndInTheTestFolder) {
  struct Case {
    const char* kind;
    const char* file;
    const char* needle;
    size_t nth;
    const char* expected;
  };
  // Every use the index is expected to connect, in the order of the full paths. examples/demo.jl
  // is not in the list although it calls `parsestmt`, and runtests.jl never spells the name. The
  // string must outlive `cases`, which keeps pointers into it.
  const std::string every_use =
      "make.jl 0:9-0:18 make.jl 1:0-1:9 A.jl 1:7-1:16 impl.jl 1:0-1:9 api.jl 0:6-0:15 B.jl 2:9-2:18 ";
  const Case cases[] = {
      // The included test file loads nothing itself: its runner's `using A`
      // brings the export in.
      {"hover", "A/test/api.jl", "parsestmt", 0, "parsestmt(text)"},
      {"definition", "A/test/api.jl", "parsestmt", 0, "impl.jl 1:0-1:9 "},
      {"references", "A/test/api.jl", "parsestmt", 0, every_use.c_str()},
      {"highlights", "A/test/api.jl", "parsestmt", 0, "0:6/2 "},
      {"prepare", "A/test/api.jl", "parsestmt", 0, "api.jl 0:6-0:15"},
      {"rename", "A/test/api.jl", "parsestmt", 0, "A.jl x1 B.jl x1 api.jl x1 impl.jl x1 make.jl x2 "},
      {"completion", "A/test/api.jl", "\np", 0, "parsestmt+ @test- _columns- "},
      {"completion", "A/test/api.jl", "@test", 0, "parsestmt- @test+ _columns- "},
      // A qualified name that is not exported.
      {"definition", "A/test/api.jl", "_columns", 0, "A.jl 3:0-3:8 "},
      {"references", "A/src/A.jl", "_columns", 0, "A.jl 3:0-3:8 api.jl 1:8-1:16 "},
      // An import of the name shows and finds the package's definition,
      // then the import it comes through.
      {"hover", "A/docs/make.jl", "parsestmt", 1, "parsestmt(text)"},
      {"definition", "A/docs/make.jl", "parsestmt", 1, "impl.jl 1:0-1:9 make.jl 0:9-0:18 "},
      // A script that no runner reaches and that loads A itself.
      {"hover", "A/examples/demo.jl", "parsestmt", 0, "parsestmt(text)"},
      {"definition", "A/examples/demo.jl", "parsestmt", 0, "impl.jl 1:0-1:9 "},
      // The other package, through its `using A`.
      {"definition", "B/src/B.jl", "parsestmt", 0, "impl.jl 1:0-1:9 "},
      {"references", "A/src/impl.jl", "parsestmt", 0, every_use.c_str()},
  };
  for (const Case& c : cases) {
    // Most positions lie one character into the needle. For "\np" the first character is the
    // newline, so 2 is needed to get past the `p`.
    protocol::LspPosition at = nav::position_in(texts.at(c.file), c.needle, c.nth, c.needle[0] == '\n' ? 2 : 1);
    EXPECT_EQ(ask(c.kind, c.file, at), c.expected) << c.kind << " " << c.file << " " << c.needle << " " << c.nth;
  }
}

}  // namespace
}  // namespace quelm::server
