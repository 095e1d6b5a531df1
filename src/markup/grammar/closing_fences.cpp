/*
 * Answers each opener with a binary search over one sorted list of closing runs, which the first
 * call builds.
 */
#include "markup/grammar/closing_fences.hpp"

#include <algorithm>

#include "markup/grammar/doc_parser.hpp"
#include "markup/grammar/recognisers.hpp"

namespace quelm::syntax::markup {

std::optional<uint32_t> ClosingFences::find(std::string_view text, const std::vector<DocLine>& lines, uint32_t opener,
                                            char byte, uint32_t length) {
  // The list is never rebuilt, so one object must serve a single text and its lines.
  if (!built_) build(text, lines);
  // Searching from `opener + 1` keeps a bare fence line from closing itself.
  auto found = std::lower_bound(closers_.begin(), closers_.end(), Closer{byte, length, opener + 1});
  // The search may land on the next byte or length, which means no closer is left.
  if (found == closers_.end() || found->byte != byte || found->length != length) return std::nullopt;
  return found->line;
}

void ClosingFences::build(std::string_view text, const std::vector<DocLine>& lines) {
  built_ = true;
  for (uint32_t index = 0; index < lines.size(); ++index)
    if (std::optional<FenceRun> run = fence_closer(text, lines[index]))
      closers_.push_back({run->byte, run->length(), index});
  std::sort(closers_.begin(), closers_.end());
}

}  // namespace quelm::syntax::markup
