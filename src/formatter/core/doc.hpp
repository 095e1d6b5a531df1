#pragma once
// The layout document: what a formatting rule builds and the printer lays
// out within the line width.
//
// A document is a tree of twelve kinds of entries (texts, line breaks,
// concatenations, indentation, groups and layout choices). Every entry of
// one formatting call lives in one `DocArena` and is named by a 32-bit `Doc`
// index, so building an entry allocates nothing of its own, sharing a
// sub-document between two alternatives costs nothing, and the whole
// document is released at once with the arena. Entries never change once
// built.
//
// Texts are views: a token's text is viewed in the tree (which must outlive
// the arena), fixed texts in static storage, and texts a rule computes are
// copied into the arena (`owned_text`). Each text's character counts are
// taken once, when it enters the arena, since the printer measures texts
// again and again.

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/returned_allocator.hpp"
#include "formatter/core/doc_list.hpp"

namespace quelm::format {

enum class DocTag : uint8_t {
  // A text, printed unchanged; it may hold line breaks.
  Text,
  // A trailing line comment: one space, then the text; aligned by the printer
  // with the trailing comments of neighbouring lines.
  SpacedText,
  // Children one after another.
  Concat,
  // A space when flat, a line break when broken.
  Line,
  // Nothing when flat, a line break when broken.
  SoftLine,
  // Always a line break and the current indentation.
  HardLine,
  // Always a line break without indentation (for blank lines).
  LiteralLine,
  // The child with line breaks one indentation level deeper.
  Indent,
  // The child flat when it fits the rest of the line, else broken.
  Group,
  // The break text when the enclosing layout is broken, else the flat text.
  IfBreak,
  // a, b, c when a flat and the first line of b broken fit; else d.
  FitsOr,
  // a when the probe, laid flat from the indentation, fits; else b.
  ProbeOr,
};

// An entry of a `DocArena`.
struct Doc {
  uint32_t id = 0;
  friend bool operator==(Doc, Doc) = default;
};

// A Text of one line, most of a document's entries, has no entry of its own:
// its id is the index of its text with this bit set.
inline constexpr uint32_t OWN_TEXT_BIT = uint32_t{1} << 31;

// A text of the arena with its width, which the printer needs again and
// again. Widths count Unicode scalar values.
struct DocText {
  const char* data = nullptr;
  uint32_t size = 0;
  uint32_t width = 0;

  std::string_view text() const { return {data, size}; }
};

// What the printer needs of a Text entry's line breaks; only texts that hold
// one have it (a few in a thousand: block strings and comments, source kept
// as written), so the many one-line texts stay small.
struct DocLines {
  uint32_t newline_count = 0;
  // Characters before the first "\n".
  uint32_t width_before_first_newline = 0;
  // Characters after the last "\n".
  uint32_t width_after_last_newline = 0;
  // Spaces (U+0020 only) that start the part after the last "\n".
  uint32_t spaces_after_last_newline = 0;
};

// One entry, 12 bytes: a document holds about one entry per three bytes of
// source. The meaning of `a` and `b` depends on the tag:
//   Text               a: index of the text, b: index + 1 of its lines, 0 for one line
//   SpacedText         a: index of the text
//   Concat             a: first index into the children, b: their count
//   Indent, Group      a: the child
//   IfBreak            a: the break text, b: the flat text (text indices)
//   FitsOr             a: first index into the children of its parts a, b, c, d
//   ProbeOr            a: first index into the children of its parts a, b and the probe
struct DocEntry {
  DocTag tag = DocTag::Text;
  uint32_t a = 0;
  uint32_t b = 0;
};

// The parts of a FitsOr or ProbeOr entry, in their order.
struct FitsOrParts {
  Doc a, b, c, d;
};
struct ProbeOrParts {
  Doc a, b, probe;
};

using DocList = InlineList<Doc, 16>;

class DocArena {
 public:
  // The entries without payload exist once in every arena, under fixed ids.
  static constexpr Doc LINE{0};
  static constexpr Doc SOFT_LINE{1};
  static constexpr Doc HARD_LINE{2};
  static constexpr Doc LITERAL_LINE{3};
  // Text("").
  static constexpr Doc EMPTY{4};
  // Text(" "), which every text of one space becomes: most of the spaces
  // between tokens.
  static constexpr Doc SPACE{5};

  DocArena();
  // Room for the document of a source of `bytes` bytes (real code makes
  // about 0.4 entries per byte, code dense in short tokens up to two), so
  // that building it copies nothing; the room stays address space until used.
  explicit DocArena(size_t source_bytes);
  DocArena(const DocArena&) = delete;
  DocArena& operator=(const DocArena&) = delete;

  // A text viewed where it lies: its storage must outlive the arena (token
  // texts of the formatted tree, string literals).
  Doc text(std::string_view view);
  // A text copied into the arena.
  Doc owned_text(std::string text);
  Doc spaced_text(std::string_view view);
  Doc concat(std::span<const Doc> children);
  Doc concat(std::initializer_list<Doc> children) { return concat(std::span<const Doc>(children)); }
  Doc indent(Doc child) { return add({DocTag::Indent, child.id}); }
  Doc group(Doc child) { return add({DocTag::Group, child.id}); }
  // Both texts are viewed where they lie, as `text` does.
  Doc if_break(std::string_view break_text, std::string_view flat_text);
  Doc fits_or(Doc a, Doc b, Doc c, Doc d) { return with_parts(DocTag::FitsOr, {a, b, c, d}); }
  Doc probe_or(Doc a, Doc b, Doc probe) { return with_parts(DocTag::ProbeOr, {a, b, probe}); }

  // A text of one line that stands for itself, without an entry.
  static bool is_own_text(Doc doc) { return (doc.id & OWN_TEXT_BIT) != 0; }
  DocEntry entry(Doc doc) const {
    return is_own_text(doc) ? DocEntry{DocTag::Text, doc.id & ~OWN_TEXT_BIT} : entries_[doc.id];
  }
  DocTag tag(Doc doc) const { return is_own_text(doc) ? DocTag::Text : entries_[doc.id].tag; }
  const DocText& text_at(uint32_t index) const { return texts_[index]; }
  // The text of a Text or SpacedText entry.
  const DocText& text_of(Doc doc) const { return texts_[entry(doc).a]; }
  // The line breaks of a Text entry: none for a text of one line.
  const DocLines* lines_of(const DocEntry& text) const { return text.b == 0 ? nullptr : &lines_[text.b - 1]; }
  // The children of a Concat entry.
  std::span<const Doc> children(const DocEntry& concat) const {
    return std::span<const Doc>(children_).subspan(concat.a, concat.b);
  }
  FitsOrParts fits_or_parts(const DocEntry& fits_or) const {
    const Doc* parts = children_.data() + fits_or.a;
    return {parts[0], parts[1], parts[2], parts[3]};
  }
  ProbeOrParts probe_or_parts(const DocEntry& probe_or) const {
    const Doc* parts = children_.data() + probe_or.a;
    return {parts[0], parts[1], parts[2]};
  }

  // The size of the document: its entries and texts.
  size_t entry_count() const { return entries_.size() + texts_.size(); }
  // Every id of an entry that is not an own text lies below this.
  size_t entry_id_limit() const { return entries_.size(); }
  // The size of the source the arena was made for (0 when not given).
  size_t source_bytes() const { return source_bytes_; }

 private:
  Doc add(DocEntry entry);
  uint32_t add_text(std::string_view view);
  // Fills `lines` when the text holds a line break.
  uint32_t add_text(std::string_view view, DocLines& lines);
  Doc with_parts(DocTag tag, std::initializer_list<Doc> parts);

  // Handed back to the system when the arena goes: a long-running process
  // would otherwise keep the arrays of the largest document it formatted.
  ReturnedVector<DocEntry> entries_;
  ReturnedVector<DocText> texts_;
  ReturnedVector<Doc> children_;
  std::vector<DocLines> lines_;
  size_t source_bytes_ = 0;
  // Texts the rules computed; a deque never moves what it holds.
  std::deque<std::string> owned_;
};

// Appends, for each text in order, a HardLine and the text.
void push_hard_lines(DocArena& arena, DocList& list, std::span<const std::string_view> texts);
// Moves every document of `more` to the end of `list`.
void append_docs(DocList& list, DocList& more);
void push_front_doc(DocList& list, Doc doc);

}  // namespace quelm::format
