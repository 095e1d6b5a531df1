/*
 * Turns the text of a script into a list of steps, or into its first fault with the line number.
 * parse_db_script cuts the text into lines and gives each its own LineReader, from which read_step
 * takes the fields from left to right. Reading consumes the text, so fields must be asked for in
 * script order, and anything left over is a fault. Faults travel up as Result values and gain
 * their line number at the top.
 */
#include "db_script.hpp"

#include <charconv>

#include <nlohmann/json.hpp>

namespace quelm::tools {

namespace {

// The place of each word is the value of its DumpQuery, and casts go both ways: "script" at index
// 9 is DumpQuery::Script. A new query must take the same place in both lists, or words would name
// the wrong query.
constexpr std::string_view QUERY_WORDS[] = {"parse", "model",    "cfg",  "exports", "free-reads", "qualified-reads",
                                            "docs",  "includes", "deps", "script",  "host",       "occurrences",
                                            "graph", "refs"};

// Reads the words and JSON strings of one line from the left.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : rest_(line) {}

  bool done() {
    skip_spaces();
    return rest_.empty();
  }

  Result<std::string> word(std::string_view what) {
    skip_spaces();
    if (rest_.empty()) return failure("missing {}", what);
    // A leading quote hands over to string, so a path, a number or even the command may be written
    // in quotes.
    if (rest_.front() == '"') return string(what);
    size_t end = std::min(rest_.find_first_of(" \t"), rest_.size());
    std::string out(rest_.substr(0, end));
    rest_.remove_prefix(end);
    return out;
  }

  Result<std::string> string(std::string_view what) {
    skip_spaces();
    if (rest_.empty() || rest_.front() != '"') return failure("{} must be a JSON string", what);
    // Steps over the character after a backslash, so an escaped quote does not end the string. In
    // "a\"b" the scan visits 1, 2, 4 and stops at 5. A backslash at the end of the line can carry
    // it past the size, hence the >= below.
    size_t end = 1;
    while (end < rest_.size() && rest_[end] != '"') end += rest_[end] == '\\' ? 2 : 1;
    if (end >= rest_.size()) return failure("unterminated string for {}", what);
    std::string_view quoted = rest_.substr(0, end + 1);
    // With exceptions turned off, bad JSON gives a discarded value, which is_string refuses.
    nlohmann::json value = nlohmann::json::parse(quoted, nullptr, false);
    if (!value.is_string()) return failure("bad JSON string for {}", what);
    rest_.remove_prefix(end + 1);
    return value.get<std::string>();
  }

  Result<uint64_t> number(std::string_view what) {
    Result<std::string> text = word(what);
    if (!text) return failure(std::move(text.error()));
    uint64_t value = 0;
    auto [at, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // from_chars stops at the first non-digit without an error, so the end is tested too: 12x is
    // refused. A minus sign or a value beyond 64 bits sets the error.
    if (error != std::errc() || at != text->data() + text->size()) return failure("bad number for {}: {}", what, *text);
    return value;
  }

 private:
  void skip_spaces() {
    while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t')) rest_.remove_prefix(1);
  }

  std::string_view rest_;
};

Result<FetchStep> read_fetch(LineReader& line) {
  Result<std::string> what = line.word("a query");
  if (!what) return failure(std::move(what.error()));
  if (*what == "all") return FetchStep{};
  for (size_t i = 0; i < std::size(QUERY_WORDS); ++i) {
    if (*what != QUERY_WORDS[i]) continue;
    auto query = static_cast<DumpQuery>(i);
    // No path is read here, so one written after graph or refs is left over and parse_db_script
    // rejects the line.
    if (is_workspace_wide(query)) return FetchStep{query, {}};
    Result<std::string> path = line.word("a path");
    if (!path) return failure(std::move(path.error()));
    return FetchStep{query, std::move(*path)};
  }
  return failure("unknown query '{}'", *what);
}

// Unwraps the fields of one step in order, stopping at the first fault.
#define QUELM_READ(target, expression)                    \
  do {                                                    \
    auto value = (expression);                            \
    if (!value) return failure(std::move(value.error())); \
    target = std::move(*value);                           \
  } while (false)

Result<ScriptStep> read_step(std::string_view command, LineReader& line) {
  if (command == "fetch") {
    Result<FetchStep> fetch = read_fetch(line);
    if (!fetch) return failure(std::move(fetch.error()));
    return ScriptStep(std::move(*fetch));
  }
  if (command == "edit") {
    EditStep step;
    QUELM_READ(step.path, line.word("a path"));
    QUELM_READ(step.start, line.number("the start"));
    QUELM_READ(step.end, line.number("the end"));
    QUELM_READ(step.text, line.string("the text"));
    // Equal offsets pass and make an insertion. Only their order is tested, as the file's text is
    // not at hand here.
    if (step.start > step.end) return failure("the start {} is after the end {}", step.start, step.end);
    return ScriptStep(std::move(step));
  }
  if (command == "replace") {
    ReplaceStep step;
    QUELM_READ(step.path, line.word("a path"));
    QUELM_READ(step.old_text, line.string("the old text"));
    QUELM_READ(step.new_text, line.string("the new text"));
    return ScriptStep(std::move(step));
  }
  if (command == "text") {
    TextStep step;
    QUELM_READ(step.path, line.word("a path"));
    QUELM_READ(step.text, line.string("the text"));
    return ScriptStep(std::move(step));
  }
  if (command == "reload") {
    ReloadStep step;
    QUELM_READ(step.path, line.word("a path"));
    return ScriptStep(std::move(step));
  }
  return failure("unknown command '{}'", command);
}

#undef QUELM_READ

}  // namespace

std::string_view dump_query_word(DumpQuery query) { return QUERY_WORDS[static_cast<size_t>(query)]; }

Result<std::vector<ScriptStep>> parse_db_script(std::string_view script) {
  std::vector<ScriptStep> steps;
  size_t number = 0;
  while (!script.empty()) {
    size_t end = std::min(script.find('\n'), script.size());
    std::string_view text = script.substr(0, end);
    // The last line may lack a newline, and the minimum keeps the cut within the text.
    script.remove_prefix(std::min(end + 1, script.size()));
    // Counted before blank lines are skipped, so a fault names the line's true place in the
    // script.
    ++number;
    if (text.ends_with('\r')) text.remove_suffix(1);
    LineReader line(text);
    if (line.done()) continue;
    Result<std::string> command = line.word("a command");
    Result<ScriptStep> step = command ? read_step(*command, line) : failure(std::move(command.error()));
    // Tested only after a good step, so an earlier fault is not overwritten.
    if (step && !line.done()) step = failure("unexpected text after the step");
    if (!step) return failure("line {}: {}", number, step.error());
    steps.push_back(std::move(*step));
  }
  return steps;
}

}  // namespace quelm::tools
