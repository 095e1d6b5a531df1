// Turns events into the lossless tree, and marks the docstrings on the way.

#include "common/invariant.hpp"
#include "parser/top_level.hpp"
#include "tree/builder.hpp"

namespace quelm::parser {
namespace {

using T = TokenKind;
using K = SyntaxKind;

constexpr uint32_t ABSENT = UINT32_MAX;

// For each Start, the index of its Finish (ABSENT for other events).
std::vector<uint32_t> finish_table(const EventList& events) {
  std::vector<uint32_t> table(events.size(), ABSENT);
  std::vector<uint32_t> open;
  for (uint32_t i = 0; i < events.size(); ++i) {
    if (events[i].tag == Event::Start) {
      open.push_back(i);
    } else if (events[i].tag == Event::Finish && !open.empty()) {
      table[open.back()] = i;
      open.pop_back();
    }
  }
  return table;
}

bool opens_block(K kind) { return kind == K::TOPLEVEL_SEMICOLON || kind == K::BLOCK; }

}  // namespace

DocMarks mark_docstrings(const EventList& events, const std::vector<LexToken>& tokens) {
  std::vector<uint32_t> finish = finish_table(events);
  DocMarks marks;
  marks.starts.assign(events.size(), false);
  marks.ends.assign(events.size(), false);

  // Ranges still to search, each with whether it lies directly in a block;
  // an explicit stack, since nesting has no bound.
  struct Range {
    uint32_t cursor, end;
    bool inside_block;
  };
  std::vector<Range> pending{{0, static_cast<uint32_t>(events.size()), true}};
  auto close_of = [&](uint32_t start, uint32_t end) {
    uint32_t f = finish[start];
    return f == ABSENT || f > end ? end : f;
  };
  while (!pending.empty()) {
    Range range = pending.back();
    pending.pop_back();
    for (uint32_t s = range.cursor; s < range.end;) {
      if (events[s].tag != Event::Start) {
        ++s;
        continue;
      }
      uint32_t f = close_of(s, range.end);
      pending.push_back({s + 1, f, opens_block(events[s].kind)});
      uint32_t next = f + 1;
      bool prefixed = s + 1 < events.size() && events[s + 1].tag == Event::Token &&
                      tokens[events[s + 1].token].kind == T::STRING_PREFIX;
      if (range.inside_block && events[s].kind == K::STRING_LITERAL && !prefixed) {
        bool newline_seen = false;
        for (uint32_t d = f + 1; d < range.end; ++d) {
          const Event& event = events[d];
          if (event.tag == Event::Token) {
            T kind = tokens[event.token].kind;
            if (kind == T::WHITESPACE || kind == T::COMMENT || kind == T::BLOCK_COMMENT) continue;
            if (kind == T::NEWLINE && !newline_seen) {
              newline_seen = true;
              continue;
            }
            break;
          }
          if (event.tag == Event::Finish || event.kind == K::ERROR) break;
          uint32_t documented_end = close_of(d, range.end);
          pending.push_back({d + 1, documented_end, opens_block(event.kind)});
          marks.starts[s] = true;
          if (documented_end < events.size()) marks.ends[documented_end] = true;
          ++marks.count;
          next = documented_end + 1;
          break;
        }
      }
      s = next;
    }
  }
  return marks;
}

SyntaxNode build_tree(const EventList& events, const DocMarks& marks, const std::vector<LexToken>& tokens,
                      std::string_view text) {
  tree::GreenBuilder builder;
  builder.start_node(raw_kind(K::ROOT));
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& event = events[i];
    if (marks.count && marks.starts[i]) builder.start_node(raw_kind(K::DOC));
    switch (event.tag) {
      case Event::Start: builder.start_node(raw_kind(event.kind)); break;
      case Event::Token: {
        require(event.token < tokens.size(), "token event outside the token list");
        const LexToken& token = tokens[event.token];
        builder.token(raw_kind(token_kind_to_syntax_kind(token.kind)), token.text(text));
        break;
      }
      case Event::Finish: builder.finish_node(); break;
    }
    if (marks.count && marks.ends[i]) builder.finish_node();
  }
  builder.finish_node();
  return tree::Node::new_root(builder.finish());
}

}  // namespace quelm::parser
