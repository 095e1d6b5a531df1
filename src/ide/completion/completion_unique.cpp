// One item per name and kind in an answer: a name that two sources provide
// (two imports, a record kept twice) is offered once, and a type stands for
// its constructors, which share its name. One pass over an open-addressing
// table of item numbers: an answer holds a thousand names and more.

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "ide/completion/completion.hpp"

namespace quelm::ide {
namespace {

constexpr uint32_t EMPTY = UINT32_MAX;

// Kinds under which one name is one item: a function named as a type is
// that type's constructor.
CompletionKind kind_group(CompletionKind kind) {
  return kind == CompletionKind::Function ? CompletionKind::Class : kind;
}

bool same_entry(const CompletionItem& a, const CompletionItem& b) {
  return kind_group(a.kind) == kind_group(b.kind) && a.label == b.label;
}

// Labels are short: eight bytes at a time, mixed by a multiply, costs
// less than a general string hash per item.
uint64_t entry_hash(const CompletionItem& item) {
  constexpr uint64_t MULTIPLIER = 0x9E3779B97F4A7C15u;
  std::string_view label = item.label;
  uint64_t hash = (label.size() << 8) | static_cast<uint64_t>(kind_group(item.kind));
  for (size_t at = 0; at < label.size(); at += 8) {
    uint64_t chunk = 0;
    std::memcpy(&chunk, label.data() + at, std::min<size_t>(8, label.size() - at));
    hash = std::rotl((hash ^ chunk) * MULTIPLIER, 29);
  }
  return hash * MULTIPLIER >> 32;
}

}  // namespace

void drop_repeated_items(std::vector<CompletionItem>& items) {
  if (items.size() < 2) return;
  size_t mask = std::bit_ceil(items.size() * 2) - 1;
  std::vector<uint32_t> slots(mask + 1, EMPTY);
  std::vector<bool> dropped(items.size(), false);
  bool any = false;
  for (uint32_t i = 0; i < items.size(); ++i) {
    for (size_t slot = static_cast<size_t>(entry_hash(items[i])) & mask;; slot = (slot + 1) & mask) {
      uint32_t& held = slots[slot];
      if (held == EMPTY) {
        held = i;
        break;
      }
      if (!same_entry(items[held], items[i])) continue;
      any = true;
      // The type wins over a constructor met before it; else the first stays.
      if (items[held].kind == CompletionKind::Function && items[i].kind == CompletionKind::Class) {
        dropped[held] = true;
        held = i;
      } else {
        dropped[i] = true;
      }
      break;
    }
  }
  if (!any) return;
  size_t out = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (dropped[i]) continue;
    if (out != i) items[out] = std::move(items[i]);
    ++out;
  }
  items.resize(out);
}

}  // namespace quelm::ide
