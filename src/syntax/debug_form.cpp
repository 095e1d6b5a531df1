/*
 * Renders syntax and markup tree elements as text, either one element or a whole tree. Both forms
 * share the same range and token formatters. The dump is a single loop over the green tree that
 * fills a piece buffer, which passes its text to the caller's sink; the dumps that return a string
 * run the same stream with a sink that appends. A false from the sink ends the walk and becomes
 * the result. The two languages differ only in the function that turns a raw kind into a name.
 */
#include "syntax/debug_form.hpp"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "common/escape.hpp"
#include "common/utf8.hpp"

namespace quelm::syntax {
namespace {

constexpr size_t LONGEST_SHOWN = 24;
// The limits are three bytes apart, so even a four-byte UTF-8 character has a boundary somewhere
// from 21 to 24.
constexpr size_t CUT_FROM = 21;

// The kind names of one language: the Julia tree's or the markup tree's.
using KindName = std::string_view (*)(tree::RawKind raw);

std::string_view julia_kind_name(tree::RawKind raw) { return kind_name(syntax_kind_from_raw(raw)); }
std::string_view markup_kind_name(tree::RawKind raw) { return doc_kind_name(doc_kind_from_raw(raw)); }

void append_range(std::string& out, std::string_view kind, TextRange range) {
  fmt::format_to(std::back_inserter(out), "{}@{}..{}", kind, range.start, range.end);
}

void append_range(std::string& out, SyntaxKind kind, TextRange range) { append_range(out, kind_name(kind), range); }

void append_quoted_token_text(std::string& out, std::string_view text) {
  out += '"';
  if (text.size() > LONGEST_SHOWN) {
    // With 25 ASCII bytes the cut stays at 21; when a four-byte character fills bytes 20 to 23 it
    // moves on to 24, which keeps the character whole.
    size_t cut = CUT_FROM;
    while (cut < LONGEST_SHOWN && !utf8::is_char_boundary(text, cut)) ++cut;
    append_debug_escaped(out, text.substr(0, cut), InvalidByte::Escaped);
    out += " ...";
  } else {
    append_debug_escaped(out, text, InvalidByte::Escaped);
  }
  out += '"';
}

void append_token(std::string& out, std::string_view kind, TextRange range, std::string_view text) {
  append_range(out, kind, range);
  out += ' ';
  append_quoted_token_text(out, text);
}

// Gathers the dump's lines and hands them on whenever a piece is full, an
// indentation deeper than a piece included.
class PieceBuffer {
 public:
  // The walk starts each indentation with less than one piece held, and indent adds at most one
  // more before it checks, so its steps fit the reserved space.
  explicit PieceBuffer(const TextSink& sink) : sink_(sink) { piece_.reserve(2 * DUMP_PIECE_SIZE); }

  std::string& text() { return piece_; }
  // Works in steps of at most one piece: from an empty buffer, a width of 70,000 hands on two
  // pieces of 32,768 spaces and keeps 4,464.
  bool indent(size_t width) {
    while (width > 0) {
      size_t now = std::min(width, DUMP_PIECE_SIZE);
      piece_.append(now, ' ');
      width -= now;
      if (!hand_on_if_full()) return false;
    }
    return true;
  }
  bool hand_on_if_full() { return piece_.size() < DUMP_PIECE_SIZE || hand_on(); }
  // An empty piece counts as taken without a call to the sink. The text is dropped even when the
  // sink refuses it, so callers must stop on false.
  bool hand_on() {
    bool taken = piece_.empty() || sink_(piece_);
    piece_.clear();
    return taken;
  }

 private:
  // Held by reference, so the sink must outlive the buffer.
  const TextSink& sink_;
  std::string piece_;
};

// A green node being walked: where it starts and which child comes next.
struct OpenGreen {
  const tree::GreenNode* node;
  uint32_t start;
  uint32_t next;
};

}  // namespace

std::string quote_token_text(std::string_view text) {
  std::string out;
  append_quoted_token_text(out, text);
  return out;
}

std::string debug_form(const SyntaxNode& node) {
  std::string out;
  append_range(out, node.kind(), node.range());
  return out;
}

std::string debug_form(const SyntaxToken& token) {
  std::string out;
  append_token(out, kind_name(token.kind()), token.range(), token.text());
  return out;
}

std::string debug_form(const SyntaxElement& element) {
  return element.is_node() ? debug_form(element.as_node()) : debug_form(element.as_token());
}

std::string debug_form(const SyntaxNodePtr& pointer) {
  std::string out;
  append_range(out, pointer.kind, pointer.range);
  return out;
}

namespace {

bool stream_dump(const tree::Node& node, KindName name, const TextSink& sink) {
  // The walk reads the green tree directly: red handles would cost an
  // allocation per node.
  PieceBuffer out(sink);
  // The stack holds the path from the starting node to the current one, so a deep tree costs heap
  // memory instead of call stack.
  std::vector<OpenGreen> open;
  append_range(out.text(), name(node.raw_kind()), node.range());
  out.text() += '\n';
  open.push_back({&node.green(), node.offset(), 0});
  while (!open.empty()) {
    // Valid only until the push_back below, which may move the stack's elements.
    OpenGreen& top = open.back();
    if (top.next == top.node->child_count()) {
      open.pop_back();
      continue;
    }
    // Advanced before the descent, so that the parent resumes at the following sibling once the
    // child is popped.
    uint32_t index = top.next++;
    tree::GreenElementRef child = top.node->child(index);
    // Green nodes know only offsets relative to their parent, so the absolute start is summed on
    // the way down.
    uint32_t start = top.start + top.node->child_offset(index);
    TextRange range{start, start + child->text_len};
    if (!out.indent(2 * open.size())) return false;
    std::string_view kind = name(child->kind);
    if (const tree::GreenToken* token = child->as_token()) {
      append_token(out.text(), kind, range, token->text());
    } else {
      append_range(out.text(), kind, range);
      open.push_back({child->as_node(), start, 0});
    }
    out.text() += '\n';
    if (!out.hand_on_if_full()) return false;
  }
  // Hands on the last piece, which is usually not full.
  return out.hand_on();
}

// The pieces that `stream(sink)` hands on, joined.
template <class Stream>
std::string joined(const Stream& stream) {
  std::string out;
  // This sink never refuses a piece, so the stream's result can be ignored.
  stream(TextSink([&out](std::string_view piece) {
    out += piece;
    return true;
  }));
  return out;
}

}  // namespace

bool stream_debug_dump(const SyntaxNode& node, const TextSink& sink) {
  return stream_dump(node, julia_kind_name, sink);
}

std::string debug_dump(const SyntaxNode& node) {
  return joined([&](const TextSink& sink) { return stream_debug_dump(node, sink); });
}

bool stream_debug_dump(const DocSyntaxNode& node, const TextSink& sink) {
  return stream_dump(node, markup_kind_name, sink);
}

std::string debug_dump(const DocSyntaxNode& node) {
  return joined([&](const TextSink& sink) { return stream_debug_dump(node, sink); });
}

bool stream_debug_dump(const DocParseResult& result, const TextSink& sink) {
  if (!stream_debug_dump(result.root, sink)) return false;
  std::string lines;
  for (auto [start, end] : result.unclosed_fences)
    fmt::format_to(std::back_inserter(lines), "unclosed-fence {}..{}\n", start, end);
  return lines.empty() || sink(lines);
}

std::string debug_dump(const DocParseResult& result) {
  return joined([&](const TextSink& sink) { return stream_debug_dump(result, sink); });
}

}  // namespace quelm::syntax
