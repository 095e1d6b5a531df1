#include "formatter/core/doc.hpp"

#include <utility>

#include "common/large_vector.hpp"

namespace quelm::format {

namespace {

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

DocText measure(std::string_view view) {
  DocText text;
  text.data = view.data();
  text.size = static_cast<uint32_t>(view.size());
  // Most texts are one line: their width is their bytes less the UTF-8
  // continuation bytes.
  if (view.find('\n') == std::string_view::npos) {
    uint32_t continuation = 0;
    for (char byte : view) continuation += is_continuation_byte(byte);
    text.width = text.size - continuation;
    text.width_before_first_newline = text.width;
    text.width_after_last_newline = text.width;
    return text;
  }
  uint32_t line_width = 0;
  uint32_t line_spaces = 0;
  bool leading_spaces = true;
  for (size_t i = 0; i < view.size(); ++i) {
    char byte = view[i];
    // The "\r" of a "\r\n" takes no column: the line ends before it.
    if (byte == '\r' && i + 1 < view.size() && view[i + 1] == '\n') continue;
    if (byte == '\n') {
      if (text.newline_count == 0) text.width_before_first_newline = line_width;
      ++text.newline_count;
      ++text.width;
      line_width = 0;
      line_spaces = 0;
      leading_spaces = true;
      continue;
    }
    if (is_continuation_byte(byte)) continue;
    ++text.width;
    ++line_width;
    if (leading_spaces && byte == ' ')
      ++line_spaces;
    else
      leading_spaces = false;
  }
  if (text.newline_count == 0) text.width_before_first_newline = line_width;
  text.width_after_last_newline = line_width;
  text.spaces_after_last_newline = text.newline_count == 0 ? 0 : line_spaces;
  return text;
}

}  // namespace

DocArena::DocArena() {
  entries_.push_back({DocTag::Line});
  entries_.push_back({DocTag::SoftLine});
  entries_.push_back({DocTag::HardLine});
  entries_.push_back({DocTag::LiteralLine});
  entries_.push_back({DocTag::Text, add_text({})});
  entries_.push_back({DocTag::Text, add_text(" ")});
}

DocArena::DocArena(size_t source_bytes) : DocArena() {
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

uint32_t DocArena::add_text(std::string_view view) {
  texts_.push_back(measure(view));
  return static_cast<uint32_t>(texts_.size() - 1);
}

Doc DocArena::text(std::string_view view) {
  if (view.empty()) return EMPTY;
  if (view.size() == 1 && view.front() == ' ') return SPACE;
  return add({DocTag::Text, add_text(view)});
}

Doc DocArena::owned_text(std::string text) {
  if (text.empty()) return EMPTY;
  return this->text(owned_.emplace_back(std::move(text)));
}

Doc DocArena::spaced_text(std::string_view view) { return add({DocTag::SpacedText, add_text(view)}); }

Doc DocArena::concat(std::span<const Doc> children) {
  auto first = static_cast<uint32_t>(children_.size());
  children_.insert(children_.end(), children.begin(), children.end());
  return add({DocTag::Concat, first, static_cast<uint32_t>(children.size())});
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
