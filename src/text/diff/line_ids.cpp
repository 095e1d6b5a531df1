#include "text/diff/line_ids.hpp"

#include <bit>
#include <functional>

namespace quelm::text::diff {

namespace {

// Open addressing with linear probing, at most half full. A slot keeps the
// hash's high half as a tag, so most probes of a different line cost no byte
// comparison.
class LineTable {
 public:
  explicit LineTable(std::span<const std::string_view> lines)
      : lines_(lines), slots_(std::bit_ceil(lines.size() * 2 + 16)), mask_(slots_.size() - 1) {
    first_line_.reserve(lines.size());
  }

  // The id of lines_[index], new when no earlier line has its text.
  uint32_t insert(uint32_t index) {
    std::string_view line = lines_[index];
    uint64_t hash = std::hash<std::string_view>{}(line);
    Slot& slot = probe(line, hash);
    if (slot.id_plus_one == 0) {
      first_line_.push_back(index);
      slot = Slot{tag_of(hash), distinct()};
    }
    return slot.id_plus_one - 1;
  }

  // The id of a line with this text, or `distinct()` when there is none.
  uint32_t find(std::string_view line) {
    Slot& slot = probe(line, std::hash<std::string_view>{}(line));
    return slot.id_plus_one == 0 ? distinct() : slot.id_plus_one - 1;
  }

  uint32_t distinct() const { return static_cast<uint32_t>(first_line_.size()); }

 private:
  struct Slot {
    uint32_t tag = 0;
    uint32_t id_plus_one = 0;  // 0 marks an empty slot
  };

  static uint32_t tag_of(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

  // The slot holding the line's text, else the empty slot where it would go.
  Slot& probe(std::string_view line, uint64_t hash) {
    uint32_t tag = tag_of(hash);
    for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.id_plus_one == 0) return slot;
      if (slot.tag == tag && lines_[first_line_[slot.id_plus_one - 1]] == line) return slot;
    }
  }

  std::span<const std::string_view> lines_;
  std::vector<Slot> slots_;
  size_t mask_;
  std::vector<uint32_t> first_line_;  // by id
};

}  // namespace

LineIds intern_lines(std::span<const std::string_view> old_lines, std::span<const std::string_view> new_lines) {
  bool old_is_shorter = old_lines.size() <= new_lines.size();
  std::span<const std::string_view> shorter = old_is_shorter ? old_lines : new_lines;
  std::span<const std::string_view> longer = old_is_shorter ? new_lines : old_lines;
  LineIds ids;
  std::vector<uint32_t>& shorter_ids = old_is_shorter ? ids.old_ids : ids.new_ids;
  std::vector<uint32_t>& longer_ids = old_is_shorter ? ids.new_ids : ids.old_ids;
  LineTable table(shorter);
  shorter_ids.resize(shorter.size());
  for (uint32_t i = 0; i < shorter.size(); ++i) shorter_ids[i] = table.insert(i);
  longer_ids.resize(longer.size());
  for (size_t i = 0; i < longer.size(); ++i) longer_ids[i] = table.find(longer[i]);
  // The last id is the one of the longer side's lines that the table lacks.
  ids.distinct = table.distinct() + 1;
  return ids;
}

}  // namespace quelm::text::diff
