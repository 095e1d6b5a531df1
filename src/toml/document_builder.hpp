#pragma once
// Builds a Document while the parser reads: creates values under keys and in
// arrays, and applies the table rules of TOML (what a header, a dotted key or
// an array-of-tables header may do to what is already there). The parser
// turns a refusal into its message; `finish` sorts every table by key.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "toml/document.hpp"
#include "toml/key_index.hpp"

namespace quelm::toml {

// One part of a (dotted) key: its decoded text and its source range.
struct KeyPart {
  std::string_view text;
  Span span;
};

// Why the builder refused a step.
enum class Conflict : uint8_t {
  None,
  DuplicateKey,           // the key already holds a value
  TableDefinedTwice,      // a second [a] header
  TableMadeByDottedKeys,  // [a] after a.b = 1
  NotATable,              // a header or dotted key goes through a non-table
  InlineTableClosed,      // an inline table cannot be extended
  HeaderTableClosed,      // dotted keys cannot extend a table that has a header
  ArrayOfTablesNotTable,  // [a] after [[a]]
  NotAnArrayOfTables,     // [[a]] after [a] or a = 1
  StaticArrayClosed,      // [[a]] after a = []
  TooDeep,                // nesting beyond MAX_NESTING_DEPTH
};

template <class T>
struct Step {
  T value{};
  Conflict conflict = Conflict::None;
};

class DocumentBuilder {
 public:
  explicit DocumentBuilder(std::string_view source);

  ValueId root() const { return 0; }

  // A new value under `key` of `table`; refused when the key exists.
  Step<ValueId> insert(ValueId table, KeyPart key, ValueKind kind, Span span);
  // A new element at the end of an inline array.
  Step<ValueId> append(ValueId array, ValueKind kind, Span span);

  // The table that the dotted-key part `key` names within `table`, made when
  // absent.
  Step<ValueId> dotted_table(ValueId table, KeyPart key);
  // The table that a non-final part of a header names within `table`, made
  // when absent; an array of tables leads into its last element.
  Step<ValueId> header_path_table(ValueId table, KeyPart key);
  // The table that the header `[... key]` defines.
  Step<ValueId> define_table(ValueId parent, KeyPart key, Span header);
  // The new element table of the header `[[... key]]`.
  Step<ValueId> append_array_table(ValueId parent, KeyPart key, Span header);

  void set_string(ValueId id, std::string_view text);
  void set_integer(ValueId id, const Integer& value);
  void set_float(ValueId id, double value);
  void set_boolean(ValueId id, bool value);
  void set_span_end(ValueId id, uint32_t end);
  ValueKind kind(ValueId id) const { return doc_.nodes_[id].kind; }

  // Copies a decoded text into the document.
  std::string_view store(std::string_view text) { return doc_.strings_.store(text); }

  Document finish();

 private:
  struct PendingEntry {
    Entry entry;
    ValueId owner;
  };
  struct PendingItem {
    ValueId value;
    ValueId owner;
  };

  Document::Node& node(ValueId id) { return doc_.nodes_[id]; }
  Step<ValueId> new_node(ValueId parent, ValueKind kind, uint8_t form, Span span);
  Step<ValueId> insert_node(ValueId table, KeyPart key, ValueKind kind, uint8_t form, Span span);
  Step<ValueId> append_node(ValueId array, ValueKind kind, uint8_t form, Span span);
  std::optional<uint32_t> find_entry(ValueId table, std::string_view key) const;
  TableForm form_of(ValueId id) const { return static_cast<TableForm>(doc_.nodes_[id].form); }

  Document doc_;
  std::vector<PendingEntry> entries_;
  std::vector<PendingItem> items_;
  KeyIndex index_;
};

}  // namespace quelm::toml
