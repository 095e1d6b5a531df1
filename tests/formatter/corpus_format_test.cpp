// Every file of the real-code corpus formats at narrow, default and wide
// widths and at indent 2; formatting again changes nothing; the safe mode
// accepts every file with the text plain formatting gives; and files cut
// short format without a crash.

#include <random>

#include <gtest/gtest.h>

#include "formatter/format.hpp"
#include "support/corpus_files.hpp"

using namespace quelm;
using namespace quelm::format;

namespace {

const FormatOptions OPTION_SETS[] = {
    {40, 4, LineEnding::Auto},
    {92, 4, LineEnding::Auto},
    {200, 4, LineEnding::Auto},
    {92, 2, LineEnding::Auto},
};

std::string describe(const FormatOptions& options) {
  return "width " + std::to_string(options.line_width) + ", indent " + std::to_string(options.indent_width);
}

}  // namespace

TEST(CorpusFormat, EveryFileFormatsIdempotently) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  for (const FormatOptions& options : OPTION_SETS) {
    for (const CorpusFile& file : files) {
      FormatResult once = format_source(file.text, options);
      ASSERT_TRUE(once) << file.path << ", " << describe(options) << ": " << format_error_message(once.error());
      FormatResult twice = format_source(*once, options);
      ASSERT_TRUE(twice) << file.path << ", " << describe(options);
      EXPECT_EQ(*twice, *once) << file.path << " changes when formatted again, " << describe(options);
    }
  }
}

// These are released packages: a refusal is a formatter or projection bug.
TEST(CorpusFormat, SafeModeAcceptsEveryFileWithThePlainText) {
  const auto& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << corpus_location();
  for (const FormatOptions& options : {OPTION_SETS[0], OPTION_SETS[1]}) {
    for (const CorpusFile& file : files) {
      FormatResult safe = format_source_safe(file.text, options);
      if (!safe) {
        ADD_FAILURE() << file.path << ", " << describe(options) << ": " << format_error_message(safe.error());
        continue;
      }
      FormatResult plain = format_source(file.text, options);
      ASSERT_TRUE(plain) << file.path;
      EXPECT_EQ(*safe, *plain) << file.path << ", " << describe(options);
    }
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
      FormatResult formatted = format_source(prefix, OPTION_SETS[0]);
      ASSERT_TRUE(formatted) << file.path << " cut at " << prefix.size();
      // Safe mode refuses most cut files; it must do so by a value.
      (void)format_source_safe(prefix, OPTION_SETS[1]);
    }
  }
}
