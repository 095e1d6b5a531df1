// Chains the parser builds in loops nest as deep as they are long, and the
// projection writes them whole at any depth: `format --safe` compares these
// texts, so a cut-off projection would let a change deep inside pass unseen.

#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "sexpr_check.hpp"

using namespace sexpr_test;

namespace {

std::string repeated(std::string_view piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A chain of `levels` links and its projection, in which every link opens a
// list around the inner links and closes it after its own piece.
struct Chain {
  const char* name;
  std::string_view first, link, last;                  // the source: the link repeated between first and last
  std::string_view before, open, inner, close, after;  // the projection: open and close repeated
};

const Chain CHAINS[] = {
    {"left-associative operators", "a", " - a", "", "", "(call-i ", "a", " - a)", ""},
    {"indexing", "x", "[1]", "", "", "(ref ", "x", " 1)", ""},
    {"field access", "a", ".b", "", "", "(. ", "a", " b)", ""},
    // Telling a short-form definition from an assignment walks down the left side too.
    {"annotated short-form definition", "f(x)", "::T", " = 1", "(function-= ", "(::-i ", "(call f x)", " T)", " 1)"},
};

std::string source_of(const Chain& chain, size_t levels) {
  return std::string(chain.first).append(repeated(chain.link, levels)).append(chain.last);
}

std::string projection_of(const Chain& chain, size_t levels) {
  std::string out = std::string("(toplevel ").append(chain.before).append(repeated(chain.open, levels));
  out.append(chain.inner).append(repeated(chain.close, levels));
  return out.append(chain.after).append(")");
}

}  // namespace

TEST(DeepChain, ProjectsWholeFarBeyondItsThreadsStack) {
  // A stack of 1 MB, which twenty thousand levels exceed in every build.
  quelm::Thread projection(
      "projection",
      [] {
        for (const Chain& chain : CHAINS) {
          SCOPED_TRACE(chain.name);
          // The shape, checked where the projection is shallow.
          ASSERT_EQ(project(source_of(chain, 3)), projection_of(chain, 3));
          std::string deep = project(source_of(chain, 20'000));
          EXPECT_EQ(deep.find("unsupported"), std::string::npos);
          EXPECT_TRUE(deep == projection_of(chain, 20'000)) << deep.substr(0, 200);
        }
      },
      size_t{1} << 20);
  projection.join();
}
