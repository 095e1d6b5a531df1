#include "formatter/core/printer.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

namespace quelm::format {

namespace {

// Texts of 4 GiB or more cannot be addressed by our 32-bit offsets.
constexpr uint64_t MAX_OUTPUT_SIZE = (uint64_t{1} << 32) - 1;

enum class Mode : uint8_t { Flat, Break };

struct PrintCommand {
  int64_t indent;
  Mode mode;
  Doc doc;
  // The packed `Measure` of this command and every one below it, 0 until a
  // fit test needs it. Commands below never change while this one waits.
  uint64_t tail = 0;
};

struct FitsEntry {
  // A forced line break inside means the content does not fit.
  bool forbid_breaks;
  Mode mode;
  Doc doc;
};

// How a fit test ends on a document: it goes on past it, or stops in it at a
// line break (the test fits when the width so far does) or at a forced break
// it may not take (the test fails).
enum class Stop : uint8_t { None, Fits, Fails };

// The width a fit test adds before it goes on past a document or stops in it.
struct Measure {
  uint64_t width = 0;
  Stop stop = Stop::None;
};

// Far beyond any remaining width, far below overflow: shared sub-documents
// measured many times over cannot wrap around.
constexpr uint64_t WIDTH_CAP = uint64_t{1} << 60;

Measure then(Measure first, Measure second) {
  if (first.stop != Stop::None) return first;
  return {std::min(first.width + second.width, WIDTH_CAP), second.stop};
}

// 0 stands for "not measured yet".
uint64_t pack(Measure measure) { return measure.width << 2 | (static_cast<uint64_t>(measure.stop) + 1); }
Measure unpack(uint64_t packed) { return {packed >> 2, static_cast<Stop>((packed & 3) - 1)}; }

// The three ways a fit test lays a document out: flat with forced breaks
// failing (a group's content, a probe), flat, and broken. A document's
// children are always measured the same way as the document.
enum class Way : uint8_t { FlatForbidden, Flat, Broken };
constexpr size_t WAY_COUNT = 3;

Way way_of(Mode mode) { return mode == Mode::Flat ? Way::Flat : Way::Broken; }

// A fit test first walks the document entry by entry, which is quickest on
// narrow lines, since it ends as soon as the width runs out. After this many
// entries it answers from measured widths instead: on a long line every
// group would otherwise walk the rest of the line, and a line of a million
// groups would cost a million squared steps.
constexpr size_t WALK_STEPS = 256;

struct TrailingCommentRecord {
  uint64_t line;
  int64_t line_indent;
  uint64_t multiline_texts;
  uint64_t space_offset;
  int64_t column;
  int64_t width;
};

class Printer {
 public:
  // A counting printer measures the output's size without writing it.
  Printer(const DocArena& arena, const FormatOptions& options, bool counting, size_t walk_steps)
      : arena_(arena),
        line_width_(options.line_width),
        indent_width_(options.indent_width),
        counting_(counting),
        walk_steps_(walk_steps) {}

  bool print(Doc doc, int64_t initial_indent);
  // The output with trailing comments aligned; false when it would be too large.
  bool finish();
  std::string take() { return std::move(out_); }
  uint64_t size() const { return size_; }

 private:
  bool run_command(const PrintCommand& command);
  bool fits(int64_t width);
  bool fits_by_measure(int64_t remaining, std::span<const FitsEntry> probes);
  Measure measure(Doc doc, Way way);
  Measure measure_leaf(const DocEntry& entry, Way way) const;
  bool next_part(const DocEntry& entry, Way way, uint32_t& index, Doc& part) const;
  Measure measure_waiting(size_t count);
  int64_t remaining_from(int64_t column) const { return column > line_width_ ? 0 : line_width_ - column; }

  bool append(std::string_view text);
  bool line_break(int64_t indent);
  bool print_text(const DocText& text, const DocLines* lines);
  bool print_spaced_text(const DocText& text);
  void push(int64_t indent, Mode mode, uint32_t doc) { stack_.push_back({indent, mode, Doc{doc}}); }
  void push_probe(bool forbid_breaks, Mode mode, uint32_t doc) { probes_.push_back({forbid_breaks, mode, Doc{doc}}); }

  const DocArena& arena_;
  int64_t line_width_;
  int64_t indent_width_;
  bool counting_;
  size_t walk_steps_;

  std::string out_;
  // The output's size, also when counting.
  uint64_t size_ = 0;
  std::vector<PrintCommand> stack_;
  // The fit test's own stack, cleared and reused by every test.
  std::vector<FitsEntry> probes_;
  // Packed measures of documents, one table per way, made on first use.
  std::array<std::vector<uint64_t>, WAY_COUNT> measures_;
  struct MeasureFrame {
    Doc doc;
    uint32_t next_part;
    Measure sum;
  };
  std::vector<MeasureFrame> measure_frames_;
  int64_t column_ = 0;
  uint64_t line_count_ = 0;
  int64_t line_indent_ = 0;
  uint64_t multiline_texts_ = 0;
  std::vector<TrailingCommentRecord> comments_;
};

bool Printer::print(Doc doc, int64_t initial_indent) {
  // Formatted code is about as long as its source: room reserved up front
  // spares the output the copies (and the doubled peak) of growing.
  if (!counting_) out_.reserve(arena_.source_bytes() + arena_.source_bytes() / 8);
  stack_.push_back({initial_indent, Mode::Break, doc});
  column_ = initial_indent;
  line_indent_ = initial_indent;
  while (!stack_.empty()) {
    PrintCommand command = stack_.back();
    stack_.pop_back();
    if (!run_command(command)) return false;
  }
  return true;
}

bool Printer::run_command(const PrintCommand& command) {
  DocEntry entry = arena_.entry(command.doc);
  switch (entry.tag) {
    case DocTag::Text: return print_text(arena_.text_at(entry.a), arena_.lines_of(entry));
    case DocTag::SpacedText: return print_spaced_text(arena_.text_at(entry.a));
    case DocTag::Concat: {
      std::span<const Doc> children = arena_.children(entry);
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
      probes_.clear();
      push_probe(true, Mode::Flat, entry.a);
      push(command.indent, fits(remaining_from(column_)) ? Mode::Flat : Mode::Break, entry.a);
      return true;
    case DocTag::IfBreak: {
      const DocText& text = arena_.text_at(command.mode == Mode::Break ? entry.a : entry.b);
      column_ += text.width;
      return append(text.text());
    }
    case DocTag::FitsOr: {
      FitsOrParts parts = arena_.fits_or_parts(entry);
      probes_.clear();
      push_probe(false, Mode::Flat, parts.c.id);
      push_probe(false, Mode::Break, parts.b.id);
      push_probe(true, Mode::Flat, parts.a.id);
      if (fits(remaining_from(column_))) {
        push(command.indent, command.mode, parts.c.id);
        push(command.indent, command.mode, parts.b.id);
        push(command.indent, command.mode, parts.a.id);
      } else {
        push(command.indent, command.mode, parts.d.id);
      }
      return true;
    }
    case DocTag::ProbeOr: {
      ProbeOrParts parts = arena_.probe_or_parts(entry);
      probes_.clear();
      push_probe(true, Mode::Flat, parts.probe.id);
      push(command.indent, command.mode, fits(remaining_from(command.indent)) ? parts.a.id : parts.b.id);
      return true;
    }
  }
  return true;
}

// Whether the probes, then the waiting commands from the top of the stack
// down, fit in `remaining` columns up to the first line break taken.
bool Printer::fits(int64_t width) {
  int64_t remaining = width;
  std::array<FitsEntry, 3> first_probes;
  size_t first_count = probes_.size();
  std::copy(probes_.begin(), probes_.end(), first_probes.begin());
  size_t waiting = stack_.size();
  for (size_t steps = 0;; ++steps) {
    if (steps == walk_steps_) return fits_by_measure(width, std::span(first_probes).first(first_count));
    FitsEntry entry;
    if (!probes_.empty()) {
      entry = probes_.back();
      probes_.pop_back();
    } else if (waiting > 0) {
      const PrintCommand& command = stack_[--waiting];
      entry = {false, command.mode, command.doc};
    } else {
      return remaining >= 0;
    }
    if (remaining < 0) return false;

    DocEntry doc = arena_.entry(entry.doc);
    switch (doc.tag) {
      case DocTag::Text: {
        if (const DocLines* lines = arena_.lines_of(doc))
          return remaining - lines->width_before_first_newline >= 0 && !entry.forbid_breaks;
        remaining -= arena_.text_at(doc.a).width;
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
      case DocTag::Group: push_probe(entry.forbid_breaks, entry.mode, doc.a); break;
      case DocTag::IfBreak: remaining -= arena_.text_at(entry.mode == Mode::Break ? doc.a : doc.b).width; break;
      case DocTag::FitsOr: {
        FitsOrParts parts = arena_.fits_or_parts(doc);
        if (!entry.forbid_breaks && entry.mode == Mode::Break) {
          push_probe(entry.forbid_breaks, entry.mode, parts.d.id);
        } else {
          push_probe(entry.forbid_breaks, entry.mode, parts.c.id);
          push_probe(entry.forbid_breaks, entry.mode, parts.b.id);
          push_probe(entry.forbid_breaks, entry.mode, parts.a.id);
        }
        break;
      }
      case DocTag::ProbeOr: push_probe(entry.forbid_breaks, entry.mode, arena_.probe_or_parts(doc).a.id); break;
    }
  }
}

// The same answer as the walk, from the measures of the probes and of the
// waiting commands.
bool Printer::fits_by_measure(int64_t remaining, std::span<const FitsEntry> probes) {
  Measure sum;
  for (auto probe = probes.rbegin(); probe != probes.rend(); ++probe)
    sum = then(sum, measure(probe->doc, probe->forbid_breaks ? Way::FlatForbidden : way_of(probe->mode)));
  sum = then(sum, measure_waiting(stack_.size()));
  return sum.stop != Stop::Fails && sum.width <= static_cast<uint64_t>(remaining);
}

// The measure of the bottom `count` commands, from the top one down, kept
// with each command so that later tests reuse it.
Measure Printer::measure_waiting(size_t count) {
  size_t known = count;
  while (known > 0 && stack_[known - 1].tail == 0) {
    const PrintCommand& command = stack_[known - 1];
    Measure own = measure(command.doc, way_of(command.mode));
    if (own.stop != Stop::None) {
      stack_[known - 1].tail = pack(own);
      break;
    }
    --known;
  }
  Measure below = known == 0 ? Measure{} : unpack(stack_[known - 1].tail);
  for (size_t i = known; i < count; ++i) {
    below = then(measure(stack_[i].doc, way_of(stack_[i].mode)), below);
    stack_[i].tail = pack(below);
  }
  return below;
}

// What the walk of `fits` adds for one document, without walking it again
// once it has been measured. Documents can nest 100,000 deep: the measure
// keeps its own stack of frames.
Measure Printer::measure(Doc doc, Way way) {
  if (DocArena::is_own_text(doc)) return measure_leaf(arena_.entry(doc), way);
  std::vector<uint64_t>& known = measures_[static_cast<size_t>(way)];
  if (known.empty()) known.assign(arena_.entry_id_limit(), 0);
  if (known[doc.id] != 0) return unpack(known[doc.id]);
  measure_frames_.clear();
  measure_frames_.push_back({doc, 0, measure_leaf(arena_.entry(doc), way)});
  while (true) {
    MeasureFrame& frame = measure_frames_.back();
    Doc part;
    if (frame.sum.stop == Stop::None && next_part(arena_.entry(frame.doc), way, frame.next_part, part)) {
      if (DocArena::is_own_text(part)) {
        frame.sum = then(frame.sum, measure_leaf(arena_.entry(part), way));
      } else if (known[part.id] != 0) {
        frame.sum = then(frame.sum, unpack(known[part.id]));
      } else {
        measure_frames_.push_back({part, 0, measure_leaf(arena_.entry(part), way)});
      }
      continue;
    }
    Measure done = frame.sum;
    known[frame.doc.id] = pack(done);
    measure_frames_.pop_back();
    if (measure_frames_.empty()) return done;
    measure_frames_.back().sum = then(measure_frames_.back().sum, done);
  }
}

// A document's own contribution, before its parts: all of it for the
// entries without parts, nothing for the others.
Measure Printer::measure_leaf(const DocEntry& entry, Way way) const {
  bool broken = way == Way::Broken;
  bool forbidden = way == Way::FlatForbidden;
  switch (entry.tag) {
    case DocTag::Text: {
      const DocLines* lines = arena_.lines_of(entry);
      if (!lines) return {arena_.text_at(entry.a).width, Stop::None};
      if (forbidden) return {0, Stop::Fails};
      return {lines->width_before_first_newline, Stop::Fits};
    }
    case DocTag::SpacedText: return {uint64_t{1} + arena_.text_at(entry.a).width, Stop::None};
    case DocTag::Line: return broken ? Measure{0, Stop::Fits} : Measure{1, Stop::None};
    case DocTag::SoftLine: return broken ? Measure{0, Stop::Fits} : Measure{};
    case DocTag::HardLine:
    case DocTag::LiteralLine: return {0, forbidden ? Stop::Fails : Stop::Fits};
    case DocTag::IfBreak: return {arena_.text_at(broken ? entry.a : entry.b).width, Stop::None};
    case DocTag::Concat:
    case DocTag::Indent:
    case DocTag::Group:
    case DocTag::FitsOr:
    case DocTag::ProbeOr: return {};
  }
  return {};
}

// The parts the walk of `fits` visits in a document, in order: the part at
// `index` (which moves on), or false after the last.
bool Printer::next_part(const DocEntry& entry, Way way, uint32_t& index, Doc& part) const {
  switch (entry.tag) {
    case DocTag::Concat:
      if (index == entry.b) return false;
      part = arena_.children(entry)[index++];
      return true;
    case DocTag::Indent:
    case DocTag::Group:
      if (index++ != 0) return false;
      part = Doc{entry.a};
      return true;
    case DocTag::ProbeOr:
      if (index++ != 0) return false;
      part = arena_.probe_or_parts(entry).a;
      return true;
    case DocTag::FitsOr: {
      // Broken and free to break, the test sees the alternative d alone.
      if (way == Way::Broken) {
        if (index++ != 0) return false;
        part = arena_.fits_or_parts(entry).d;
        return true;
      }
      if (index == 3) return false;
      FitsOrParts parts = arena_.fits_or_parts(entry);
      const Doc in_order[] = {parts.a, parts.b, parts.c};
      part = in_order[index++];
      return true;
    }
    default: return false;
  }
}

bool Printer::append(std::string_view text) {
  if (size_ + text.size() > MAX_OUTPUT_SIZE) return false;
  size_ += text.size();
  if (!counting_) out_ += text;
  return true;
}

bool Printer::line_break(int64_t indent) {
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

bool Printer::print_text(const DocText& text, const DocLines* lines) {
  if (!lines) {
    column_ += text.width;
    return append(text.text());
  }
  line_count_ += lines->newline_count;
  column_ = lines->width_after_last_newline;
  line_indent_ = lines->spaces_after_last_newline;
  ++multiline_texts_;
  return append(text.text());
}

bool Printer::print_spaced_text(const DocText& text) {
  comments_.push_back({line_count_, line_indent_, multiline_texts_, size_, column_, text.width});
  column_ += 1 + int64_t{text.width};
  return append(" ") && append(text.text());
}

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
    for (const auto& record : run) target = std::max(target, record.column + 1);
    bool all_fit = std::ranges::all_of(run, [&](const auto& record) { return target + record.width <= line_width; });
    if (!all_fit) continue;
    for (const auto& record : run) widenings.push_back({record.space_offset, target - record.column});
  }
  return widenings;
}

// Widens the spaces of `text` to `size` bytes in all, without a second copy
// of the output: the text after each widened space moves right, from the
// last one to the first.
void widen_in_place(std::string& text, std::span<const Widening> widenings, uint64_t size) {
  size_t end = static_cast<size_t>(size);
  size_t kept_end = text.size();
  text.resize(end);
  for (auto widening = widenings.rbegin(); widening != widenings.rend(); ++widening) {
    size_t after_space = widening->space_offset + 1;
    size_t tail = kept_end - after_space;
    end -= tail;
    std::memmove(text.data() + end, text.data() + after_space, tail);
    end -= static_cast<size_t>(widening->spaces);
    std::memset(text.data() + end, ' ', static_cast<size_t>(widening->spaces));
    kept_end = widening->space_offset;
  }
}

bool Printer::finish() {
  std::vector<Widening> widenings = alignments(comments_, line_width_);
  if (widenings.empty()) return true;
  uint64_t size = size_;
  for (const Widening& widening : widenings) size += static_cast<uint64_t>(widening.spaces) - 1;
  if (size > MAX_OUTPUT_SIZE) return false;
  size_ = size;
  if (counting_) return true;
  widen_in_place(out_, widenings, size);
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
  return print_doc_walking(arena, doc, options, initial_indent, WALK_STEPS);
}

Expected<std::string, OutputTooLarge> print_doc_walking(const DocArena& arena, Doc doc, const FormatOptions& options,
                                                        uint64_t initial_indent, size_t walk_steps) {
  if (options.indent_width >= HUGE_INDENT || initial_indent >= HUGE_INDENT) {
    Printer counter(arena, options, true, walk_steps);
    if (!print_with(counter, doc, initial_indent)) return std::unexpected(OutputTooLarge{});
  }
  Printer printer(arena, options, false, walk_steps);
  if (!print_with(printer, doc, initial_indent)) return std::unexpected(OutputTooLarge{});
  return printer.take();
}

}  // namespace quelm::format
