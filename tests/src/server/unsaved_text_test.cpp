// Hover and completion of a text the database does not hold yet (an edit on
// its way): the job's own parse, read in the file's package and module as
// the workspace has them, so the names the package's other files define
// still answer, as they do from the stored text.

#include <string>

#include <gtest/gtest.h>

#include "server/jobs/read_jobs.hpp"
#include "src/ide/navigation_package.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;

const std::string B = "use_it(y) = helper_of_a(y)\n";
// b.jl with a name being typed.
const std::string EDITED = B + "helper_o\n";

class UnsavedText : public ::testing::Test {
 protected:
  UnsavedText() {
    tree.file("P/src/P.jl", "module P\ninclude(\"a.jl\")\ninclude(\"b.jl\")\nend\n");
    tree.file("P/src/a.jl", "\"Adds one.\"\nhelper_of_a(x) = x + 1\n");
    tree.file("P/src/b.jl", B);
    navigation_package::load_package(database, tree / "P");
  }

  json answer(ReadJob job) {
    execute_read_job(database.clone("test"), std::move(job), text::PositionEncoding::Utf16);
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    EXPECT_EQ(got.status, TryRecvStatus::Value);
    if (!got.value) return "nothing sent";
    return protocol::response_result(std::get<protocol::Response>(got.value->value));
  }
  jobs::OnDocument on(const std::string& text) {
    return {Responder(protocol::RequestId{int64_t{1}}, outbound.sender), tree / "P/src/b.jl",
            std::make_shared<const OpenDocument>(text)};
  }
  bool offers_helper() {
    json items = answer(jobs::Completion{on(EDITED), {1, 8}});
    for (const json& item : items)
      if (item["label"] == "helper_of_a") return true;
    return false;
  }
  std::string hover_of_helper() {
    json hover = answer(jobs::Hover{on(EDITED), {0, 14}});
    return hover.is_object() ? hover["contents"]["value"].get<std::string>() : hover.dump();
  }

  testing::TempTree tree;
  db::AnalysisDatabase database;
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
};

TEST_F(UnsavedText, HoverAndCompletionSeeThePackagesOtherFiles) {
  // The database holds b.jl as on disk, not the edited text.
  database.set_file_text(tree / "P/src/b.jl", std::make_shared<const std::string>(B));
  EXPECT_TRUE(offers_helper());
  std::string unsaved = hover_of_helper();
  EXPECT_NE(unsaved.find("Adds one."), std::string::npos) << unsaved;
  // The same as from the stored text.
  database.set_file_text(tree / "P/src/b.jl", std::make_shared<const std::string>(EDITED));
  EXPECT_TRUE(offers_helper());
  EXPECT_EQ(hover_of_helper(), unsaved);
}

}  // namespace
}  // namespace quelm::server
