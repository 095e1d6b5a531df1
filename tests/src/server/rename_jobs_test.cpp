// prepareRename, rename and willRenameFiles through the executor, over a
// package whose sibling modules use each other's names: a global is renamed
// in every workspace file, a local in its file, and a document whose text
// the database does not hold in that document alone.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/jobs/read_jobs.hpp"
#include "src/ide/navigation_package.hpp"
#include "support/workspace_edit_text.hpp"
#include "text/uri.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
namespace nav = navigation_package;

// Sends rename requests for a small package and compares the file texts that result, not the raw
// edits. A test finds its cursor with `at`, runs a job through `answer`, and passes the edit to
// `renamed_texts`, which applies it to the known texts; `replaced` builds the text to expect. A
// job carries its own document text apart from the database, so a test gets an unsaved buffer just
// by passing a different text. The package has to be written to the temporary tree before it is
// loaded from there.
class RenameJobs : public ::testing::Test {
 protected:
  RenameJobs() {
    nav::write_package(tree);
    nav::load_package(database, tree / "P");
  }

  // The result, or the error as {"code", "message"}.
  json answer(ReadJob job) {
    // The job runs to its end on this thread and sends its response before returning, so a receive
    // that does not wait is enough.
    execute_read_job(database.clone("test"), std::move(job), text::PositionEncoding::Utf16);
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    // A job that sent nothing gives a plain string, which fails the caller's comparison instead of
    // reading an empty optional.
    if (!got.value) return "nothing sent";
    auto& response = std::get<protocol::Response>(got.value->value);
    if (response.error) return {{"code", response.error->code}, {"message", response.error->message}};
    return response.result;
  }

  std::string uri(const std::string& file) { return text::path_to_file_uri(tree / "P/src" / file)->text(); }
  jobs::OnDocument on(const std::string& file, const std::string& text) {
    return jobs::OnDocument{Responder(protocol::RequestId{int64_t{1}}, outbound.sender), tree / "P/src" / file,
                            std::make_shared<const OpenDocument>(text)};
  }
  // `nth` counts occurrences from 0 and `delta` moves the cursor on from the start of the match:
  // "= error" with a delta of 2 lands on the `e` of `error`.
  static protocol::LspPosition at(std::string_view text, std::string_view needle, size_t nth = 0, uint32_t delta = 0) {
    text::LineIndex index(text);
    text::LinePosition position =
        text::offset_to_position(index, nav::offset_in(text, needle, nth, delta), text::PositionEncoding::Utf16);
    return {static_cast<uint32_t>(position.line), static_cast<uint32_t>(position.character)};
  }

  json rename(const std::string& file, const std::string& text, protocol::LspPosition position, std::string name) {
    return answer(jobs::Rename{on(file, text), uri(file), position, std::move(name)});
  }

  // Each file's text after the edit, by file name; the texts are the ones on disk.
  std::map<std::string, std::string> renamed_texts(const json& edit, const std::string& ops_text = nav::OPS) {
    std::map<std::string, std::string> texts;
    // A null answer becomes an empty map, so a rename that was expected to edit something fails
    // its comparison.
    if (!edit.is_object()) return texts;
    for (const auto& [document, edits] : edit["changes"].items()) {
      // Keeps what follows the last slash, so a URI ending in `P/src/ops.jl` is keyed as `ops.jl`.
      std::string file = document.substr(document.rfind('/') + 1);
      std::vector<protocol::TextEdit> list;
      for (const json& e : edits) {
        const json& range = e["range"];
        list.push_back(
            {{{range["start"]["line"], range["start"]["character"]}, {range["end"]["line"], range["end"]["character"]}},
             e["newText"]});
      }
      // Any name but the first two is taken for `ops.jl`. A test that sent an unsaved text must
      // pass it as `ops_text`, since the edit's positions count in that text: a line put on top
      // moves each of them down by one.
      std::string text = file == "P.jl" ? nav::ENTRY : file == "types.jl" ? nav::TYPES : ops_text;
      texts[file] = edit_text::text_after_edits(text, list, text::PositionEncoding::Utf16);
    }
    return texts;
  }

  static std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again: with "a" to "aa", a match at 0 continues at 2.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  }

  testing::TempTree tree;
  db::AnalysisDatabase database;
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
};

TEST_F(RenameJobs, AGlobalIsRenamedInEveryFileOfThePackage) {
  std::map<std::string, std::string> expected = {
      {"P.jl", replaced(nav::ENTRY, "pkgerror", "pkgerrxr")},
      {"types.jl", replaced(nav::TYPES, "pkgerror", "pkgerrxr")},
      {"ops.jl", replaced(nav::OPS, "pkgerror", "pkgerrxr")},
  };
  // From a use through `using ..Types`, the definition, the export entry
  // and the qualified name.
  EXPECT_EQ(renamed_texts(rename("ops.jl", nav::OPS, at(nav::OPS, "pkgerror"), "pkgerrxr")), expected);
  // Occurrence 0 in `types.jl` is the export entry, so 1 is the definition.
  EXPECT_EQ(renamed_texts(rename("types.jl", nav::TYPES, at(nav::TYPES, "pkgerror", 1), "pkgerrxr")), expected);
  EXPECT_EQ(renamed_texts(rename("types.jl", nav::TYPES, at(nav::TYPES, "pkgerror"), "pkgerrxr")), expected);
  EXPECT_EQ(renamed_texts(rename("P.jl", nav::ENTRY, at(nav::ENTRY, "pkgerror"), "pkgerrxr")), expected);
}

TEST_F(RenameJobs, ALocalIsRenamedInItsFile) {
  // The needles keep the `=` and the `$` because a bare "y" would also change that letter inside
  // other words. The map holds `ops.jl` alone, so an edit in any other file fails the test.
  EXPECT_EQ(renamed_texts(rename("ops.jl", nav::OPS, at(nav::OPS, "y ="), "z")),
            (std::map<std::string, std::string>{{"ops.jl", replaced(replaced(nav::OPS, "y =", "z ="), "$y", "$z")}}));
}

TEST_F(RenameJobs, ADocumentTheDatabaseDoesNotHoldIsRenamedAlone) {
  std::string edited = std::string("# unsaved\n") + nav::OPS;
  // The added first line makes the text differ from the stored one.
  EXPECT_EQ(renamed_texts(rename("ops.jl", edited, at(edited, "y ="), "z"), edited),
            (std::map<std::string, std::string>{{"ops.jl", replaced(replaced(edited, "y =", "z ="), "$y", "$z")}}));
  // Alone, the file does not know what `using ..Types` brings in.
  EXPECT_EQ(rename("ops.jl", edited, at(edited, "pkgerror"), "pkgerrxr"), json(nullptr));
}

TEST_F(RenameJobs, InvalidNamesAndKeywordsAreRefusedAndLibraryNamesAnswerNull) {
  EXPECT_EQ(rename("ops.jl", nav::OPS, at(nav::OPS, "y ="), "end"),
            json({{"code", -32602}, {"message", "`end` is not a valid identifier"}}));
  EXPECT_EQ(rename("types.jl", nav::TYPES, at(nav::TYPES, "= error", 0, 2), "z"), json(nullptr));
  // The call's `kw = 2` is no reference of the keyword: both requests say so.
  std::string keyword = "h(; kw = 1) = kw + 1\nh(kw = 2)\n";
  // The stored text equals the one the jobs carry, so the refusal does not come from an unsaved
  // document.
  database.set_file_text(tree / "P/src/k.jl", std::make_shared<const std::string>(keyword));
  json refused = {{"code", -32803},
                  {"message", "cannot rename keyword parameter `kw`: the calls that pass it by name are not found"}};
  // Occurrence 1 is the use in the body, at character 14; the prepare request below starts from
  // the parameter itself, at character 4. Both ends of the binding must be refused alike.
  EXPECT_EQ(answer(jobs::Rename{on("k.jl", keyword), uri("k.jl"), at(keyword, "kw", 1), "z"}), refused);
  EXPECT_EQ(answer(jobs::PrepareRename{on("k.jl", keyword), at(keyword, "kw")}), refused);
}

TEST_F(RenameJobs, PrepareRenameAnswersTheNameUnderTheCursor) {
  auto prepared = [&](const std::string& file, const std::string& text, protocol::LspPosition position) {
    // The answer is the bare range, or null where nothing can be renamed.
    json range = answer(jobs::PrepareRename{on(file, text), position});
    if (range.is_null()) return std::string("null");
    text::LineIndex index(text);
    auto offset = [&](const json& p) {
      return text::position_to_offset(index, p["line"], p["character"], text::PositionEncoding::Utf16);
    };
    // Cutting the text at the answered range checks both of its ends: one character too many or
    // too few changes the string.
    return text.substr(offset(range["start"]), offset(range["end"]) - offset(range["start"]));
  };
  // A qualified name and an export entry are no references of the model.
  EXPECT_EQ(prepared("P.jl", nav::ENTRY, at(nav::ENTRY, "pkgerror")), "pkgerror");
  EXPECT_EQ(prepared("types.jl", nav::TYPES, at(nav::TYPES, "pkgerror")), "pkgerror");
  // The delta steps over the `$`, and the expected "y" shows that the range leaves the sign out.
  EXPECT_EQ(prepared("ops.jl", nav::OPS, at(nav::OPS, "$y", 0, 1)), "y");
  EXPECT_EQ(prepared("types.jl", nav::TYPES, at(nav::TYPES, "= error", 0, 2)), "null");
  // Without the database's text: the text's own model.
  std::string edited = std::string("# unsaved\n") + nav::OPS;
  EXPECT_EQ(prepared("ops.jl", edited, at(edited, "$y", 0, 1)), "y");
}

TEST_F(RenameJobs, FileRenamesAnswerNullWithoutEditsOrFileUris) {
  auto will_rename = [&](std::string from, std::string to) {
    return answer(jobs::WillRenameFiles{
        Responder(protocol::RequestId{int64_t{1}}, outbound.sender), {{std::move(from), std::move(to)}}, {}});
  };
  // Three requests without edits: URIs that are not files, a rename onto the same name, and a file
  // the package does not have.
  EXPECT_EQ(will_rename("untitled:a.jl", "untitled:b.jl"), json(nullptr));
  EXPECT_EQ(will_rename(uri("ops.jl"), uri("ops.jl")), json(nullptr));
  EXPECT_EQ(will_rename(uri("none.jl"), uri("other.jl")), json(nullptr));
  // Moving the file changes the include path in `P.jl`; the moved file itself gets no edit.
  json edit = will_rename(uri("ops.jl"), uri("lib/ops.jl"));
  EXPECT_EQ(renamed_texts(edit),
            (std::map<std::string, std::string>{{"P.jl", replaced(nav::ENTRY, "\"ops.jl\"", "\"lib/ops.jl\"")}}));
}

}  // namespace
}  // namespace quelm::server
