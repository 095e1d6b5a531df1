/*
 * Grows a document in creation order and lays it out for reading at the end. Nodes go straight
 * into the document, while entries and items wait in two pending lists, each with its owner, since
 * several containers can grow in turn. The index finds a pending entry by table and key, and the
 * form stored in a table or array decides whether a later key or header may reuse it. `finish`
 * then groups the pending lists by owner, sorts the tables and moves the document out, so it must
 * be the last call.
 */
#include "toml/document_builder.hpp"

#include <algorithm>

namespace quelm::toml {

namespace {

constexpr uint8_t form_byte(TableForm form) { return static_cast<uint8_t>(form); }
constexpr uint8_t form_byte(ArrayForm form) { return static_cast<uint8_t>(form); }

}  // namespace

DocumentBuilder::DocumentBuilder(std::string_view source) {
  doc_.source_ = source;
  // Typical files hold a value every 30 to 40 bytes; reserving for that spares
  // the copies of growing, and costs little for files of long strings.
  size_t expected_values = source.size() / 32 + 8;
  doc_.nodes_.reserve(expected_values);
  entries_.reserve(expected_values);
  index_.reserve(expected_values);
  // The root must be the first node pushed, since its id is fixed at 0. Its depth stays 0, and
  // depths below are counted from it.
  Document::Node root{};
  root.kind = ValueKind::Table;
  root.form = form_byte(TableForm::Root);
  root.span = {0, static_cast<uint32_t>(source.size())};
  doc_.nodes_.push_back(root);
}

// Creates a node that no container refers to yet; `insert_node` or `append_node` links it. Adding
// to `nodes_` may move the nodes, so a `Node&` taken before this call must not be used after it.
Step<ValueId> DocumentBuilder::new_node(ValueId parent, ValueKind kind, uint8_t form, Span span) {
  uint32_t depth = doc_.nodes_[parent].depth + 1u;
  // Depth 256 is still accepted and 257 is refused, before anything is added. The limit also keeps
  // the depth within its 16-bit field.
  if (depth > MAX_NESTING_DEPTH) return {0, Conflict::TooDeep};
  Document::Node created{};
  created.span = span;
  created.kind = kind;
  created.form = form;
  created.depth = static_cast<uint16_t>(depth);
  doc_.nodes_.push_back(created);
  return {static_cast<ValueId>(doc_.nodes_.size() - 1)};
}

std::optional<uint32_t> DocumentBuilder::find_entry(ValueId table, std::string_view key) const {
  // The index works with positions in `entries_`; the two lambdas turn a position into its key and
  // its owning table, as the same key may occur in many tables.
  return index_.find(
      table, key, [this](uint32_t e) { return entries_[e].entry.key; },
      [this](uint32_t e) { return entries_[e].owner; });
}

// Does not look for an existing key: callers must have had a miss from `find_entry`, or the table
// would hold the key twice. A refused node returns before the entry, the index or the count
// changes.
Step<ValueId> DocumentBuilder::insert_node(ValueId table, KeyPart key, ValueKind kind, uint8_t form, Span span) {
  Step<ValueId> made = new_node(table, kind, form, span);
  if (made.conflict != Conflict::None) return made;
  auto entry = static_cast<uint32_t>(entries_.size());
  entries_.push_back({{key.text, key.span, made.value}, table});
  index_.insert(table, key.text, entry);
  // `finish` sizes each table's range by this count, so it must rise once for every pending entry.
  ++node(table).count;
  return made;
}

Step<ValueId> DocumentBuilder::append_node(ValueId array, ValueKind kind, uint8_t form, Span span) {
  Step<ValueId> made = new_node(array, kind, form, span);
  if (made.conflict != Conflict::None) return made;
  items_.push_back({made.value, array});
  ++node(array).count;
  // Lets `header_path_table` reach the newest element without searching the pending items, which
  // are not grouped by array yet.
  node(array).last_item = made.value;
  return made;
}

Step<ValueId> DocumentBuilder::insert(ValueId table, KeyPart key, ValueKind kind, Span span) {
  if (find_entry(table, key.text)) return {0, Conflict::DuplicateKey};
  // A table made as a plain value is an inline one and closed to later extension. The 0 for other
  // kinds equals `ArrayForm::Inline` when the value is an array.
  uint8_t form = kind == ValueKind::Table ? form_byte(TableForm::Inline) : 0;
  return insert_node(table, key, kind, form, span);
}

Step<ValueId> DocumentBuilder::append(ValueId array, ValueKind kind, Span span) {
  uint8_t form = kind == ValueKind::Table ? form_byte(TableForm::Inline) : 0;
  return append_node(array, kind, form, span);
}

// With a.b = 1 and then a.c = 2, the first key makes `a` as Dotted and the second gets the same
// table back.
Step<ValueId> DocumentBuilder::dotted_table(ValueId table, KeyPart key) {
  std::optional<uint32_t> found = find_entry(table, key.text);
  if (!found) return insert_node(table, key, ValueKind::Table, form_byte(TableForm::Dotted), key.span);
  ValueId existing = entries_[*found].entry.value;
  if (kind(existing) != ValueKind::Table) return {0, Conflict::NotATable};
  switch (form_of(existing)) {
    case TableForm::Dotted: return {existing};
    case TableForm::Implicit:
      // Only named in header paths so far: the dotted keys now define it, and
      // a later header may no longer.
      node(existing).form = form_byte(TableForm::Dotted);
      return {existing};
    case TableForm::Inline: return {0, Conflict::InlineTableClosed};
    // Only Header tables arrive here: the root has no entry, and elements of `[[a]]` are found as
    // their array, which the kind test above refuses.
    default: return {0, Conflict::HeaderTableClosed};
  }
}

Step<ValueId> DocumentBuilder::header_path_table(ValueId table, KeyPart key) {
  std::optional<uint32_t> found = find_entry(table, key.text);
  if (!found) return insert_node(table, key, ValueKind::Table, form_byte(TableForm::Implicit), key.span);
  ValueId existing = entries_[*found].entry.value;
  if (kind(existing) == ValueKind::Array) {
    if (static_cast<ArrayForm>(node(existing).form) != ArrayForm::Tables) return {0, Conflict::NotATable};
    // After two `[[a]]` headers, `[a.b]` puts `b` into the second element. Arrays written `[...]`
    // were refused just above, so the last item is a table.
    return {node(existing).last_item};
  }
  if (kind(existing) != ValueKind::Table) return {0, Conflict::NotATable};
  if (form_of(existing) == TableForm::Inline) return {0, Conflict::InlineTableClosed};
  // Dotted tables may be passed through as well: a header can add a subtable below them, though
  // `define_table` refuses to open them again.
  return {existing};
}

Step<ValueId> DocumentBuilder::define_table(ValueId parent, KeyPart key, Span header) {
  std::optional<uint32_t> found = find_entry(parent, key.text);
  if (!found) return insert_node(parent, key, ValueKind::Table, form_byte(TableForm::Header), header);
  ValueId existing = entries_[*found].entry.value;
  if (kind(existing) == ValueKind::Array)
    return {0, static_cast<ArrayForm>(node(existing).form) == ArrayForm::Tables ? Conflict::ArrayOfTablesNotTable
                                                                                : Conflict::DuplicateKey};
  if (kind(existing) != ValueKind::Table) return {0, Conflict::DuplicateKey};
  switch (form_of(existing)) {
    case TableForm::Implicit:
      // After `[a.b]`, a later `[a]` claims the table that the path made. The id stays, so `b`
      // remains inside, and the span moves from the key to the new header.
      node(existing).form = form_byte(TableForm::Header);
      node(existing).span = header;
      return {existing};
    case TableForm::Dotted: return {0, Conflict::TableMadeByDottedKeys};
    case TableForm::Inline: return {0, Conflict::InlineTableClosed};
    default: return {0, Conflict::TableDefinedTwice};
  }
}

// The first `[[a]]` makes two nodes, the array and its first element, which take two levels of
// nesting. Later ones add only an element, so the array keeps the span of the first header.
Step<ValueId> DocumentBuilder::append_array_table(ValueId parent, KeyPart key, Span header) {
  std::optional<uint32_t> found = find_entry(parent, key.text);
  ValueId array;
  if (!found) {
    Step<ValueId> made = insert_node(parent, key, ValueKind::Array, form_byte(ArrayForm::Tables), header);
    if (made.conflict != Conflict::None) return made;
    array = made.value;
  } else {
    array = entries_[*found].entry.value;
    if (kind(array) == ValueKind::Table) return {0, Conflict::NotAnArrayOfTables};
    if (kind(array) != ValueKind::Array) return {0, Conflict::DuplicateKey};
    if (static_cast<ArrayForm>(node(array).form) != ArrayForm::Tables) return {0, Conflict::StaticArrayClosed};
  }
  return append_node(array, ValueKind::Table, form_byte(TableForm::ArrayElement), header);
}

void DocumentBuilder::set_string(ValueId id, std::string_view text) {
  // Only the pointer and length are kept, so `text` must be a view of the source or a result of
  // `store`, not a temporary.
  node(id).text = text.data();
  node(id).count = static_cast<uint32_t>(text.size());
}

void DocumentBuilder::set_integer(ValueId id, const Integer& value) {
  Document::Node& n = node(id);
  n.form = value.negative ? 1 : 0;
  if (value.magnitude > static_cast<unsigned __int128>(UINT64_MAX)) {
    // The index is taken before the push, so it names the slot about to be filled. A magnitude of
    // 2^64 is the first to go this way; UINT64_MAX still fits in `bits`.
    n.first = static_cast<uint32_t>(doc_.wide_.size());
    n.count = 1;
    doc_.wide_.push_back(value.magnitude);
  } else {
    n.bits = static_cast<uint64_t>(value.magnitude);
  }
}

void DocumentBuilder::set_float(ValueId id, double value) { node(id).number = value; }

void DocumentBuilder::set_boolean(ValueId id, bool value) { node(id).bits = value ? 1 : 0; }

void DocumentBuilder::set_span_end(ValueId id, uint32_t end) { node(id).span.end = end; }

Document DocumentBuilder::finish() {
  // Lay the entries of each table, and the items of each array, out
  // contiguously in node order, keeping creation order within a container.
  uint32_t next_entry = 0;
  // Running totals give each container its range. If the root has 2 entries and the next table has
  // 1, their `first` values are 0 and 2, and `next_entry` ends at 3.
  uint32_t next_item = 0;
  for (Document::Node& n : doc_.nodes_) {
    if (n.kind == ValueKind::Table) {
      n.first = next_entry;
      next_entry += n.count;
    } else if (n.kind == ValueKind::Array) {
      n.first = next_item;
      next_item += n.count;
      // `bits` shares its storage with `last_item`, so this clears the value that was needed only
      // while building.
      n.bits = 0;
    }
  }
  doc_.entries_.resize(next_entry);
  // `first` serves as a write cursor here and ends one past the container's range. In the example
  // above, 0 and 2 become 2 and 3.
  for (const PendingEntry& pending : entries_) doc_.entries_[node(pending.owner).first++] = pending.entry;
  doc_.items_.resize(next_item);
  for (const PendingItem& pending : items_) doc_.items_[node(pending.owner).first++] = pending.value;
  for (Document::Node& n : doc_.nodes_) {
    // Takes the cursor back to the start of the range: 2 - 2 = 0 and 3 - 1 = 2. Other kinds are
    // left out because a wide integer uses `first` and `count` for its own index and flag.
    if (n.kind == ValueKind::Table || n.kind == ValueKind::Array) n.first -= n.count;
    if (n.kind == ValueKind::Table && n.count > 1) {
      Entry* begin = doc_.entries_.data() + n.first;
      // Sorting has to wait until the cursors are reset. Keys within a table are unique, so an
      // unstable sort still gives one fixed order. Items are not sorted and keep their source
      // order.
      std::sort(begin, begin + n.count, [](const Entry& a, const Entry& b) { return a.key < b.key; });
    }
  }
  entries_.clear();
  items_.clear();
  return std::move(doc_);
}

}  // namespace quelm::toml
