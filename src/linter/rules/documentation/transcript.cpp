/*
 * Cuts a block into lines and then takes one of two paths. With prompts, each input is parsed and
 * grown line by line until it parses, no continuation line is left or the budget runs out; without
 * any, the code above the output marker is parsed once. Both paths build a DocFragment, so errors
 * map back to the file. The caller's ParseBudget is held by reference, so what one transcript
 * spends is gone for the next one given the same budget.
 */
#include "linter/rules/documentation/transcript.hpp"

#include <algorithm>
#include <optional>

#include "common/unicode_text.hpp"
#include "linter/rules/documentation/doc_fragment.hpp"
#include "syntax/parse.hpp"

namespace quelm::linter::rules {

bool ParseBudget::spend(uint64_t bytes) {
  // spent_ never exceeds limit_, so the subtraction cannot wrap, whereas adding bytes to spent_
  // could. With a limit of 100 and 90 spent, a request for 11 is refused, and so is a later
  // request for 1.
  if (exhausted_ || bytes > limit_ - spent_) {
    exhausted_ = true;
    return false;
  }
  spent_ += bytes;
  return true;
}

namespace {

constexpr std::string_view PROMPT = "julia> ";
constexpr std::string_view CONTINUATION_INDENT = "       ";

// The offsets count from the start of the docstring text, not of the block, so they can go
// straight to push_fragment.
struct Line {
  uint32_t start = 0;
  uint32_t end = 0;   // before the line ending
  uint32_t next = 0;  // the start of the next line
};

// A last line without a newline gets next equal to end. For "a\r\nb" over 0..4 the lines are {0,
// 1, 3} and {3, 4, 4}.
std::vector<Line> split_lines(std::string_view text, uint32_t start, uint32_t end) {
  std::vector<Line> lines;
  uint32_t at = start;
  while (at < end) {
    std::string_view rest = text.substr(at, end - at);
    size_t newline = rest.find('\n');
    if (newline == std::string_view::npos) {
      lines.push_back({at, end, end});
      break;
    }
    uint32_t line_end = at + static_cast<uint32_t>(newline);
    uint32_t next = line_end + 1;
    // Only end moves back over the carriage return; next still points past the whole line ending.
    if (line_end > at && text[line_end - 1] == '\r') --line_end;
    lines.push_back({at, line_end, next});
    at = next;
  }
  return lines;
}

class TranscriptReader {
 public:
  TranscriptReader(const semantic::DocstringText& doc, std::vector<Line> lines, ParseBudget& budget,
                   std::vector<DocCodeError>& out)
      : doc_(doc), lines_(std::move(lines)), budget_(budget), out_(out) {}

  bool has_prompt() const {
    return std::ranges::any_of(lines_, [&](const Line& line) { return is_prompt(line); });
  }

  void check_inputs() {
    size_t index = 0;
    while (index < lines_.size() && !budget_.exhausted()) {
      const Line& line = lines_[index++];
      // check_input advances index past the continuation lines it takes, so they are not visited
      // again here.
      if (is_prompt(line)) check_input(line, index);
    }
  }

  // The code above the first "# output" line, when there is one.
  void check_code_above_output() const {
    for (const Line& line : lines_) {
      if (unicode::trim_white_space(text(line)) != "# output") continue;
      DocFragment fragment;
      // The marker may be the first line; the fragment is then empty.
      push_fragment(fragment, doc_.text, lines_.front().start, line.start);
      check_julia_fragment(fragment, doc_, out_);
      return;
    }
  }

 private:
  std::string_view text(const Line& line) const {
    return std::string_view(doc_.text).substr(line.start, line.end - line.start);
  }
  bool is_prompt(const Line& line) const { return text(line).starts_with(PROMPT); }

  // An indented line continues a failing input; an empty line or a prompt
  // does not.
  bool continues_input(const Line& line) const {
    std::string_view content = text(line);
    if (content.empty() || is_prompt(line)) return false;
    return content.starts_with(CONTINUATION_INDENT) || content.starts_with('\t');
  }

  // Reads the input of the prompt line, taking continuation lines from
  // `index` on while it fails; `index` ends at the first line not taken.
  void check_input(const Line& prompt, size_t& index) {
    DocFragment fragment;
    // Running to next rather than end keeps the line break, so a continuation line appended later
    // starts on its own line.
    push_fragment(fragment, doc_.text, prompt.start + static_cast<uint32_t>(PROMPT.size()), prompt.next);
    std::optional<syntax::ParseResult> parsed = parse(fragment);
    // Growth stops at the first version that parses without errors, so indented output after a
    // complete input is left out.
    while (parsed && !parsed->errors.empty() && index < lines_.size() && continues_input(lines_[index])) {
      push_fragment(fragment, doc_.text, lines_[index].start, lines_[index].next);
      ++index;
      parsed = parse(fragment);
    }
    // A refused reparse leaves parsed empty, and the errors of the shorter version are dropped:
    // the missing lines might have completed the input.
    if (parsed) report_first_fragment_error(fragment, parsed->errors, doc_, out_);
  }

  // Charges the whole fragment on each attempt: an input of 10 bytes that grows to 20 costs 30.
  std::optional<syntax::ParseResult> parse(const DocFragment& fragment) {
    if (!budget_.spend(fragment.text.size())) return std::nullopt;
    return syntax::parse_source(fragment.text);
  }

  const semantic::DocstringText& doc_;
  std::vector<Line> lines_;
  ParseBudget& budget_;
  std::vector<DocCodeError>& out_;
};

}  // namespace

bool starts_with_prompt(std::string_view text, uint32_t start, uint32_t end) {
  std::string_view code = text.substr(start, end - start);
  while (!code.empty()) {
    size_t newline = code.find('\n');
    std::string_view line = code.substr(0, newline);
    // Trimming only decides whether the line is blank. The prompt is sought in the untrimmed line,
    // so an indented prompt does not count.
    if (!unicode::trim_white_space(line).empty()) return line.starts_with(PROMPT);
    if (newline == std::string_view::npos) break;
    code.remove_prefix(newline + 1);
  }
  return false;
}

void check_transcript(const semantic::DocstringText& doc, uint32_t start, uint32_t end, ParseBudget& budget,
                      std::vector<DocCodeError>& out) {
  TranscriptReader reader(doc, split_lines(doc.text, start, end), budget, out);
  // The path without prompts does not charge the budget, so exhaustion has to be tested here.
  if (reader.has_prompt())
    reader.check_inputs();
  else if (!budget.exhausted())
    reader.check_code_above_output();
}

}  // namespace quelm::linter::rules
