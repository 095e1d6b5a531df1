/*
 * Typed read access to the flat arrays of a finished document. Each accessor here first checks
 * that the id exists and has the right kind, because the meaning of a node's `first`, `count`,
 * `form` and union depends on its kind. Views and pointers returned here refer to storage of the
 * document or its source and copy nothing.
 */
#include "toml/document.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "common/invariant.hpp"

namespace quelm::toml {

void Document::require_kind(ValueId id, ValueKind kind) const {
  // The bounds test must come first, as the kind is read from the node.
  if (id >= nodes_.size() || nodes_[id].kind != kind) [[unlikely]]
    invariant_failed(fmt::format("TOML value {} is not of the kind asked for", id));
}

std::string_view Document::string(ValueId id) const {
  require_kind(id, ValueKind::String);
  return {nodes_[id].text, nodes_[id].count};
}

Integer Document::integer(ValueId id) const {
  require_kind(id, ValueKind::Integer);
  const Node& node = nodes_[id];
  // For an integer, `count` is a flag: nonzero means that the magnitude needs more than 64 bits
  // and lies in `wide_` at `first`. The sign is kept apart in `form`.
  unsigned __int128 magnitude = node.count != 0 ? wide_[node.first] : node.bits;
  return {magnitude, node.form != 0};
}

double Document::floating(ValueId id) const {
  require_kind(id, ValueKind::Float);
  return nodes_[id].number;
}

bool Document::boolean(ValueId id) const {
  require_kind(id, ValueKind::Boolean);
  return nodes_[id].bits != 0;
}

std::string_view Document::datetime_text(ValueId id) const {
  if (id >= nodes_.size() || !is_datetime(nodes_[id].kind)) [[unlikely]]
    invariant_failed(fmt::format("TOML value {} is not a date-time", id));
  // The node stores no text of its own for a date-time, so its span has to cover exactly the
  // literal.
  Span span = nodes_[id].span;
  return source_.substr(span.start, span.length());
}

std::span<const Entry> Document::entries(ValueId table) const {
  require_kind(table, ValueKind::Table);
  return {entries_.data() + nodes_[table].first, nodes_[table].count};
}

const Entry* Document::find(ValueId table, std::string_view key) const {
  std::span<const Entry> all = entries(table);
  // The binary search relies on the byte order that `DocumentBuilder::finish` gives each table.
  // `lower_bound` yields the first key not less than `key`, so equality still has to be tested.
  auto found = std::lower_bound(all.begin(), all.end(), key,
                                [](const Entry& entry, std::string_view k) { return entry.key < k; });
  if (found == all.end() || found->key != key) return nullptr;
  return &*found;
}

TableForm Document::table_form(ValueId table) const {
  require_kind(table, ValueKind::Table);
  return static_cast<TableForm>(nodes_[table].form);
}

std::span<const ValueId> Document::items(ValueId array) const {
  require_kind(array, ValueKind::Array);
  return {items_.data() + nodes_[array].first, nodes_[array].count};
}

ArrayForm Document::array_form(ValueId array) const {
  require_kind(array, ValueKind::Array);
  return static_cast<ArrayForm>(nodes_[array].form);
}

}  // namespace quelm::toml
