// Random edits and typing sessions over real files, each document parse
// checked against a full parse of the new text.
//
//   reparse_fuzz [--seed N] [--edits N] [FILES...]
//
// FILES are .jl files or folders (default: the shared corpus). Every file gets
// about N edits (default 200) at character boundaries: single edits, typing
// sessions of one keystroke at a time, and batches that go through a
// TextBuffer as UTF-16 content changes and reach the reparse as an edit log of
// 2 to 16 edits, some of which are spoiled on purpose. Each document parse must
// equal parse_source of the new text (tree and errors), and every buffer must
// hold the expected text and line starts. The first reparse mismatch is saved
// as reparse_fuzz-mismatch.case in the working folder; any mismatch gives exit
// status 1.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench_inputs.hpp"
#include "common/utf8.hpp"
#include "edit_case.hpp"
#include "syntax/parse_difference.hpp"
#include "syntax/reparse.hpp"
#include "text/content_changes.hpp"
#include "text/line_index.hpp"
#include "text/text_buffer.hpp"

namespace {

using quelm::syntax::ParsePath;
using quelm::syntax::ParseResult;
using quelm::syntax::SourceEdit;
namespace text = quelm::text;

constexpr const char* MISMATCH_FILE = "reparse_fuzz-mismatch.case";

struct Options {
  uint64_t seed = 1;
  uint64_t edits = 200;
  std::vector<std::filesystem::path> files;
};

struct Counts {
  uint64_t files = 0, edits = 0, token = 0, subtree = 0, full = 0, mismatches = 0, buffer_mismatches = 0;
};

// What typing sessions type, one character at a time.
// clang-format off
constexpr std::string_view TYPED[] = {
    "foo_bar", "x = 1 + 2e3", "\"text $(x) more\"", "# a comment", "#= block =#", "f(a, b)[1]",
    "\xCE\xB1\xE2\x82\x81 = \xF0\x9F\x98\x80", "if x\n  y\nend\n", "\"\"\"\ndoc\n\"\"\"\n", "[1 2; 3 4]",
};
// clang-format on

class Fuzzer {
 public:
  Fuzzer(uint64_t seed, Counts& counts) : edits_(seed), counts_(counts) {}

  void run(std::string text, uint64_t edits) {
    text_ = std::move(text);
    parse_ = quelm::syntax::parse_source(text_);
    edits_.start_anywhere(text_);
    uint64_t target = counts_.edits + edits;
    while (counts_.edits < target) {
      uint64_t roll = pick(10);
      if (roll < 4) {
        single_edit();
      } else if (roll < 6) {
        typing_session();
      } else {
        buffer_batch();
      }
    }
  }

 private:
  uint64_t pick(uint64_t bound) { return edits_.pick(bound); }
  bool chance(uint64_t percent) { return edits_.chance(percent); }
  static size_t boundary_before(const std::string& s, size_t at) {
    return quelm::tools::RandomEdits::boundary_before(s, at);
  }
  size_t position(const std::string& s) { return edits_.position(s); }
  SourceEdit random_edit(const std::string& s) { return edits_.edit(s); }

  // Runs the calling protocol from the current parse and moves on to the new
  // text, keeping the reparse's result as the next old parse.
  void step(const std::string& next, std::span<const SourceEdit> log) {
    if (next == text_) return;
    quelm::syntax::DocumentParse document = quelm::syntax::reparse_document(text_, parse_, log, next);
    if (document.path == ParsePath::Token) ++counts_.token;
    if (document.path == ParsePath::Subtree) ++counts_.subtree;
    if (document.path == ParsePath::Full) ++counts_.full;
    ParseResult expected = quelm::syntax::parse_source(next);
    std::optional<std::string> difference = quelm::syntax::parse_difference(document.parse, expected);
    if (!difference && parse_.root.text() != text_) difference = "the reparse changed the old tree";
    if (difference) {
      report_mismatch(*difference, next, log);
      document.parse = std::move(expected);
    }
    text_ = next;
    parse_ = std::move(document.parse);
  }

  void report_mismatch(const std::string& difference, const std::string& next, std::span<const SourceEdit> log) {
    if (counts_.mismatches++ > 0) return;
    quelm::tools::EditCase edit_case{text_, {log.begin(), log.end()}, next};
    std::ofstream(MISMATCH_FILE, std::ios::binary) << quelm::tools::format_edit_case(edit_case);
    std::fprintf(stderr, "reparse_fuzz: mismatch (%s); saved to %s\n", difference.c_str(), MISMATCH_FILE);
  }

  void buffer_mismatch(const char* what) {
    if (counts_.buffer_mismatches++ == 0) std::fprintf(stderr, "reparse_fuzz: buffer mismatch: %s\n", what);
  }

  void single_edit() {
    SourceEdit edit = random_edit(text_);
    std::string next = quelm::syntax::apply_source_edit(edit, text_);
    ++counts_.edits;
    // A log of one edit is never replayed, so an empty log must do the same.
    std::vector<SourceEdit> log;
    if (chance(50)) log.push_back(std::move(edit));
    step(next, log);
  }

  // Types a piece one character per keystroke, each keystroke a didChange
  // of the buffer and a reparse, and often takes it back with backspaces.
  void typing_session() {
    std::string_view piece = TYPED[pick(std::size(TYPED))];
    text::TextBuffer buffer(text_);
    std::string model = text_;
    size_t at = position(text_);
    std::vector<size_t> typed;
    // Gives where the keystroke went, once moved to a place a client can name.
    auto keystroke = [&](SourceEdit edit) {
      std::vector<SourceEdit> log;
      notify(buffer, model, log, 1, [&](const std::string& s) {
        make_nameable(s, edit);
        return edit;
      });
      step(model, log);
      return edit.start;
    };
    for (size_t i = 0; i < piece.size();) {
      size_t length = quelm::utf8::char_length_or_one(piece, i);
      at = keystroke({at, at, std::string(piece.substr(i, length))}) + length;
      i += length;
      typed.push_back(length);
    }
    if (chance(50)) return;
    for (; !typed.empty(); typed.pop_back()) {
      size_t start = boundary_before(model, at >= typed.back() ? at - typed.back() : 0);
      at = keystroke({start, std::max(start, boundary_before(model, at)), ""});
    }
    edits_.set_near(at);
  }

  // A byte offset that a client can name: not between a line's content and
  // its line feed ("\r\n" is one line break to a client).
  static size_t nameable(const text::LineIndex& index, size_t offset) {
    size_t line = index.line_of(offset);
    size_t content_end = index.line_starts()[line] + index.line_content(line).size();
    return std::min(offset, content_end);
  }

  static void make_nameable(const std::string& s, SourceEdit& edit) {
    text::LineIndex index(s);
    edit.start = nameable(index, edit.start);
    edit.end = std::max<uint64_t>(edit.start, nameable(index, edit.end));
  }

  text::ContentChange to_change(const std::string& s, SourceEdit& edit) {
    make_nameable(s, edit);
    text::LineIndex index(s);
    auto from = text::offset_to_position(index, edit.start, text::PositionEncoding::Utf16);
    auto to = text::offset_to_position(index, edit.end, text::PositionEncoding::Utf16);
    text::ChangeRange range{static_cast<uint32_t>(from.line), static_cast<uint32_t>(from.character),
                            static_cast<uint32_t>(to.line), static_cast<uint32_t>(to.character)};
    return {edit.text, range, chance(20) ? std::optional<uint32_t>(pick(9)) : std::nullopt};
  }

  // One didChange notification of `changes` changes made by `next_edit`
  // (sometimes followed by a whole text); the buffer must end up with
  // `model`'s text, its line starts and the byte edits of the changes, which
  // join the log. Gives whether no whole text was sent.
  template <class NextEdit>
  bool notify(text::TextBuffer& buffer, std::string& model, std::vector<SourceEdit>& log, uint64_t changes,
              NextEdit next_edit) {
    std::vector<text::ContentChange> list;
    std::vector<SourceEdit> chosen;
    bool whole = false;
    for (uint64_t i = 0; i < changes; ++i) {
      SourceEdit edit = next_edit(model);
      list.push_back(to_change(model, edit));
      model = quelm::syntax::apply_source_edit(edit, model);
      chosen.push_back(std::move(edit));
      if (chance(3)) {
        list.push_back({model, std::nullopt, std::nullopt});
        whole = true;
      }
    }
    counts_.edits += changes;
    auto result = text::apply_content_changes(buffer, std::move(list), text::PositionEncoding::Utf16);
    if (!result) {
      buffer_mismatch(result.error().c_str());
    } else if (*result) {
      if (whole) buffer_mismatch("a whole-text change gave byte edits");
      std::vector<SourceEdit> got;
      for (text::ByteEdit& edit : **result) got.push_back({edit.start, edit.end, std::move(edit.text)});
      if (got != chosen) buffer_mismatch("the byte edits differ from the changes");
      log.insert(log.end(), got.begin(), got.end());
    } else if (!whole) {
      buffer_mismatch("ranged changes gave no byte edits");
    }
    if (buffer.text() != model) buffer_mismatch("the buffer's text differs");
    if (buffer.line_starts() != text::compute_line_starts(model)) buffer_mismatch("the line starts differ");
    return !whole;
  }

  // A bad change after a good one: the list is refused and the buffer kept.
  void refused_notification(text::TextBuffer& buffer) {
    std::string before(buffer.text());
    std::vector<size_t> starts = buffer.line_starts();
    std::vector<text::ContentChange> list{{"x", text::ChangeRange{0, 0, 0, 0}, std::nullopt},
                                          {"y", text::ChangeRange{1, 0, 0, 0}, std::nullopt}};
    if (apply_content_changes(buffer, std::move(list), text::PositionEncoding::Utf16))
      buffer_mismatch("an inverted range was accepted");
    if (buffer.text() != before || buffer.line_starts() != starts) buffer_mismatch("a refused list changed the buffer");
  }

  // 2 to 16 edits through a buffer in one or more notifications, then one
  // reparse with the log the buffer gave.
  void buffer_batch() {
    text::TextBuffer buffer(text_);
    std::string model = text_;
    std::vector<SourceEdit> log;
    bool log_whole = true;
    for (uint64_t left = 2 + pick(15); left > 0;) {
      uint64_t changes = std::min<uint64_t>(left, 1 + pick(4));
      if (chance(10) && buffer.text().find('\n') != std::string_view::npos) refused_notification(buffer);
      log_whole =
          notify(buffer, model, log, changes, [&](const std::string& s) { return random_edit(s); }) && log_whole;
      left -= changes;
    }
    // After a whole-text change the recorded edits no longer add up.
    if (!log_whole) log.clear();
    if (log.size() >= 2 && chance(25)) edits_.spoil(log);
    step(std::string(buffer.text()), log);
  }

  quelm::tools::RandomEdits edits_;
  Counts& counts_;
  std::string text_;
  ParseResult parse_;
};

bool read_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view argument(argv[i]);
    if (argument == "--seed" || argument == "--edits") {
      if (i + 1 >= argc ||
          !quelm::tools::parse_whole_number(argv[++i], argument == "--seed" ? options.seed : options.edits))
        return false;
    } else if (argument.starts_with("--")) {
      return false;
    } else {
      options.files.emplace_back(argument);
    }
  }
  if (options.files.empty()) options.files.emplace_back(QUELM_SHARED_DIR "/corpus");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!read_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: reparse_fuzz [--seed N] [--edits N] [FILES...]\n");
    return 2;
  }
  Counts counts;
  std::vector<std::filesystem::path> files;
  for (const auto& path : options.files) quelm::bench::collect_paths(path, files);
  for (size_t i = 0; i < files.size(); ++i) {
    std::string source;
    if (!quelm::bench::read_file(files[i], source) || quelm::utf8::first_invalid(source)) {
      std::fprintf(stderr, "reparse_fuzz: cannot read %s as UTF-8 text\n", files[i].c_str());
      return 2;
    }
    ++counts.files;
    Fuzzer(options.seed * 1000003 + i, counts).run(std::move(source), options.edits);
  }
  std::printf("files %llu\nedits %llu\ntoken %llu\nsubtree %llu\nfull %llu\nmismatches %llu\nbuffer-mismatches %llu\n",
              static_cast<unsigned long long>(counts.files), static_cast<unsigned long long>(counts.edits),
              static_cast<unsigned long long>(counts.token), static_cast<unsigned long long>(counts.subtree),
              static_cast<unsigned long long>(counts.full), static_cast<unsigned long long>(counts.mismatches),
              static_cast<unsigned long long>(counts.buffer_mismatches));
  return counts.mismatches + counts.buffer_mismatches > 0 ? 1 : 0;
}
