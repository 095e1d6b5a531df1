// Every file of the real-code corpus formats at every class of width the
// command line takes (0 breaks at every break point, 4294967295 never) and at
// indents 2 and 8: formatting again changes nothing, and the safe mode accepts
// every file with the text plain formatting gives. CRLF copies keep CRLF, and
// files cut short format without a crash.

#include <random>

#include <gtest/gtest.h>

#include "formatter/format.hpp"
#include "support/corpus_files.hpp"

using namespace quelm;
using namespace quelm::format;

namespace {

const FormatOptions OPTION_SETS[] = {
    {0, 4, LineEnding::Auto},          {20, 4, LineEnding::Auto},  {40, 4, LineEnding::Auto},
    {92, 4, LineEnding::Auto},         {120, 4, LineEnding::Auto}, {200, 4, LineEnding::Auto},
    {4294967295, 4, LineEnding::Auto}, {92, 2, LineEnding::Auto},  {92, 8, LineEnding::Auto},
};
const FormatOptions DEFAULT_OPTIONS{92, 4, LineEnding::Auto};

std::string describe(const FormatOptions& options) {
  return "width " + std::to_string(options.line_width) + ", indent " + std::to_string(options.indent_width);
}

std::string with_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class CorpusFormatAt : public testing::TestWithParam<FormatOptions> {};

// These are released packages: a refusal of the safe mode is a formatter or
// projection bug.
TEST_P(CorpusFormatAt, EveryFileIsIdempotentAndSafe) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  const FormatOptions& options = GetParam();
  for (const CorpusFile& file : files) {
    FormatResult once = format_source(file.text, options);
    ASSERT_TRUE(once) << file.path << ", " << describe(options) << ": " << format_error_message(once.error());
    FormatResult twice = format_source(*once, options);
    ASSERT_TRUE(twice) << file.path << ", " << describe(options);
    EXPECT_EQ(*twice, *once) << file.path << " changes when formatted again, " << describe(options);
    FormatResult safe = format_source_safe(file.text, options);
    if (!safe) {
      ADD_FAILURE() << file.path << ", " << describe(options) << ": " << format_error_message(safe.error());
      continue;
    }
    EXPECT_EQ(*safe, *once) << file.path << ", " << describe(options);
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, CorpusFormatAt, testing::ValuesIn(OPTION_SETS),
                         [](const testing::TestParamInfo<FormatOptions>& info) {
                           return "Width" + std::to_string(info.param.line_width) + "Indent" +
                                  std::to_string(info.param.indent_width);
                         });

// Under `auto` the line ending follows the file: the CRLF copy of a file
// formats to the CRLF copy of the file's formatted text, and verifies.
TEST(CorpusFormat, CrlfCopiesKeepCrlf) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  for (const CorpusFile& file : files) {
    if (file.text.find('\r') != std::string::npos) continue;
    FormatResult plain = format_source(file.text, DEFAULT_OPTIONS);
    ASSERT_TRUE(plain) << file.path;
    std::string crlf = with_crlf(file.text);
    FormatResult safe = format_source_safe(crlf, DEFAULT_OPTIONS);
    ASSERT_TRUE(safe) << file.path << ": " << format_error_message(safe.error());
    EXPECT_EQ(*safe, with_crlf(*plain)) << file.path;
  }
}

TEST(CorpusFormat, FilesCutShortFormat) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  std::mt19937 rng(5);
  for (const CorpusFile& file : files) {
    if (file.text.empty()) continue;
    for (int cut = 0; cut < 20; ++cut) {
      std::string_view prefix = std::string_view(file.text).substr(0, rng() % file.text.size());
      FormatResult formatted = format_source(prefix, OPTION_SETS[2]);
      ASSERT_TRUE(formatted) << file.path << " cut at " << prefix.size();
      // Safe mode refuses most cut files; it must do so by a value.
      (void)format_source_safe(prefix, DEFAULT_OPTIONS);
    }
  }
}

}  // namespace
