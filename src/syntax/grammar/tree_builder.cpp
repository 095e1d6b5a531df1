// Turns events into the lossless tree in one pass, with the DOC nodes: a
// plain string literal directly in a block (or at the top level) followed by
// a node, with only whitespace, comments and at most one line break between
// them, becomes DOC[string, trivia, node]. The DOC opens when the node's Start
// is met, over the children added since the string began. On the way it
// notes where the post-parse checks will have to look, and checks float
// literals itself.

#include <array>

#include "common/invariant.hpp"
#include "common/system.hpp"
#include "syntax/checks/validation.hpp"
#include "syntax/grammar/top_level.hpp"
#include "tree/builder.hpp"

namespace quelm::syntax::grammar {
namespace {

using T = TokenKind;
using K = SyntaxKind;

// One open node of the walk over the events.
struct OpenNode {
  uint32_t detail;  // its entry among the details, or NO_DETAIL
  bool block;       // its children lie directly in a block
  bool documented;  // a DOC opened just before it closes after it
};

// What the few nodes that docstrings or checks care about need kept while
// they are open.
struct NodeDetail {
  bool candidate;                         // a plain string literal that may document what follows
  bool literal;                           // a LITERAL whose float token has not shown yet
  bool overflows;                         // a LITERAL whose float is too large for its type
  tree::GreenBuilder::Checkpoint before;  // the parent's children before it
  uint32_t sites_before;                  // check sites before it
  uint32_t start;                         // where it starts
};

constexpr uint32_t NO_DETAIL = UINT32_MAX;

// What the start of a node of each kind asks for.
enum StartFlag : uint8_t {
  OPENS_BLOCK = 1,   // its children lie directly in a block
  STRING = 2,        // a string literal, which may be a docstring
  CHECKED = 4,       // a checked kind other than LITERAL: noted as a site
  LITERAL_NODE = 8,  // its float token, if any, is checked
};
constexpr std::array<uint8_t, SYNTAX_KIND_COUNT> START_FLAGS = [] {
  std::array<uint8_t, SYNTAX_KIND_COUNT> flags{};
  flags[static_cast<size_t>(K::TOPLEVEL_SEMICOLON)] |= OPENS_BLOCK;
  flags[static_cast<size_t>(K::BLOCK)] |= OPENS_BLOCK;
  flags[static_cast<size_t>(K::STRING_LITERAL)] |= STRING;
  flags[static_cast<size_t>(K::LITERAL)] |= LITERAL_NODE;
  for (size_t k = 0; k < SYNTAX_KIND_COUNT; ++k) {
    auto kind = static_cast<K>(k);
    if (kind != K::LITERAL && is_checked_node_kind(kind)) flags[k] |= CHECKED;
  }
  return flags;
}();

// Tokens the builder notes: the checked ones and floats.
constexpr std::array<bool, TOKEN_KIND_COUNT> NOTED_TOKEN_KINDS = [] {
  std::array<bool, TOKEN_KIND_COUNT> noted{};
  for (size_t k = 0; k < TOKEN_KIND_COUNT; ++k) {
    K kind = token_kind_to_syntax_kind(static_cast<T>(k));
    noted[k] = is_checked_token_kind(kind) || kind == K::FLOAT || kind == K::FLOAT32;
  }
  return noted;
}();

// A place in the root's events: a list (a part, or a chunk after the parts)
// and an index in it.
struct EventPlace {
  uint32_t list = UINT32_MAX;
  uint32_t index = 0;
  friend bool operator==(EventPlace, EventPlace) = default;
};

class TreeBuilder {
 public:
  TreeBuilder(RootEvents& events, std::vector<LexToken>&& tokens, std::string_view text, CheckNotes& notes)
      : parts_(events.parts),
        chunks_(events.chunks),
        tokens_(std::move(tokens)),
        token_count_(static_cast<uint32_t>(tokens_.size())),
        released_(reinterpret_cast<char*>(tokens_.data())),
        text_(text),
        notes_(notes) {
    // Real code has about one distinct token or small node per five tokens;
    // a large text's table still grows as it fills, staying small while it can.
    builder_.reserve(std::min<size_t>(tokens.size() / 5, 1 << 14));
  }

  SyntaxNode run() {
    builder_.start_node(raw_kind(K::ROOT));
    for (uint32_t part = 0; part < parts_.size(); ++part) build_part(part);
    builder_.finish_node();
    return tree::Node::new_root(builder_.finish());
  }

 private:
  // The events of a part, and of the chunks they stand for where they stand.
  void build_part(uint32_t part) {
    path_.assign(1, {part, 0});
    while (!path_.empty()) {
      const uint32_t list = path_.back().list;
      // Through a plain pointer: the builder's stores could otherwise alias the list.
      const Event* events = list_of(list).begin();
      const auto count = static_cast<uint32_t>(list_of(list).size());
      uint32_t i = path_.back().index;
      for (; i < count; ++i) {
        const Event& event = events[i];
        if (event.tag == Event::Chunk) [[unlikely]]
          break;
        switch (event.tag) {
          case Event::TokenNode:
            if (!built_in_one_step({list, i}, event.kind, event.token)) build_apart({list, i}, event.kind, event.token);
            break;
          case Event::Start: start({list, i}, event.kind); break;
          case Event::Token: token(event.token); break;
          case Event::Finish: finish({list, i}); break;
          case Event::Chunk: break;
        }
      }
      if (i < count) {
        path_.back().index = i + 1;
        path_.push_back({chunk_list(events[i].token), 0});
        continue;
      }
      // Only later events and tokens are looked at from here on: their memory
      // can serve the tree.
      release_tokens_before(list_of(list));
      list_of(list) = EventList();
      path_.pop_back();
    }
  }

  // Hands back the memory of the tokens before the last one of `events`,
  // every few megabytes: a large text's tokens take nearly three times its
  // size, and the tree grows as they are passed.
  void release_tokens_before(const EventList& events) {
    const Event* last = events.end();
    while (last != events.begin() && !last[-1].adds_token()) --last;
    if (last == events.begin()) return;
    auto* passed = reinterpret_cast<char*>(tokens_.data() + last[-1].token);
    if (passed - released_ >= RELEASE_STEP_BYTES) released_ = release_huge_pages(released_, passed - released_);
  }
  static constexpr ptrdiff_t RELEASE_STEP_BYTES = ptrdiff_t{8} << 20;

  uint32_t chunk_list(uint32_t chunk) const {
    require(chunk < chunks_.size(), "chunk event outside the chunk list");
    return static_cast<uint32_t>(parts_.size()) + chunk;
  }
  EventList& list_of(uint32_t list) { return list < parts_.size() ? parts_[list] : chunks_[list - parts_.size()]; }
  const EventList& list_of(uint32_t list) const {
    return list < parts_.size() ? parts_[list] : chunks_[list - parts_.size()];
  }

  // ROOT counts as a block.
  bool in_block() const { return open_.empty() || open_.back().block; }

  [[gnu::always_inline]] void start(EventPlace place, K kind) {
    bool documented = doc_target_ == place;
    if (documented) open_doc();
    uint8_t flags = START_FLAGS[static_cast<size_t>(kind)];
    uint32_t detail = NO_DETAIL;
    if (flags & (STRING | CHECKED | LITERAL_NODE)) [[unlikely]]
      detail = note_start(place, flags, documented);
    open_.push_back({detail, (flags & OPENS_BLOCK) != 0, documented});
    builder_.start_node(raw_kind(kind));
  }

  // The check site of a node of a checked kind, and the details of a string
  // literal that may document what follows and of a LITERAL; the entry among
  // the details, or NO_DETAIL.
  uint32_t note_start(EventPlace place, uint8_t flags, bool documented) {
    bool candidate = !documented && (flags & STRING) && in_block() && !prefixed(place);
    auto sites_before = static_cast<uint32_t>(notes_.sites.size());
    if (flags & CHECKED) notes_.sites.push_back({offset_, static_cast<uint32_t>(builder_.open_nodes()), false});
    bool literal = flags & LITERAL_NODE;
    if (!candidate && !literal) return NO_DETAIL;
    details_.push_back({candidate, literal, false, builder_.checkpoint(), sites_before, offset_});
    return static_cast<uint32_t>(details_.size() - 1);
  }

  // A node over one token that nothing else needs to see (no docstring, no
  // check site): built in one step. Most names, operators and numbers are
  // such nodes.
  bool built_in_one_step(EventPlace place, K kind, uint32_t token) {
    if (doc_target_ == place || (START_FLAGS[static_cast<size_t>(kind)] & (STRING | CHECKED))) return false;
    require(token < token_count_, "token event outside the token list");
    const LexToken& lexed = tokens_[token];
    if (NOTED_TOKEN_KINDS[static_cast<size_t>(lexed.kind)]) return false;
    K token_kind = token_kind_to_syntax_kind(lexed.kind);
    builder_.token_node(raw_kind(kind), raw_kind(token_kind), text_of(lexed), text_end());
    offset_ = lexed.end;
    return true;
  }

  // A node over one token that needs more than one step, as if its Start,
  // Token and Finish were apart.
  [[gnu::noinline]] void build_apart(EventPlace place, K kind, uint32_t token_index) {
    start(place, kind);
    token(token_index);
    finish(place);
  }

  // The DOC around the string that began at the checkpoint and the node that
  // starts now: what lies in the string is one level deeper than recorded.
  void open_doc() {
    builder_.start_node_at(doc_checkpoint_, raw_kind(K::DOC));
    for (size_t i = doc_sites_from_; i < notes_.sites.size(); ++i) ++notes_.sites[i].depth;
  }

  [[gnu::always_inline]] void token(uint32_t index) {
    require(index < token_count_, "token event outside the token list");
    const LexToken& token = tokens_[index];
    K kind = token_kind_to_syntax_kind(token.kind);
    if (NOTED_TOKEN_KINDS[static_cast<size_t>(token.kind)]) [[unlikely]]
      note_token(token, kind);
    builder_.token(raw_kind(kind), text_of(token), text_end());
    offset_ = token.end;
  }

  // The check site of a checked token, and the check of the first float
  // token of a LITERAL.
  void note_token(const LexToken& token, K kind) {
    if (is_checked_token(kind, text_of(token), token.end == text_.size()))
      notes_.sites.push_back({token.start, static_cast<uint32_t>(builder_.open_nodes()), true});
    if ((kind == K::FLOAT || kind == K::FLOAT32) && !open_.empty() && open_.back().detail != NO_DETAIL &&
        details_[open_.back().detail].literal) {
      NodeDetail& literal = details_[open_.back().detail];
      literal.literal = false;
      literal.overflows = float_literal_overflows(text_of(token), kind == K::FLOAT32);
    }
  }

  // Tokens lie inside the text: no bounds check needed.
  std::string_view text_of(const LexToken& token) const {
    return {text_.data() + token.start, token.end - token.start};
  }

  const char* text_end() const { return text_.data() + text_.size(); }

  [[gnu::always_inline]] void finish(EventPlace place) {
    require(!open_.empty(), "finish event without an open node");
    OpenNode node = open_.back();
    open_.pop_back();
    builder_.finish_node();
    if (node.documented) builder_.finish_node();
    if (node.detail != NO_DETAIL) [[unlikely]]
      finish_detail(place);
  }

  // What a closing string literal or LITERAL leaves to note.
  [[gnu::noinline]] void finish_detail(EventPlace place) {
    NodeDetail detail = details_.back();
    details_.pop_back();
    if (detail.overflows) notes_.float_overflows.push_back({detail.start, offset_});
    if (detail.candidate) find_documented(place, detail.before, detail.sites_before);
  }

  // A look ahead from `place`, which lies in the list being built: the path
  // that leads to it.
  std::vector<EventPlace>& ahead_from(EventPlace place) {
    ahead_ = path_;
    ahead_.back() = place;
    return ahead_;
  }
  // The event after the one `ahead` leads to, across parts and into and out
  // of chunks; false at the end.
  bool step(std::vector<EventPlace>& ahead) const {
    ++ahead.back().index;
    for (;;) {
      EventPlace& place = ahead.back();
      const EventList& list = list_of(place.list);
      if (place.index >= list.size()) {
        if (ahead.size() > 1) {
          ahead.pop_back();
        } else if (place.list + 1 < parts_.size()) {
          place = {place.list + 1, 0};
        } else {
          return false;
        }
        continue;
      }
      if (list[place.index].tag != Event::Chunk) return true;
      ++place.index;
      ahead.push_back({chunk_list(list[place.index - 1].token), 0});
    }
  }
  const Event& at(const std::vector<EventPlace>& ahead) const { return list_of(ahead.back().list)[ahead.back().index]; }

  bool prefixed(EventPlace start) {
    std::vector<EventPlace>& next = ahead_from(start);
    return step(next) && at(next).tag == Event::Token && tokens_[at(next).token].kind == T::STRING_PREFIX;
  }

  // After a plain string literal that closed at `finish`: whitespace,
  // comments and at most one line break, then the Start of a node that is not
  // an ERROR make that node documented.
  void find_documented(EventPlace finish, tree::GreenBuilder::Checkpoint string_start, uint32_t string_sites) {
    bool newline_seen = false;
    for (std::vector<EventPlace>& d = ahead_from(finish); step(d);) {
      const Event& event = at(d);
      if (event.tag == Event::Token) {
        T kind = tokens_[event.token].kind;
        if (is_trivia_in_line(kind)) continue;
        if (kind == T::NEWLINE && !newline_seen) {
          newline_seen = true;
          continue;
        }
        return;
      }
      if (event.tag == Event::Finish || event.kind == K::ERROR) return;
      doc_target_ = d.back();
      doc_checkpoint_ = string_start;
      doc_sites_from_ = string_sites;
      return;
    }
  }

  std::vector<EventList>& parts_;
  std::vector<EventList>& chunks_;
  std::vector<LexToken> tokens_;
  uint32_t token_count_;
  char* released_;  // the tokens' memory before it is handed back
  std::string_view text_;
  CheckNotes& notes_;
  uint32_t offset_ = 0;  // where the next token starts
  tree::GreenBuilder builder_;
  std::vector<OpenNode> open_;
  std::vector<NodeDetail> details_;  // of the open nodes that have them, innermost last
  std::vector<EventPlace> path_;     // the list being built, below the lists whose chunks led to it
  std::vector<EventPlace> ahead_;    // see ahead_from
  EventPlace doc_target_;            // the Start of the next documented node
  tree::GreenBuilder::Checkpoint doc_checkpoint_{0};
  uint32_t doc_sites_from_ = 0;  // the check sites inside that string
};

}  // namespace

SyntaxNode build_tree(RootEvents&& events, std::vector<LexToken>&& tokens, std::string_view text, CheckNotes& notes) {
  return TreeBuilder(events, std::move(tokens), text, notes).run();
}

}  // namespace quelm::syntax::grammar
