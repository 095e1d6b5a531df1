// Turns events into the lossless tree in one pass, with the DOC nodes: a
// plain string literal directly in a block (or at the top level) followed by
// a node, with only whitespace, comments and at most one line break between
// them, becomes DOC[string, trivia, node]. The DOC opens when the node's Start
// is met, over the children added since the string began.

#include "common/invariant.hpp"
#include "parser/top_level.hpp"
#include "tree/builder.hpp"

namespace quelm::parser {
namespace {

using T = TokenKind;
using K = SyntaxKind;

bool opens_block(K kind) { return kind == K::TOPLEVEL_SEMICOLON || kind == K::BLOCK; }

// One open node of the walk over the events.
struct OpenNode {
  bool block;       // its children lie directly in a block
  bool documented;  // a DOC opened just before it closes after it
  bool candidate;   // a plain string literal that may document what follows
  tree::GreenBuilder::Checkpoint before;  // the parent's children before it
};

class TreeBuilder {
 public:
  TreeBuilder(const EventList& events, const std::vector<LexToken>& tokens, std::string_view text)
      : events_(events), tokens_(tokens), text_(text) {}

  SyntaxNode run() {
    builder_.start_node(raw_kind(K::ROOT));
    for (uint32_t i = 0; i < events_.size(); ++i) {
      const Event& event = events_[i];
      switch (event.tag) {
        case Event::Start: start(i, event.kind); break;
        case Event::Token: token(event.token); break;
        case Event::Finish: finish(i); break;
      }
    }
    builder_.finish_node();
    return tree::Node::new_root(builder_.finish());
  }

 private:
  // ROOT counts as a block.
  bool in_block() const { return open_.empty() || open_.back().block; }

  void start(uint32_t i, K kind) {
    bool documented = doc_target_ == i;
    if (documented) builder_.start_node_at(doc_checkpoint_, raw_kind(K::DOC));
    bool candidate = !documented && kind == K::STRING_LITERAL && in_block() && !prefixed(i);
    open_.push_back({opens_block(kind), documented, candidate, builder_.checkpoint()});
    builder_.start_node(raw_kind(kind));
  }

  void token(uint32_t index) {
    require(index < tokens_.size(), "token event outside the token list");
    const LexToken& token = tokens_[index];
    builder_.token(raw_kind(token_kind_to_syntax_kind(token.kind)), token.text(text_));
  }

  void finish(uint32_t i) {
    require(!open_.empty(), "finish event without an open node");
    OpenNode node = open_.back();
    open_.pop_back();
    builder_.finish_node();
    if (node.documented) builder_.finish_node();
    if (node.candidate) find_documented(i, node.before);
  }

  bool prefixed(uint32_t start) const {
    return start + 1 < events_.size() && events_[start + 1].tag == Event::Token &&
           tokens_[events_[start + 1].token].kind == T::STRING_PREFIX;
  }

  // After a plain string literal that closed at event `finish`: whitespace,
  // comments and at most one line break, then the Start of a node that is not
  // an ERROR make that node documented.
  void find_documented(uint32_t finish, tree::GreenBuilder::Checkpoint string_start) {
    bool newline_seen = false;
    for (uint32_t d = finish + 1; d < events_.size(); ++d) {
      const Event& event = events_[d];
      if (event.tag == Event::Token) {
        T kind = tokens_[event.token].kind;
        if (kind == T::WHITESPACE || kind == T::COMMENT || kind == T::BLOCK_COMMENT) continue;
        if (kind == T::NEWLINE && !newline_seen) {
          newline_seen = true;
          continue;
        }
        return;
      }
      if (event.tag == Event::Finish || event.kind == K::ERROR) return;
      doc_target_ = d;
      doc_checkpoint_ = string_start;
      return;
    }
  }

  const EventList& events_;
  const std::vector<LexToken>& tokens_;
  std::string_view text_;
  tree::GreenBuilder builder_;
  std::vector<OpenNode> open_;
  uint32_t doc_target_ = UINT32_MAX;  // the Start event of the next documented node
  tree::GreenBuilder::Checkpoint doc_checkpoint_{0};
};

}  // namespace

SyntaxNode build_tree(const EventList& events, const std::vector<LexToken>& tokens, std::string_view text) {
  return TreeBuilder(events, tokens, text).run();
}

}  // namespace quelm::parser
