#include "semantic/model_check.hpp"

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/thread.hpp"
#include "common/utf8.hpp"
#include "semantic/control_flow.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "support/corpus_files.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

SemanticModel model_of(std::string_view text) { return build_semantic_model(syntax::parse_source(text).root); }

std::string joined(const std::vector<std::string>& failures) {
  std::string text;
  for (const std::string& failure : failures) text += failure + "\n";
  return text;
}

// Each corruption of a sound model must be reported.
TEST(ModelCheck, ReportsEachBrokenInvariant) {
  const std::string text = "function f(x)\n    y = x\nend\nusing A, B\nf(é)\n";
  ASSERT_EQ(joined(check_model(model_of(text), text)), "");
  struct Corruption {
    const char* what;
    std::function<void(SemanticModel&)> apply;
  };
  const std::vector<Corruption> corruptions = {
      {"root range", [](SemanticModel& m) { m.scopes[0].end -= 1; }},
      {"parent order", [](SemanticModel& m) { m.scopes[1].parent = 1; }},
      {"binding listed twice", [](SemanticModel& m) { m.scopes[0].bindings.push_back(m.scopes[0].bindings[0]); }},
      {"binding in another scope", [](SemanticModel& m) { m.bindings.back().scope = 0; }},
      {"reference order", [](SemanticModel& m) { std::swap(m.references.front(), m.references.back()); }},
      {"import order", [](SemanticModel& m) { std::swap(m.imports[0], m.imports[1]); }},
      {"binding id", [](SemanticModel& m) { m.references[0].binding = 99; }},
      {"scope id", [](SemanticModel& m) { m.references[0].scope = 99; }},
      {"underscore", [](SemanticModel& m) { m.references[0].name = Name("_"); }},
      {"range past the text", [](SemanticModel& m) { m.bindings[0].end = 999; }},
      {"range inside a character", [](SemanticModel& m) { m.references.back().end -= 1; }},
  };
  for (const Corruption& corruption : corruptions) {
    SCOPED_TRACE(corruption.what);
    SemanticModel model = model_of(text);
    corruption.apply(model);
    EXPECT_FALSE(check_model(model, text).empty());
  }
}

// A comprehension's element is read in the scope of the variable written
// after it; any other scope that starts before its parent's start, or ends
// after its end, is reported.
TEST(ModelCheck, ScopesNestInTheirParents) {
  const std::string text = "let a = 1\n    [x -> x for y in a]\nend\n";
  SemanticModel sound = model_of(text);
  ASSERT_EQ(joined(check_model(sound, text)), "");
  // 1 the binding `a`, 2 the let body, 3 the comprehension, 4 the arrow.
  ASSERT_EQ(sound.scopes.size(), 5u);
  ASSERT_LT(sound.scopes[4].start, sound.scopes[3].start);
  const uint32_t text_end = static_cast<uint32_t>(text.size());
  const std::vector<std::pair<const char*, std::function<void(Scope&)>>> corruptions = {
      {"ends after its parent", [&](Scope& body) { body.end = text_end; }},
      {"starts before its parent", [](Scope& body) { body.start = 0; }},
  };
  for (const auto& [what, apply] : corruptions) {
    SCOPED_TRACE(what);
    SemanticModel model = model_of(text);
    apply(model.scopes[2]);
    EXPECT_FALSE(check_model(model, text).empty());
  }
}

// The bounds of `where` clauses are read before the parameters written ahead
// of them: a few such reads are moved back one by one, many make a full sort.
TEST(ModelCheck, ReferencesEndSortedHoweverTheyWereRecorded) {
  auto signature = [](int count) {
    std::string parameters, bounds;
    for (int i = 0; i < count; ++i) {
      parameters += (i ? ", x" : "x") + std::to_string(i) + "::A" + std::to_string(i);
      bounds += (i ? ", T" : "T") + std::to_string(i) + " <: B" + std::to_string(i);
    }
    return "function f(" + parameters + ") where {" + bounds + "} end\n";
  };
  for (int count : {1, 3, 40}) {
    SCOPED_TRACE(count);
    std::string text = signature(count);
    SemanticModel model = model_of(text);
    EXPECT_EQ(model.references.size(), 2u * count);
    EXPECT_EQ(joined(check_model(model, text)), "");
  }
}

// Every file of the corpus, whole and cut at 20 points: the cut texts have
// syntax errors of every kind, and their models and control flow must stay
// sound all the same.
TEST(ModelCheck, CorpusFilesWholeAndCut) {
  const std::vector<CorpusFile>& files = corpus_files();
  if (files.empty()) GTEST_SKIP() << corpus_location();
  std::mt19937 random(32);
  size_t checked = 0;
  for (const CorpusFile& file : files) {
    std::vector<size_t> cuts = {file.text.size()};
    for (int i = 0; i < 20 && !file.text.empty(); ++i) {
      size_t cut = random() % file.text.size();
      while (!utf8::is_char_boundary(file.text, cut)) --cut;
      cuts.push_back(cut);
    }
    for (size_t cut : cuts) {
      std::string_view text = std::string_view(file.text).substr(0, cut);
      syntax::SyntaxNode root = syntax::parse_source(text).root;
      std::vector<std::string> failures = check_model(build_semantic_model(root), text);
      for (std::string& failure : check_control_flow(control_flow(root), root)) failures.push_back(std::move(failure));
      EXPECT_EQ(joined(failures), "") << file.path << " cut at " << cut;
      ++checked;
    }
  }
  EXPECT_GT(checked, files.size());
}

// Functions and `let`s nested 900 deep build on a thread's usual 8 MiB stack.
TEST(ModelCheck, DeepNestBuildsOnAnOrdinaryStack) {
  constexpr int DEPTH = 900;
  std::string text;
  for (int i = 0; i < DEPTH; ++i) text += i % 2 == 0 ? "function f(x)\n" : "let y = x\n";
  text += "x + y\n";
  for (int i = 0; i < DEPTH; ++i) text += "end\n";
  syntax::ParseResult parsed = syntax::parse_source(text);
  ASSERT_TRUE(parsed.errors.empty());
  SemanticModel model;
  run_with_large_stack([&] { model = build_semantic_model(parsed.root); }, 8 << 20);
  EXPECT_EQ(joined(check_model(model, text)), "");
  EXPECT_GE(model.scopes.size(), DEPTH / 2 + 1);
}

}  // namespace
}  // namespace quelm::semantic
