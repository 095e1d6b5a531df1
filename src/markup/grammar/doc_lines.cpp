/*
 * Cuts the text into offset ranges in one forward pass; each line starts at the previous one's
 * next_start, so the ranges cover every byte.
 */
#include "markup/grammar/doc_parser.hpp"

namespace quelm::syntax::markup {

std::vector<DocLine> doc_lines(std::string_view text) {
  std::vector<DocLine> lines;
  auto size = static_cast<uint32_t>(text.size());
  uint32_t start = 0;
  while (start < size) {
    size_t newline = text.find('\n', start);
    if (newline == std::string_view::npos) {
      lines.push_back({start, size, size});
      break;
    }
    auto content_end = static_cast<uint32_t>(newline);
    // For a "\n" at offset 0 the first test stops content_end - 1 from wrapping; "a\r\n" gives {0,
    // 1, 3}.
    if (content_end > start && text[content_end - 1] == '\r') --content_end;
    lines.push_back({start, content_end, static_cast<uint32_t>(newline + 1)});
    start = static_cast<uint32_t>(newline + 1);
  }
  return lines;
}

}  // namespace quelm::syntax::markup
