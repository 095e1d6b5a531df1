#include "text/content_changes.hpp"

#include <algorithm>
#include <utility>

namespace quelm::text {
namespace {

bool too_large(uint64_t kept, uint64_t inserted) { return kept + inserted >= MAX_BUFFER_BYTES; }

// Applies one ranged change to `work` and records its byte edit.
Result<ByteEdit> apply_ranged(TextBuffer& work, ContentChange& change, size_t number, PositionEncoding encoding) {
  const ChangeRange& range = *change.range;
  LineIndex index = work.index();
  size_t start = position_to_offset(index, range.start_line, range.start_character, encoding);
  size_t end = position_to_offset(index, range.end_line, range.end_character, encoding);
  if (end < start)
    return failure("content change {} ends before it starts ({}:{} to {}:{})", number, range.start_line,
                   range.start_character, range.end_line, range.end_character);
  if (too_large(work.text().size() - (end - start), change.text.size()))
    return failure("content change {} would make the text 4 GiB or larger", number);
  apply_text_edit(work, start, end, change.text);
  return ByteEdit{start, end, std::move(change.text)};
}

}  // namespace

Result<std::optional<std::vector<ByteEdit>>> apply_content_changes(TextBuffer& buffer,
                                                                   std::vector<ContentChange> changes,
                                                                   PositionEncoding encoding) {
  auto whole = std::find_if(changes.rbegin(), changes.rend(), [](const ContentChange& c) { return !c.range; });
  size_t first = whole == changes.rend() ? 0 : static_cast<size_t>(changes.rend() - whole) - 1;
  // Several changes go to a copy, so that a refused one leaves the buffer as
  // it was; the copy shares the text and copies only the line starts. A
  // single change is refused before it touches anything.
  std::optional<TextBuffer> copy;
  if (changes.size() - first > 1) copy.emplace(buffer);
  TextBuffer& work = copy ? *copy : buffer;
  std::vector<ByteEdit> edits;
  for (size_t i = first; i < changes.size(); ++i) {
    ContentChange& change = changes[i];
    if (!change.range) {
      if (too_large(0, change.text.size()))
        return failure("content change {} would make the text 4 GiB or larger", i + 1);
      work.replace_text(std::move(change.text));
      continue;
    }
    Result<ByteEdit> edit = apply_ranged(work, change, i + 1, encoding);
    if (!edit) return std::unexpected(std::move(edit.error()));
    edits.push_back(std::move(*edit));
  }
  if (copy) buffer = std::move(*copy);
  if (whole != changes.rend()) return std::optional<std::vector<ByteEdit>>();
  return std::optional<std::vector<ByteEdit>>(std::move(edits));
}

}  // namespace quelm::text
