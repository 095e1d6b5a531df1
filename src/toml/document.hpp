#pragma once
// A parsed TOML 1.0 document: a tree of tables, arrays and scalar values in
// flat arrays, where every key and every value carries its byte range in the
// source (quotes and brackets included).
//
// Promises:
// - Value 0 is the root table. The entries of every table are sorted by key
//   in byte order and their keys are unique; the same table reads the same
//   whether the file wrote it as a section, an inline table or dotted keys.
// - The document borrows its source: strings without escapes and date-time
//   texts are views into it, so the source must outlive the document.
// - No value is nested deeper than MAX_NESTING_DEPTH, so a recursive walk
//   over a document is safe.
//
// Spans: a scalar, an array written `[...]` and an inline table `{...}` span
// their own text. A table opened by a header spans that header (`[a.b]`); a
// table made by a dotted key or named in a header path spans the key that
// first made it; an array of tables spans its first `[[...]]` header.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "toml/integer.hpp"
#include "toml/span.hpp"
#include "toml/string_arena.hpp"

namespace quelm::toml {

using ValueId = uint32_t;

enum class ValueKind : uint8_t {
  String,
  Integer,
  Float,
  Boolean,
  OffsetDateTime,
  LocalDateTime,
  LocalDate,
  LocalTime,
  Array,
  Table,
};

inline bool is_datetime(ValueKind kind) {
  return kind == ValueKind::OffsetDateTime || kind == ValueKind::LocalDateTime || kind == ValueKind::LocalDate ||
         kind == ValueKind::LocalTime;
}

// How a table was written. It decides what later headers and dotted keys may
// do to it, and tells tools such as the language server where its text is.
enum class TableForm : uint8_t {
  Root,
  Header,        // [a.b]
  Implicit,      // `a` of [a.b], never given a header of its own
  Dotted,        // `a` of a.b = 1
  Inline,        // {b = 1}
  ArrayElement,  // one [[a]]
};

enum class ArrayForm : uint8_t {
  Inline,  // [1, 2]
  Tables,  // [[a]]
};

struct Entry {
  std::string_view key;
  Span key_span;
  ValueId value;
};

// Nesting limit for arrays, inline tables and tables alike, counted from the
// root table; deeper input is a syntax error rather than a stack overflow
// in whoever walks the tree.
inline constexpr uint32_t MAX_NESTING_DEPTH = 256;

// The key under which a date-time is handed to configuration readers: they
// see a date-time as a table of this one key whose value is its text.
inline constexpr std::string_view DATETIME_MARKER_KEY = "$__quelm_datetime";

class Document {
 public:
  ValueId root() const { return 0; }
  std::string_view source() const { return source_; }
  uint32_t value_count() const { return static_cast<uint32_t>(nodes_.size()); }

  ValueKind kind(ValueId id) const { return nodes_[id].kind; }
  Span span(ValueId id) const { return nodes_[id].span; }

  // Scalars; each requires a value of its kind.
  std::string_view string(ValueId id) const;
  Integer integer(ValueId id) const;
  double floating(ValueId id) const;
  bool boolean(ValueId id) const;
  // A date-time's text as written in the source.
  std::string_view datetime_text(ValueId id) const;

  // Tables: entries in byte order of their keys.
  std::span<const Entry> entries(ValueId table) const;
  const Entry* find(ValueId table, std::string_view key) const;
  TableForm table_form(ValueId table) const;

  // Arrays: elements in source order.
  std::span<const ValueId> items(ValueId array) const;
  ArrayForm array_form(ValueId array) const;

 private:
  friend class DocumentBuilder;

  struct Node {
    Span span;
    ValueKind kind;
    // TableForm, ArrayForm, or for integers whether the value is negative.
    uint8_t form = 0;
    uint16_t depth = 0;
    // Containers: first entry or item, and their count. Strings: length.
    // Integers above 64 bits: index into wide_.
    uint32_t first = 0;
    uint32_t count = 0;
    union {
      uint64_t bits = 0;
      double number;
      const char* text;
      ValueId last_item;  // arrays while parsing
    };
  };
  static_assert(sizeof(Node) == 32);

  void require_kind(ValueId id, ValueKind kind) const;

  std::string_view source_;
  std::vector<Node> nodes_;
  std::vector<Entry> entries_;
  std::vector<ValueId> items_;
  std::vector<unsigned __int128> wide_;
  StringArena strings_;
};

}  // namespace quelm::toml
