// Builds, walks and drops a syntax tree of about one million tokens shaped
// like real code (functions with bodies of assignments and calls), and prints
// tokens per second for each phase and the tree's bytes per token and per
// source byte.
//
//   build/bench_tree [TOKENS]

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/system.hpp"
#include "syntax/syntax_tree.hpp"
#include "tree/builder.hpp"

using namespace quelm;
using namespace quelm::syntax;
using K = SyntaxKind;

namespace {

// One recorded builder call. Recording the script first keeps random choices and string building
// out of the timed phase. Text is kept as an offset and length because the source reallocates as
// it grows, which would leave views into it dangling.
struct Event {
  enum Tag : uint8_t { Start, Token, Finish } tag;
  K kind;
  uint32_t text_start = 0, text_len = 0;  // into the source
};

struct Script {
  std::string source;
  std::vector<Event> events;
  size_t tokens = 0;

  void start(K kind) { events.push_back({Event::Start, kind}); }
  // The kind only fills the field; the replay ignores it for Finish.
  void finish() { events.push_back({Event::Finish, K::ROOT}); }
  void token(K kind, std::string_view text) {
    // The offset is the source's size before the append, so the event must be pushed first.
    events.push_back({Event::Token, kind, static_cast<uint32_t>(source.size()), static_cast<uint32_t>(text.size())});
    source += text;
    ++tokens;
  }
};

// A function of a few statements: `function name(a, b)\n    x = f(a, 1)\n ... end\n`.
void add_function(Script& s, std::mt19937& rng, const std::vector<std::string>& names) {
  auto name = [&] { return names[rng() % names.size()]; };
  auto ident = [&](K wrapper = K::NAME) {
    s.start(wrapper);
    s.token(K::IDENT, name());
    s.finish();
  };
  s.start(K::FUNCTION_DEF);
  s.token(K::FUNCTION_KW, "function");
  s.token(K::WHITESPACE, " ");
  s.start(K::SIGNATURE);
  s.start(K::CALL_EXPR);
  ident();
  s.start(K::ARG_LIST);
  s.token(K::LPAREN, "(");
  // One to three parameters; each after the first adds a comma and a space before it.
  for (int i = 0, n = 1 + rng() % 3; i < n; ++i) {
    if (i) {
      s.token(K::COMMA, ",");
      s.token(K::WHITESPACE, " ");
    }
    s.start(K::ARG);
    ident();
    s.finish();
  }
  s.token(K::RPAREN, ")");
  // Closes ARG_LIST, CALL_EXPR and SIGNATURE, innermost first; each start needs its finish, or
  // later tokens land in the wrong node.
  s.finish();
  s.finish();
  s.finish();
  s.token(K::NEWLINE, "\n");
  s.start(K::BLOCK);
  // Two to seven statements of 13 tokens each, counting the indentation and the newline.
  for (int stmt = 0, n = 2 + rng() % 6; stmt < n; ++stmt) {
    s.token(K::WHITESPACE, "    ");
    s.start(K::ASSIGNMENT_EXPR);
    ident();
    s.token(K::WHITESPACE, " ");
    s.token(K::EQ, "=");
    s.token(K::WHITESPACE, " ");
    s.start(K::CALL_EXPR);
    ident();
    s.start(K::ARG_LIST);
    s.token(K::LPAREN, "(");
    s.start(K::ARG);
    ident();
    s.finish();
    s.token(K::COMMA, ",");
    s.token(K::WHITESPACE, " ");
    s.start(K::ARG);
    s.start(K::LITERAL);
    s.token(K::INTEGER, std::to_string(rng() % 100));
    s.finish();
    s.finish();
    s.token(K::RPAREN, ")");
    // Closes ARG_LIST, CALL_EXPR and ASSIGNMENT_EXPR, so the newline that follows belongs to
    // BLOCK.
    s.finish();
    s.finish();
    s.finish();
    s.token(K::NEWLINE, "\n");
  }
  s.finish();
  s.token(K::END_KW, "end");
  s.finish();
  // FUNCTION_DEF is already closed, so both newlines are children of ROOT.
  s.token(K::NEWLINE, "\n");
  s.token(K::NEWLINE, "\n");
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Counts bytes in allocated blocks, so freed memory the allocator keeps doesn't enter the figure.
size_t heap_in_use() { return mallinfo2().uordblks; }

}  // namespace

int main(int argc, char** argv) {
  keep_freed_memory();  // as the program does
  size_t target = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  // The fixed seed gives the same script on every run with the same target, which keeps results
  // comparable.
  std::mt19937 rng(42);
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) names.push_back("name_" + std::to_string(rng() % 100000));

  Script script;
  // ROOT stays open around all functions. The last one is added whole, so the script can pass the
  // target by up to 106 tokens, a function having 36 to 107.
  script.start(K::ROOT);
  while (script.tokens < target) add_function(script, rng, names);
  script.finish();

  constexpr int rounds = 5;
  double build_best = 1e9, walk_best = 1e9, drop_best = 1e9;
  size_t tree_heap = 0, walked = 0;
  for (int round = 0; round < rounds; ++round) {
    size_t heap_before = heap_in_use();
    auto start = std::chrono::steady_clock::now();
    // Declared outside the block below so that the tree outlives its builder. The builder is gone
    // before the clock and the heap are read: its teardown counts as build time, its memory
    // doesn't count as tree.
    SyntaxNode root;
    {
      tree::GreenBuilder builder;
      for (const Event& e : script.events) {
        switch (e.tag) {
          case Event::Start: builder.start_node(raw_kind(e.kind)); break;
          case Event::Token:
            builder.token(raw_kind(e.kind), std::string_view(script.source).substr(e.text_start, e.text_len));
            break;
          case Event::Finish: builder.finish_node(); break;
        }
      }
      root = tree::Node::new_root(builder.finish());
    }
    build_best = std::min(build_best, seconds_since(start));
    tree_heap = heap_in_use() - heap_before;

    start = std::chrono::steady_clock::now();
    // Reset every round, since the final check compares a single walk with the script.
    walked = 0;
    size_t bytes = 0;
    for (const auto& event : root.preorder_with_tokens()) {
      // Counts tokens on Enter alone; nodes are walked but add nothing, as their text is that of
      // their tokens.
      if (event.kind == tree::WalkKind::Enter && event.item.is_token()) {
        ++walked;
        bytes += event.item.as_token().text_len();
      }
    }
    walk_best = std::min(walk_best, seconds_since(start));
    // Token lengths must add up to the source exactly; otherwise text was lost or repeated and the
    // timings mean nothing.
    if (bytes != script.source.size()) {
      std::fprintf(stderr, "walk saw %zu bytes of %zu\n", bytes, script.source.size());
      return 1;
    }

    start = std::chrono::steady_clock::now();
    // Assigning an empty node releases the tree here, inside the timed span, rather than at the
    // end of the round.
    root = SyntaxNode();
    drop_best = std::min(drop_best, seconds_since(start));
  }

  // Rates use the best round: 1,000,000 tokens in 0.05 s print as 20.0 M tokens/s. Memory is that
  // of the last round.
  double tokens = static_cast<double>(script.tokens);
  std::printf("tokens        %zu (%zu source bytes)\n", script.tokens, script.source.size());
  std::printf("build         %.1f M tokens/s\n", tokens / build_best / 1e6);
  std::printf("walk          %.1f M tokens/s\n", tokens / walk_best / 1e6);
  std::printf("drop          %.1f M tokens/s\n", tokens / drop_best / 1e6);
  std::printf("tree-memory   %.1f bytes/token, %.2fx source\n", tree_heap / tokens,
              static_cast<double>(tree_heap) / static_cast<double>(script.source.size()));
  return walked == script.tokens ? 0 : 1;
}
