/*
 * Stores a layout document as growing arrays of entries, texts and child lists, linked by 32-bit
 * indices. A text is measured as it enters, then gets a fixed id, an id that encodes its text
 * index, or an entry of its own. Composite entries refer to parts by id or by their start in the
 * shared child array, so parts are built before the entry that holds them.
 */
#include "formatter/core/doc.hpp"

#include <utility>

#include "common/large_vector.hpp"

namespace quelm::format {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts characters:
// `é` is two bytes and one column.
bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The width of a text of one line: its bytes less the UTF-8 continuation
// bytes.
uint32_t line_width(std::string_view view) {
  uint32_t continuation = 0;
  for (char byte : view) continuation += is_continuation_byte(byte);
  return static_cast<uint32_t>(view.size()) - continuation;
}

// The width of a text holding a line break, with its line facts.
uint32_t measure_lines(std::string_view view, DocLines& lines) {
  // For `ab\r\n  c` the result is 6: two letters, one for the line break, two spaces and a letter.
  // `lines` then holds one newline, 2 characters before it, 3 after it and 2 leading spaces.
  uint32_t width = 0;
  uint32_t line_width = 0;
  uint32_t line_spaces = 0;
  bool leading_spaces = true;
  for (size_t i = 0; i < view.size(); ++i) {
    char byte = view[i];
    // The "\r" of a "\r\n" takes no column: the line ends before it.
    if (byte == '\r' && i + 1 < view.size() && view[i + 1] == '\n') continue;
    if (byte == '\n') {
      if (lines.newline_count == 0) lines.width_before_first_newline = line_width;
      ++lines.newline_count;
      ++width;
      line_width = 0;
      line_spaces = 0;
      leading_spaces = true;
      continue;
    }
    if (is_continuation_byte(byte)) continue;
    ++width;
    ++line_width;
    if (leading_spaces && byte == ' ')
      ++line_spaces;
    else
      leading_spaces = false;
  }
  lines.width_after_last_newline = line_width;
  lines.spaces_after_last_newline = line_spaces;
  return width;
}

}  // namespace

// The push order fixes the ids that the constants `LINE` to `SPACE` name, so these six must stay
// first and in this order.
DocArena::DocArena() {
  entries_.push_back({DocTag::Line});
  entries_.push_back({DocTag::SoftLine});
  entries_.push_back({DocTag::HardLine});
  entries_.push_back({DocTag::LiteralLine});
  entries_.push_back({DocTag::Text, add_text({})});
  entries_.push_back({DocTag::Text, add_text(" ")});
}

DocArena::DocArena(size_t source_bytes) : DocArena() {
  source_bytes_ = source_bytes;
  // Code dense in short tokens (`x1 = f(a, b[i]) * c;` repeated) makes up
  // to two entries per byte.
  reserve_estimate_on_large_pages(entries_, source_bytes * 2 + 16);
  reserve_estimate_on_large_pages(texts_, source_bytes + 16);
  reserve_estimate_on_large_pages(children_, source_bytes * 2 + 16);
}

Doc DocArena::add(DocEntry entry) {
  entries_.push_back(entry);
  return Doc{static_cast<uint32_t>(entries_.size() - 1)};
}

uint32_t DocArena::add_text(std::string_view view, DocLines& lines) {
  uint32_t width = view.find('\n') == std::string_view::npos ? line_width(view) : measure_lines(view, lines);
  texts_.push_back({view.data(), static_cast<uint32_t>(view.size()), width});
  return static_cast<uint32_t>(texts_.size() - 1);
}

uint32_t DocArena::add_text(std::string_view view) {
  DocLines unused;
  return add_text(view, unused);
}

Doc DocArena::text(std::string_view view) {
  if (view.empty()) return EMPTY;
  if (view.size() == 1 && view.front() == ' ') return SPACE;
  DocLines lines;
  uint32_t index = add_text(view, lines);
  // A one-line text at index 7 becomes the id 7 with the top bit set and adds no entry. An index
  // that already reaches that bit cannot be encoded so and gets an ordinary entry.
  if (lines.newline_count == 0) return index < OWN_TEXT_BIT ? Doc{index | OWN_TEXT_BIT} : add({DocTag::Text, index});
  lines_.push_back(lines);
  return add({DocTag::Text, index, static_cast<uint32_t>(lines_.size())});
}

Doc DocArena::owned_text(std::string text) {
  if (text.empty()) return EMPTY;
  // The view must be taken from the stored string: a short string can keep its characters inside
  // the object, so moving it afterwards would leave the view behind.
  return this->text(owned_.emplace_back(std::move(text)));
}

// Needs an entry even for one line, because an id with the top bit set reads back as a plain Text.
Doc DocArena::spaced_text(std::string_view view) { return add({DocTag::SpacedText, add_text(view)}); }

Doc DocArena::concat(std::span<const Doc> children) {
  auto first = static_cast<uint32_t>(children_.size());
  children_.insert(children_.end(), children.begin(), children.end());
  return add({DocTag::Concat, first, static_cast<uint32_t>(children.size())});
}

// No count is stored: readers pick the parts by position, so their order must match `FitsOrParts`
// and `ProbeOrParts`.
Doc DocArena::with_parts(DocTag tag, std::initializer_list<Doc> parts) {
  auto first = static_cast<uint32_t>(children_.size());
  children_.insert(children_.end(), parts.begin(), parts.end());
  return add({tag, first});
}

Doc DocArena::if_break(std::string_view break_text, std::string_view flat_text) {
  uint32_t break_index = add_text(break_text);
  return add({DocTag::IfBreak, break_index, add_text(flat_text)});
}

void push_hard_lines(DocArena& arena, DocList& list, std::span<const std::string_view> texts) {
  for (std::string_view text : texts) {
    list.push_back(DocArena::HARD_LINE);
    list.push_back(arena.text(text));
  }
}

void append_docs(DocList& list, DocList& more) {
  list.insert(list.end(), more.begin(), more.end());
  more.clear();
}

void push_front_doc(DocList& list, Doc doc) { list.insert(list.begin(), doc); }

}  // namespace quelm::format
