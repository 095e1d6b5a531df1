/*
 * Turns a document tree into text that keeps to a line width where it can. Commands, each a
 * document with an indentation and a mode, wait on a stack and are worked off from the top; a
 * group or an alternative first runs a fit test over its content and the commands still waiting,
 * then pushes its choice. Size, column and line position are tracked on the way, and trailing
 * comments are recorded so that a last pass can widen the space before them. For a huge
 * indentation, a run that writes nothing measures the output first.
 */
#include "formatter/core/printer.hpp"

#include <algorithm>
#include <vector>

namespace quelm::format {

namespace {

// Texts of 4 GiB or more cannot be addressed by our 32-bit offsets.
constexpr uint64_t MAX_OUTPUT_SIZE = (uint64_t{1} << 32) - 1;

// Flat prints a Line as one space and a SoftLine as nothing; Break makes both line breaks.
// HardLine and LiteralLine break in either mode.
enum class Mode : uint8_t { Flat, Break };

struct PrintCommand {
  // Takes effect at the next line break, not on the line being printed.
  int64_t indent;
  Mode mode;
  Doc doc;
};

// Carries no indentation: the fit test ends at the first line break taken, so it never needs one.
struct FitsEntry {
  // A forced line break inside means the content does not fit.
  bool forbid_breaks;
  Mode mode;
  Doc doc;
};

// Where a SpacedText was printed. Its multiline_texts is a running count, so two records with
// equal counts have no multi-line text between them.
struct TrailingCommentRecord {
  uint64_t line;
  int64_t line_indent;
  uint64_t multiline_texts;
  uint64_t space_offset;
  int64_t column;
  int64_t width;
};

// Serves a single document: print(), then finish(), then take(). Nothing resets the counters, so a
// second run needs a new Printer.
class Printer {
 public:
  // A counting printer measures the output's size without writing it.
  Printer(const DocArena& arena, const FormatOptions& options, bool counting)
      : arena_(arena), line_width_(options.line_width), indent_width_(options.indent_width), counting_(counting) {}

  bool print(Doc doc, int64_t initial_indent);
  // The output with trailing comments aligned; false when it would be too large.
  bool finish();
  std::string take() { return std::move(out_); }
  uint64_t size() const { return size_; }

 private:
  bool run_command(const PrintCommand& command);
  bool fits(int64_t remaining) const;
  // A column past the line width leaves 0 columns, not a negative number, so content that adds no
  // width before the next line break still fits there.
  int64_t remaining_from(int64_t column) const { return column > line_width_ ? 0 : line_width_ - column; }

  bool append(std::string_view text);
  bool line_break(int64_t indent);
  bool print_text(const DocText& text);
  bool print_spaced_text(const DocText& text);
  void push(int64_t indent, Mode mode, uint32_t doc) { stack_.push_back({indent, mode, Doc{doc}}); }
  void push_probe(bool forbid_breaks, Mode mode, uint32_t doc) const {
    probes_.push_back({forbid_breaks, mode, Doc{doc}});
  }

  const DocArena& arena_;
  int64_t line_width_;
  int64_t indent_width_;
  bool counting_;

  std::string out_;
  // The output's size, also when counting.
  uint64_t size_ = 0;
  // The next command to print is the last element. The fit test reads the others in place.
  std::vector<PrintCommand> stack_;
  // The fit test's own stack, cleared and reused by every test.
  mutable std::vector<FitsEntry> probes_;
  int64_t column_ = 0;
  uint64_t line_count_ = 0;
  int64_t line_indent_ = 0;
  uint64_t multiline_texts_ = 0;
  std::vector<TrailingCommentRecord> comments_;
};

bool Printer::print(Doc doc, int64_t initial_indent) {
  stack_.push_back({initial_indent, Mode::Break, doc});
  // No spaces are written for the first line: an initial indentation of 8 only makes its columns
  // count from 8.
  column_ = initial_indent;
  line_indent_ = initial_indent;
  while (!stack_.empty()) {
    // Copied before the pop, since running the command pushes onto the same vector.
    PrintCommand command = stack_.back();
    stack_.pop_back();
    if (!run_command(command)) return false;
  }
  return true;
}

bool Printer::run_command(const PrintCommand& command) {
  const DocEntry& entry = arena_.entry(command.doc);
  switch (entry.tag) {
    case DocTag::Text: return print_text(arena_.text_at(entry.a));
    case DocTag::SpacedText: return print_spaced_text(arena_.text_at(entry.a));
    case DocTag::Concat: {
      std::span<const Doc> children = arena_.children(entry);
      // Pushed from last to first, so that the first child ends on top and prints first.
      for (auto child = children.rbegin(); child != children.rend(); ++child)
        push(command.indent, command.mode, child->id);
      return true;
    }
    case DocTag::Line:
      if (command.mode == Mode::Break) return line_break(command.indent);
      ++column_;
      return append(" ");
    case DocTag::SoftLine: return command.mode == Mode::Flat || line_break(command.indent);
    case DocTag::HardLine: return line_break(command.indent);
    case DocTag::LiteralLine:
      ++line_count_;
      column_ = 0;
      line_indent_ = 0;
      return append("\n");
    case DocTag::Indent: push(command.indent + indent_width_, command.mode, entry.a); return true;
    case DocTag::Group:
      // The group is off the stack by now, so the test goes on from its content to what follows
      // it. At column 70 of 80, both together may take 10 columns up to the first line break. A
      // forced break in the content makes the group break.
      probes_.clear();
      push_probe(true, Mode::Flat, entry.a);
      push(command.indent, fits(remaining_from(column_)) ? Mode::Flat : Mode::Break, entry.a);
      return true;
    case DocTag::IfBreak: {
      const DocText& text = arena_.text_at(command.mode == Mode::Break ? entry.a : entry.b);
      column_ += text.width;
      return append(text.text());
    }
    // The parts a, b and c print in this order, or d in place of all three. The test wants a flat
    // and free of breaks, and succeeds at the first line break b takes in break mode if everything
    // before it fits. Probes are pushed in reverse, because the last one pushed is tested first.
    // The parts then print in the command's mode, not in the modes they were tested in.
    case DocTag::FitsOr:
      probes_.clear();
      push_probe(false, Mode::Flat, entry.c);
      push_probe(false, Mode::Break, entry.b);
      push_probe(true, Mode::Flat, entry.a);
      if (fits(remaining_from(column_))) {
        push(command.indent, command.mode, entry.c);
        push(command.indent, command.mode, entry.b);
        push(command.indent, command.mode, entry.a);
      } else {
        push(command.indent, command.mode, entry.d);
      }
      return true;
    // Here c is measured but not printed. The test starts from the indentation instead of the
    // current column, as if c stood on a line of its own.
    case DocTag::ProbeOr:
      probes_.clear();
      push_probe(true, Mode::Flat, entry.c);
      push(command.indent, command.mode, fits(remaining_from(command.indent)) ? entry.a : entry.b);
      return true;
  }
  return true;
}

// Whether the probes, then the waiting commands from the top of the stack
// down, fit in `remaining` columns up to the first line break taken.
bool Printer::fits(int64_t remaining) const {
  size_t waiting = stack_.size();
  while (true) {
    FitsEntry entry;
    if (!probes_.empty()) {
      entry = probes_.back();
      probes_.pop_back();
    } else if (waiting > 0) {
      const PrintCommand& command = stack_[--waiting];
      // What follows the tested content may break, and is measured in the mode it waits in.
      entry = {false, command.mode, command.doc};
    } else {
      return remaining >= 0;
    }
    // Must come before the next entry is looked at: with 5 columns left, a text of width 6 leaves
    // -1, and a HardLine after it would otherwise report a fit.
    if (remaining < 0) return false;

    const DocEntry& doc = arena_.entry(entry.doc);
    switch (doc.tag) {
      case DocTag::Text: {
        const DocText& text = arena_.text_at(doc.a);
        // Only the part before the first line break shares this line, so the rest of the text need
        // not fit.
        if (text.has_newline()) return remaining - text.width_before_first_newline >= 0 && !entry.forbid_breaks;
        remaining -= text.width;
        break;
      }
      case DocTag::SpacedText: remaining -= 1 + int64_t{arena_.text_at(doc.a).width}; break;
      case DocTag::Concat: {
        std::span<const Doc> children = arena_.children(doc);
        for (auto child = children.rbegin(); child != children.rend(); ++child)
          push_probe(entry.forbid_breaks, entry.mode, child->id);
        break;
      }
      case DocTag::Line:
        if (entry.mode == Mode::Break) return true;
        remaining -= 1;
        break;
      case DocTag::SoftLine:
        if (entry.mode == Mode::Break) return true;
        break;
      case DocTag::HardLine:
      case DocTag::LiteralLine: return !entry.forbid_breaks;
      case DocTag::Indent:
      // A nested group gets no test of its own here but takes the mode around it. In a waiting
      // command in break mode, its first Line therefore ends the test.
      case DocTag::Group: push_probe(entry.forbid_breaks, entry.mode, doc.a); break;
      case DocTag::IfBreak: remaining -= arena_.text_at(entry.mode == Mode::Break ? doc.a : doc.b).width; break;
      case DocTag::FitsOr:
        // The alternatives are not tested again inside a test: d stands for them where breaks are
        // allowed in break mode, the three parts anywhere else.
        if (!entry.forbid_breaks && entry.mode == Mode::Break) {
          push_probe(entry.forbid_breaks, entry.mode, doc.d);
        } else {
          push_probe(entry.forbid_breaks, entry.mode, doc.c);
          push_probe(entry.forbid_breaks, entry.mode, doc.b);
          push_probe(entry.forbid_breaks, entry.mode, doc.a);
        }
        break;
      case DocTag::ProbeOr: push_probe(entry.forbid_breaks, entry.mode, doc.a); break;
    }
  }
}

// Refuses a text before size_ changes, so size_ stays within the limit. The false result passes
// through run_command and stops print().
bool Printer::append(std::string_view text) {
  if (size_ + text.size() > MAX_OUTPUT_SIZE) return false;
  size_ += text.size();
  if (!counting_) out_ += text;
  return true;
}

bool Printer::line_break(int64_t indent) {
  // Checked before any space is appended, as the indentation alone may exceed the limit.
  if (size_ + 1 + static_cast<uint64_t>(indent) > MAX_OUTPUT_SIZE) return false;
  size_ += 1 + static_cast<uint64_t>(indent);
  if (!counting_) {
    out_ += '\n';
    out_.append(static_cast<size_t>(indent), ' ');
  }
  ++line_count_;
  column_ = indent;
  line_indent_ = indent;
  return true;
}

bool Printer::print_text(const DocText& text) {
  if (!text.has_newline()) {
    column_ += text.width;
    return append(text.text());
  }
  line_count_ += text.newline_count;
  // The column goes on from the text's last line: after a last line of `  cd` it is 4, and the
  // line's indentation is 2.
  column_ = text.width_after_last_newline;
  line_indent_ = text.spaces_after_last_newline;
  ++multiline_texts_;
  return append(text.text());
}

bool Printer::print_spaced_text(const DocText& text) {
  // Recorded before the space is appended, so that size_ is the offset of that space and column_
  // the end of the code before it.
  comments_.push_back({line_count_, line_indent_, multiline_texts_, size_, column_, text.width});
  column_ += 1 + int64_t{text.width};
  return append(" ") && append(text.text());
}

// Replaces the single space at space_offset by `spaces` spaces.
struct Widening {
  uint64_t space_offset;
  int64_t spaces;
};

// Trailing line comments of consecutive lines with the same indentation and
// no multi-line text between them start one column after the longest code
// of their run, when every comment of the run then still fits.
std::vector<Widening> alignments(std::span<const TrailingCommentRecord> records, int64_t line_width) {
  std::vector<Widening> widenings;
  size_t i = 0;
  while (i < records.size()) {
    size_t same_line = i + 1;
    while (same_line < records.size() && records[same_line].line == records[i].line) ++same_line;
    // A line with several such comments takes no part in alignment, and all its records are
    // skipped together.
    if (same_line > i + 1) {
      i = same_line;
      continue;
    }
    size_t last = i;
    while (last + 1 < records.size()) {
      const TrailingCommentRecord& next = records[last + 1];
      bool alone_on_its_line = last + 2 >= records.size() || records[last + 2].line != next.line;
      if (next.line != records[last].line + 1 || next.line_indent != records[i].line_indent ||
          next.multiline_texts != records[i].multiline_texts || !alone_on_its_line)
        break;
      ++last;
    }
    std::span<const TrailingCommentRecord> run = records.subspan(i, last - i + 1);
    i = last + 1;
    if (run.size() < 2) continue;
    int64_t target = 0;
    // Code ending at columns 10 and 14 gives the target 15, hence 5 spaces and 1 space. No record
    // gets fewer than 1.
    for (const auto& record : run) target = std::max(target, record.column + 1);
    bool all_fit = std::ranges::all_of(run, [&](const auto& record) { return target + record.width <= line_width; });
    // All or nothing: one comment that would pass the line width leaves the whole run unaligned.
    if (!all_fit) continue;
    for (const auto& record : run) widenings.push_back({record.space_offset, target - record.column});
  }
  return widenings;
}

bool Printer::finish() {
  std::vector<Widening> widenings = alignments(comments_, line_width_);
  if (widenings.empty()) return true;
  uint64_t size = size_;
  // The space already counted is replaced, so 5 spaces add 4 bytes.
  for (const Widening& widening : widenings) size += static_cast<uint64_t>(widening.spaces) - 1;
  if (size > MAX_OUTPUT_SIZE) return false;
  size_ = size;
  if (counting_) return true;
  std::string aligned;
  aligned.reserve(size);
  size_t copied = 0;
  for (const Widening& widening : widenings) {
    // Records are in output order, so each offset lies at or after `copied`, and one pass rebuilds
    // the text. The old space is skipped by the + 1 below.
    aligned.append(out_, copied, widening.space_offset - copied);
    aligned.append(static_cast<size_t>(widening.spaces), ' ');
    copied = widening.space_offset + 1;
  }
  aligned.append(out_, copied);
  out_ = std::move(aligned);
  return true;
}

// From this indentation on, a few lines make gigabytes: the output is
// measured before it is built.
constexpr uint64_t HUGE_INDENT = uint64_t{1} << 20;

bool print_with(Printer& printer, Doc doc, uint64_t initial_indent) {
  return initial_indent <= MAX_OUTPUT_SIZE && printer.print(doc, static_cast<int64_t>(initial_indent)) &&
         printer.finish();
}

}  // namespace

Expected<std::string, OutputTooLarge> print_doc(const DocArena& arena, Doc doc, const FormatOptions& options,
                                                uint64_t initial_indent) {
  // Counting changes only whether text is written, so both runs make the same choices, and an
  // output too large is refused before memory is spent on it.
  if (options.indent_width >= HUGE_INDENT || initial_indent >= HUGE_INDENT) {
    Printer counter(arena, options, true);
    if (!print_with(counter, doc, initial_indent)) return std::unexpected(OutputTooLarge{});
  }
  Printer printer(arena, options, false);
  if (!print_with(printer, doc, initial_indent)) return std::unexpected(OutputTooLarge{});
  return printer.take();
}

}  // namespace quelm::format
