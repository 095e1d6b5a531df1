// Fuzz target for the formatter: any valid UTF-8 text must format at any
// option values without a crash, a hang or a sanitizer report. When the text
// parses cleanly, its formatted text must parse cleanly too and format to
// itself, and the safe mode must hand back the same text; when it does not,
// every error must stand in a statement kept as written, what
// `format_source` writes must hold the source text of those statements, in
// order, line breaks and all, and it must format to itself. Under `auto`, the
// CRLF copy of a text without carriage returns formats to the CRLF copy of
// its formatted text.
//
// The first two bytes choose the options, the rest is the text:
//   byte 0, bits 0-2: width 0, 1, 92, 4294967295; (values 4-5) a narrow
//                     width of 2 + (byte 0 >> 3) % 9, from 2 to 10; or
//                     (values 6-7) a small width of 2 + (byte 0 >> 3), from
//                     2 to 33. Widths up to 10 break nearly everything and
//                     find the most, so more than half the inputs get one;
//   byte 1:           indent (low nibble mod 9, so 0-8) and line ending
//                     (bits 4-5: auto, lf, crlf, native).
// scripts/fuzz-format prefixes its seeds with such bytes.
//
// Built by fuzz/CMakeLists.txt (clang, libFuzzer), run by scripts/fuzz-format.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/utf8.hpp"
#include "formatter/format.hpp"
#include "formatter/rules/kept_statements.hpp"
#include "syntax/parse.hpp"

using namespace quelm;
using namespace quelm::format;

namespace {

constexpr uint32_t WIDTHS[] = {0, 1, 92, 4294967295};
constexpr LineEnding ENDINGS[] = {LineEnding::Auto, LineEnding::Lf, LineEnding::Crlf, LineEnding::Native};

FormatOptions decode_options(uint8_t width_byte, uint8_t style_byte) {
  uint32_t selector = width_byte & 7u;
  uint32_t step = width_byte >> 3;
  uint32_t width = selector < 4 ? WIDTHS[selector] : 2 + (selector < 6 ? step % 9 : step);
  return {width, (style_byte & 15u) % 9, ENDINGS[(style_byte >> 4) & 3u]};
}

// Aborts, so that libFuzzer records the input; the options head the message
// because the text alone does not reproduce the finding.
[[noreturn]] void fail(const FormatOptions& options, const std::string& what) {
  std::fprintf(stderr, "fuzz_format: width %u, indent %u, line ending %s: %s\n", options.line_width,
               options.indent_width, LINE_ENDING_NAMES[static_cast<size_t>(options.line_ending)].data(), what.c_str());
  std::abort();
}

std::string first_error(const syntax::ParseResult& result) {
  const syntax::ParseError& error = result.errors[0];
  return "[" + std::to_string(error.start) + ".." + std::to_string(error.end) + "]: " + error.message;
}

// The line ending changes line breaks inside string literals too, and the
// safe mode rightly refuses that change of a program ("a\nb" in quotes at
// crlf). So the safe mode is asked about the text with the chosen ending
// already applied, which must format to the same text.
void check_safe_mode(std::string_view text, const syntax::SyntaxNode& root, const FormatOptions& options,
                     const std::string& formatted) {
  std::string_view ending = options.line_ending == LineEnding::Crlf ||
                                    (options.line_ending == LineEnding::Auto && first_line_break_is_crlf(root))
                                ? "\r\n"
                                : "\n";
  Expected<std::string, OutputTooLarge> ended = apply_line_ending(std::string(text), ending);
  if (!ended) return;
  if (*ended != text && !syntax::parse_source(*ended).errors.empty()) return;
  FormatResult safe = format_source_safe(*ended, options);
  if (!safe) fail(options, "the safe mode refuses: " + format_error_message(safe.error()));
  if (*safe != formatted) fail(options, "the safe mode hands back another text");
}

// Under `auto` a file keeps its line ending: the CRLF copy of a text
// with line breaks and without carriage returns formats to the CRLF copy of its formatted text.
void check_crlf_copy(std::string_view text, const FormatOptions& options, const std::string& formatted) {
  if (options.line_ending != LineEnding::Auto || text.find('\r') != std::string_view::npos) return;
  // A text without a line break is its own CRLF copy.
  if (text.find('\n') == std::string_view::npos) return;
  Expected<std::string, OutputTooLarge> crlf = apply_line_ending(std::string(text), "\r\n");
  Expected<std::string, OutputTooLarge> expected = apply_line_ending(formatted, "\r\n");
  if (!crlf || !expected) return;
  // The layout alone, as the text itself was formatted.
  syntax::ParseResult parsed = syntax::parse_source(*crlf);
  FormatResult copy = format_tree(parsed.root, options, parsed.errors);
  if (!copy) fail(options, "formatting the CRLF copy failed: " + format_error_message(copy.error()));
  if (*copy != *expected)
    fail(options, "the CRLF copy formats to another text than the CRLF copy of the formatted text");
}

std::string without_carriage_returns(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') plain += text[i];
  return plain;
}

// The statement of the tree with this range.
syntax::SyntaxNode statement_at(const syntax::SyntaxNode& root, syntax::TextRange range) {
  syntax::SyntaxElement element = tree::covering_element(root, range);
  syntax::SyntaxNode node = element.is_node() ? element.as_node() : element.parent();
  while (node.parent() && !(node.range() == range && is_statement(node))) node = node.parent();
  return node;
}

// Every error stands in a statement kept as written, or outside every
// statement; the written text holds each kept statement's source up to its
// final blanks, one after another (line endings aside: the chosen one
// applies to the whole text).
void check_kept_statements(std::string_view text, const syntax::ParseResult& parsed, const FormatOptions& options,
                           const std::string& written) {
  std::vector<syntax::TextRange> kept = statements_holding_errors(parsed.root, parsed.errors);
  uint32_t text_end = parsed.root.range().end;
  for (const syntax::ParseError& error : parsed.errors) {
    uint32_t start = std::min(error.start, text_end);
    uint32_t end = std::clamp(error.end, start, text_end);
    auto holds = [&](syntax::TextRange range) { return range.start <= start && end <= range.end; };
    if (std::any_of(kept.begin(), kept.end(), holds)) continue;
    // A top-level token outside every statement is kept as written with
    // the whole file's layout.
    bool outside_statements = true;
    for (const syntax::SyntaxNode& child : parsed.root.children())
      if (child.range().start < std::max(end, start + 1) && start < child.range().end &&
          (start != end || start > child.range().start))
        outside_statements = false;
    if (!outside_statements)
      fail(options, "an error stands outside the statements kept as written: [" + std::to_string(start) + ".." +
                        std::to_string(end) + "]: " + error.message);
  }
  std::string output = without_carriage_returns(written);
  size_t from = 0;
  uint32_t covered = 0;
  for (syntax::TextRange range : kept) {
    // One kept inside another shows in its text.
    if (range.start < covered) continue;
    covered = range.end;
    syntax::SyntaxToken last = last_token_before_final_blanks(statement_at(parsed.root, range));
    uint32_t source_end = last ? last.range().end : range.start;
    std::string source = without_carriage_returns(text.substr(range.start, source_end - range.start));
    size_t found = output.find(source, from);
    if (found == std::string::npos)
      fail(options, "the statement at " + std::to_string(range.start) + ".." + std::to_string(range.end) +
                        " is not kept as written");
    from = found + source.size();
  }
}

// A text with syntax errors keeps the source of its statements that hold
// one, and its formatted text may parse otherwise; but what `format_source`
// writes for it formats to itself.
void check_settles(std::string_view text, const syntax::ParseResult& parsed, const FormatOptions& options) {
  FormatResult written = format_source(text, options);
  if (!written) fail(options, "formatting failed: " + format_error_message(written.error()));
  check_kept_statements(text, parsed, options, *written);
  FormatResult again = format_source(*written, options);
  if (!again) fail(options, "formatting the formatted text failed: " + format_error_message(again.error()));
  if (*again != *written) fail(options, "the text written for a text with syntax errors formats to another");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  FormatOptions options = decode_options(data[0], data[1]);
  std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  // Every input boundary refuses invalid UTF-8 before formatting.
  if (utf8::first_invalid(text)) return 0;

  syntax::ParseResult parsed = syntax::parse_source(text);
  FormatResult formatted = format_tree(parsed.root, options, parsed.errors);
  if (!formatted) {
    // A text of 4 GiB is refused by a value; nothing else may fail.
    if (std::holds_alternative<OutputTooLarge>(formatted.error())) return 0;
    fail(options, "formatting failed: " + format_error_message(formatted.error()));
  }
  check_crlf_copy(text, options, *formatted);
  if (!parsed.errors.empty()) {
    check_settles(text, parsed, options);
    return 0;
  }

  syntax::ParseResult reparsed = syntax::parse_source(*formatted);
  if (!reparsed.errors.empty()) fail(options, "the formatted text has a parse error " + first_error(reparsed));
  FormatResult again = format_tree(reparsed.root, options);
  if (!again) fail(options, "formatting the formatted text failed: " + format_error_message(again.error()));
  if (*again != *formatted) fail(options, "formatting the formatted text changes it");
  check_safe_mode(text, parsed.root, options, *formatted);
  return 0;
}
