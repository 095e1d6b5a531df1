/*
 * Checks the two encodings of an edit case, which holds an old text, a log of edits and a new
 * text. The saved form must survive a round trip and refuse damaged input with a fixed message.
 * The fuzz form carries no new text, so the decoder has to get it by applying the log. The last
 * test runs stored files of both forms through check_edit_case.
 */
#include "edit_case.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace quelm;
using namespace quelm::syntax;
using namespace quelm::tools;

namespace {

TEST(EditCase, SavedFormRoundTripsEveryByte) {
  // The last case has texts that look like headers, "old 3" and "edit 1 2 3", which a reader must
  // pass over by counting bytes. Its new text is not what its log produces; the round trip does
  // not need that.
  const EditCase cases[] = {
      {"", {}, ""},
      {"x = 1\n", {{4, 5, "10"}}, "x = 10\n"},
      {"a\r\n\n", {{0, 0, "\n\n"}, {3, 6, ""}, {0, 0, "old 3\n"}}, "edit 1 2 3\n\xF0\x9F\x98\x80"},
  };
  for (const EditCase& c : cases) {
    std::string saved = format_edit_case(c);
    Result<EditCase> read = parse_edit_case(saved);
    ASSERT_TRUE(read) << saved << ": " << read.error();
    EXPECT_EQ(read->old_text, c.old_text);
    EXPECT_EQ(read->log, c.log);
    EXPECT_EQ(read->new_text, c.new_text);
  }
}

TEST(EditCase, MalformedSavedFormsAreRefused) {
  struct Case {
    const char* saved;
    const char* message;
  };
  // A block is a header with a byte count, that many bytes and a newline. In the second case 3
  // bytes take "ab" and its newline, which leaves the n of "new" where the closing newline
  // belongs.
  const Case cases[] = {
      {"old 2\nab\n", "edit case: missing the line of 'new'"},
      {"old 3\nab\nnew 0\n\n", "edit case: a block is cut short"},
      {"old 0\n\nedit 1 x 0\n\nnew 0\n\n", "edit case: bad number in 'edit 1 x 0'"},
      {"old 0\n\nedit 1 0\n\nnew 0\n\n", "edit case: an edit needs its start, end and length"},
      {"new 0\n\n", "edit case: expected 'old', found 'new 0'"},
      {"old 0\n\nnew 0\n\nmore", "edit case: bytes after the new text"},
  };
  for (const Case& c : cases) {
    Result<EditCase> read = parse_edit_case(c.saved);
    ASSERT_FALSE(read) << c.saved;
    EXPECT_EQ(read.error(), c.message);
  }
}

TEST(DecodeFuzzInput, ScriptsBecomeLogsOnCharacterBoundaries) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<SourceEdit> log;
    std::string new_text;
  };
  // A 0xFF byte, which UTF-8 never contains, ends the old text. Five-byte records follow: a kind,
  // a little-endian position, a count to remove and a last byte, which for kind 0 is the payload
  // length, so 2 takes "zz". Inputs with zero bytes need the explicit string length, or they would
  // end at the first zero.
  const Case cases[] = {
      {"no script", "x = 1", {}, "x = 1"},
      {"bytes inserted at the start", std::string("ab\xFF\x00\x00\x00\x00\x02zz", 10), {{0, 0, "zz"}}, "zzab"},
      // 0x8000 of 65536 is the middle: offset 2 of "a\xC3\xA9b" is inside the
      // two-byte character and moves back to 1; one byte removed moves back too.
      {"cuts move back to whole characters",
       std::string("a\xC3\xA9"
                   "b\xFF\x01\x00\x80\x01\x01",
                   10),
       {{1, 1, "x"}},
       "ax\xC3\xA9"
       "b"},
      {"records apply in order",
       std::string("ab\xFF\x00\xFF\xFF\x01\x00\x01\x00\x00\x00\x02", 13),
       {{2, 2, ""}, {0, 0, "foo"}},
       "fooab"},
      {"a short tail is ignored", std::string("ab\xFF\x01\x00", 5), {}, "ab"},
  };
  for (const Case& c : cases) {
    std::optional<EditCase> decoded = decode_fuzz_input(c.input);
    ASSERT_TRUE(decoded) << c.name;
    EXPECT_EQ(decoded->log, c.log) << c.name;
    EXPECT_EQ(decoded->new_text, c.new_text) << c.name;
  }
  EXPECT_FALSE(decode_fuzz_input("\xC3(")) << "an old text that is not UTF-8";
  EXPECT_FALSE(decode_fuzz_input(std::string("a\xFF\x00\x00\x00\x00\x01\xC3", 8))) << "a payload that is not UTF-8";
}

// Binary mode keeps \r\n intact, which matters because saved cases count bytes.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return std::move(content).str();
}

// Mismatches the reparse fuzzer saved (.case) and inputs the edit fuzz target
// found (.fuzz): each must now give exactly the parse of a full parse, with the
// log as recorded and with the edit derived from the two texts.
TEST(EditRegression, SavedCasesMatchAFullParse) {
  std::filesystem::path folder = std::filesystem::path(QUELM_TEST_DATA) / "edits";
  // Makes a folder without cases fail instead of passing unnoticed.
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string bytes = read_file(entry.path());
    std::optional<EditCase> edit_case;
    if (entry.path().extension() == ".case") {
      Result<EditCase> read = parse_edit_case(bytes);
      ASSERT_TRUE(read) << entry.path() << ": " << read.error();
      edit_case = std::move(*read);
    } else if (entry.path().extension() == ".fuzz") {
      edit_case = decode_fuzz_input(bytes);
      ASSERT_TRUE(edit_case) << entry.path();
    } else {
      continue;
    }
    ++seen;
    CaseOutcome outcome = check_edit_case(*edit_case);
    // The message is evaluated on failure alone, so an empty difference is not dereferenced.
    EXPECT_FALSE(outcome.difference) << entry.path() << ": " << *outcome.difference;
    edit_case->log.clear();
    outcome = check_edit_case(*edit_case);
    EXPECT_FALSE(outcome.difference) << entry.path() << " without its log: " << *outcome.difference;
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
