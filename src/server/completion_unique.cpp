// One item per name and kind in an answer: a name that two sources provide
// (two imports, a record kept twice) is offered once, and a type stands for
// its constructors, which share its name.

#include <algorithm>
#include <numeric>
#include <string_view>
#include <tuple>

#include "server/completion.hpp"

namespace quelm::server {
namespace {

// Kinds under which one name is one item: a function named as a type is
// that type's constructor.
uint8_t kind_group(CompletionKind kind) {
  return static_cast<uint8_t>(kind == CompletionKind::Function ? CompletionKind::Class : kind);
}

}  // namespace

void drop_repeated_items(std::vector<CompletionItem>& items) {
  if (items.size() < 2) return;
  std::vector<uint32_t> order(items.size());
  std::iota(order.begin(), order.end(), 0u);
  // Within one name and group: the type first, then the order given.
  auto key = [&](uint32_t i) {
    const CompletionItem& item = items[i];
    return std::tuple(std::string_view(item.label), kind_group(item.kind), item.kind != CompletionKind::Class, i);
  };
  std::ranges::sort(order, [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
  std::vector<uint8_t> keep(items.size(), 1);
  for (size_t k = 1; k < order.size(); ++k) {
    const CompletionItem& kept = items[order[k - 1]];
    const CompletionItem& item = items[order[k]];
    if (item.label == kept.label && kind_group(item.kind) == kind_group(kept.kind)) keep[order[k]] = 0;
  }
  size_t out = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!keep[i]) continue;
    if (out != i) items[out] = std::move(items[i]);
    ++out;
  }
  items.resize(out);
}

}  // namespace quelm::server
