// The answers of kinds 5 and 6: edits in the client's positions over the
// job's own text, [] when there is nothing to change.

#include <gtest/gtest.h>

#include "db/database.hpp"
#include "server/jobs/read_jobs.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
using text::PositionEncoding;

const format::FormatOptions FORMAT_OPTIONS{92, 4, format::LineEnding::Auto};

json edit_json(uint32_t l1, uint32_t c1, uint32_t l2, uint32_t c2, const std::string& text) {
  return {{"range", {{"start", {{"line", l1}, {"character", c1}}}, {"end", {{"line", l2}, {"character", c2}}}}},
          {"newText", text}};
}

class FormatJobs : public ::testing::Test {
 protected:
  json answer(ReadJob job, PositionEncoding encoding) {
    execute_read_job(database.clone("test"), std::move(job), encoding);
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    EXPECT_EQ(got.status, TryRecvStatus::Value);
    if (!got.value) return "nothing sent";
    auto& response = std::get<protocol::Response>(got.value->value);
    EXPECT_FALSE(response.error);
    return response.result;
  }
  jobs::OnDocument on(const std::string& text) {
    return jobs::OnDocument{Responder(protocol::RequestId{int64_t{1}}, outbound.sender), "/w/a.jl",
                            std::make_shared<const OpenDocument>(text)};
  }
  json formatting(const std::string& text, PositionEncoding encoding = PositionEncoding::Utf16,
                  format::FormatOptions options = FORMAT_OPTIONS) {
    return answer(jobs::Formatting{on(text), options}, encoding);
  }
  json range_formatting(const std::string& text, protocol::LspRange range,
                        PositionEncoding encoding = PositionEncoding::Utf16,
                        format::FormatOptions options = FORMAT_OPTIONS) {
    return answer(jobs::RangeFormatting{on(text), range, options}, encoding);
  }

  db::AnalysisDatabase database;
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
};

TEST_F(FormatJobs, DocumentFormattingEditsTheChangedLines) {
  EXPECT_EQ(formatting("x=1\ny  =  2\n"), json::array({edit_json(0, 0, 2, 0, "x = 1\ny = 2\n")}));
  EXPECT_EQ(formatting("x = 1\n"), json::array());
  EXPECT_EQ(formatting(""), json::array());
  // The end of a last line without a line break, counted in the client's units.
  EXPECT_EQ(formatting("s=\"\xF0\x9F\x98\x80\"", PositionEncoding::Utf16),
            json::array({edit_json(0, 0, 0, 6, "s = \"\xF0\x9F\x98\x80\"\n")}));
  EXPECT_EQ(formatting("s=\"\xF0\x9F\x98\x80\"", PositionEncoding::Utf8),
            json::array({edit_json(0, 0, 0, 8, "s = \"\xF0\x9F\x98\x80\"\n")}));
  // The options come with the job.
  EXPECT_EQ(formatting("begin\nx\nend\n", PositionEncoding::Utf16, {92, 2, format::LineEnding::Crlf}),
            json::array({edit_json(0, 0, 3, 0, "begin\r\n  x\r\nend\r\n")}));
  // The lines between two changes stay.
  EXPECT_EQ(formatting("a=1\nb = 1\nc = 2\nd = 3\ne=2\n"),
            json::array({edit_json(0, 0, 1, 0, "a = 1\n"), edit_json(4, 0, 5, 0, "e = 2\n")}));
}

// Indentation of billions of columns puts the text past 4 GiB.
TEST_F(FormatJobs, AFormatterFailureIsAnsweredNull) {
  const std::string nested = "begin\nbegin\nif a\nb\nend\nend\nend\n";
  const format::FormatOptions huge{92, 3'000'000'000u, format::LineEnding::Auto};
  EXPECT_EQ(formatting(nested, PositionEncoding::Utf16, huge), json());
  EXPECT_EQ(range_formatting(nested, {{2, 0}, {4, 3}}, PositionEncoding::Utf16, huge), json());
}

TEST_F(FormatJobs, RangeFormattingReplacesTheStatementLinesItReaches) {
  const std::string text = "a=1\nb=2\nc=3\n";
  protocol::LspRange second{{1, 0}, {1, 3}};
  EXPECT_EQ(range_formatting(text, second), json::array({edit_json(1, 0, 1, 3, "b = 2")}));
  // Ends in either order.
  EXPECT_EQ(range_formatting(text, {{1, 3}, {1, 0}}), range_formatting(text, second));
  // A line the range only touches counts.
  EXPECT_EQ(range_formatting(text, {{0, 1}, {2, 0}}), json::array({edit_json(0, 0, 2, 3, "a = 1\nb = 2\nc = 3")}));
  EXPECT_EQ(range_formatting("a = 1\nb=2\n", {{0, 0}, {0, 3}}), json::array());
  // Past the end of the text no statement is reached.
  EXPECT_EQ(range_formatting(text, {{9, 0}, {12, 4}}), json::array());
  // Positions after non-ASCII text, in the client's units.
  std::string wide = "\"\xC3\xA9\"; x=1\n";
  EXPECT_EQ(range_formatting(wide, {{0, 0}, {0, 8}}, PositionEncoding::Utf16),
            json::array({edit_json(0, 0, 0, 8, "\"\xC3\xA9\";\nx = 1")}));
  EXPECT_EQ(range_formatting(wide, {{0, 0}, {0, 9}}, PositionEncoding::Utf8),
            json::array({edit_json(0, 0, 0, 9, "\"\xC3\xA9\";\nx = 1")}));
}

}  // namespace
}  // namespace quelm::server
