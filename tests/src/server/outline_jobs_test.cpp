// The answers of kinds 7, 9, 10 and 11 over small documents: outlines with
// names, details and nesting, folds, selection chains and links, in the
// client's positions.

#include <stdexcept>

#include <gtest/gtest.h>

#include "db/database.hpp"
#include "ide/document_symbols.hpp"
#include "query/revision.hpp"
#include "server/jobs/read_job_hooks.hpp"
#include "server/jobs/read_jobs.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;
using text::PositionEncoding;

// Lines and characters count from 0, as in the protocol, and a range's end is exclusive.
json pos(uint32_t line, uint32_t character) { return {{"line", line}, {"character", character}}; }
json range(uint32_t l1, uint32_t c1, uint32_t l2, uint32_t c2) {
  return {{"start", pos(l1, c1)}, {"end", pos(l2, c2)}};
}

// Runs read jobs on the test's own thread and compares the JSON a client would get. A job carries
// its own text, and the database matters only where a test stores a text in it.
class OutlineJobs : public ::testing::Test {
 protected:
  // The job runs to its end inside execute_read_job, so its response is already in the channel and
  // try_recv needn't wait. Each call takes a new snapshot and so sees texts stored since the last
  // one.
  json answer(ReadJob job, PositionEncoding encoding = PositionEncoding::Utf16) {
    execute_read_job(database.clone("test"), std::move(job), encoding);
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    EXPECT_EQ(got.status, TryRecvStatus::Value);
    // A plain string equals none of the expected arrays, so the test fails there instead of
    // reading a missing value.
    if (!got.value) return "nothing sent";
    auto& response = std::get<protocol::Response>(got.value->value);
    // Only for jobs that succeed; the test of failing jobs reads the channel itself.
    EXPECT_FALSE(response.error);
    return response.result;
  }
  // All jobs may use request id 1, since each is answered before the next is made. The path
  // decides how links resolve and which stored text the job is compared with.
  jobs::OnDocument on(const std::string& text, std::filesystem::path path = "/w/src/a.jl") {
    return jobs::OnDocument{Responder(protocol::RequestId{int64_t{1}}, outbound.sender), std::move(path),
                            std::make_shared<const OpenDocument>(text)};
  }

  // Hooks outlive the test that sets them, and those below capture its locals by reference, so
  // they must be gone before another test runs a job.
  void TearDown() override { set_read_job_hooks({}); }

  db::AnalysisDatabase database;
  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
};

// Names and kinds only, nested: "kind name|detail[children]".
std::string outline(const std::vector<DocumentSymbol>& symbols) {
  std::string out;
  for (const DocumentSymbol& symbol : symbols) {
    // The blank goes between siblings only. The call for the children starts with an empty string
    // of its own, so "[" is never followed by a blank.
    if (!out.empty()) out += ' ';
    out += std::to_string(static_cast<int>(symbol.kind)) + ' ' + symbol.name;
    if (symbol.detail) out += '|' + *symbol.detail;
    if (!symbol.children.empty()) out += '[' + outline(symbol.children) + ']';
  }
  return out;
}

// Numbers are the protocol's symbol kinds: 2 module, 8 field, 11 interface, 12 function, 14
// constant, 15 string, 23 struct. Plain assignments and unnamed functions give no symbol. A
// function or module nests what it defines, while an `if` doesn't: its h stands beside f.
TEST(DocumentSymbols, NamesKindsDetailsAndNesting) {
  struct Case {
    const char* text;
    // Docstring headings hang under the definition they document, as in "12 f|()[15 A[15 B] 15
    // C]". When the documented thing has no symbol of its own, as with a bare foo, they stand at
    // the top level.
    const char* outline;
  } cases[] = {
      {"", ""},
      {"macro m(ex) ex end", "12 @m|(ex)"},
      {"function Base.show(io::IO, x) end", "12 Base.show|(io::IO, x)"},
      {"function f(x::Int)::Bool where T\nend", "12 f|(x::Int)::Bool where T"},
      {"function f end", "12 f"},
      {"struct Foo{T} <: Bar\n  a::Int\n  b\n  c::Int = 1\n  Foo(x) = new(x)\nend", "23 Foo[8 a 8 b 8 c 12 Foo|(x)]"},
      {"abstract type Shape end\nprimitive type P 8 end", "11 Shape 23 P"},
      {"const a, b = 1, 2", "14 a 14 b"},
      {"x = 1\nx += f(y)\nf(x) = x + 1", "12 f|(x)"},
      {"f(x)::Int = x", "12 f|(x)::Int"},
      {"function f()\n  g() = 1\nend\nif c\n  h() = 2\nend", "12 f|()[12 g|()] 12 h|()"},
      {"function (x) x end", ""},
      {"module M\nconst global k = 1\nvar\"a b\"(x) = x\nend", "2 M[14 k 12 a b|(x)]"},
      {"\"\"\"\n# A\n## B\n# C\n\"\"\"\nfunction f() end", "12 f|()[15 A[15 B] 15 C]"},
      {"\"\"\"\n# A\n\"\"\"\nfoo", "15 A"},
      // An empty heading is dropped; its sub-heading nests under the earlier kept one.
      {"\"\"\"\n# A\n#\n## B\n\"\"\"\nfoo", "15 A[15 B]"},
  };
  for (const Case& c : cases) EXPECT_EQ(outline(document_symbols_in_text(c.text)), c.outline) << c.text;
}

TEST_F(OutlineJobs, SymbolsInTheClientsPositions) {
  json got = answer(jobs::DocumentSymbols{on("\"\"\"\n# Ä\n\"\"\"\nconst α, b = 1, 2\n")});
  // The heading's range runs from its own line to the start of the next, newline included.
  json heading = {{"name", "Ä"}, {"kind", 15}, {"range", range(1, 0, 2, 0)}, {"selectionRange", range(1, 0, 2, 0)}};
  json expected = json::array(
      {{{"name", "α"},
        {"kind", 14},
        {"range", range(0, 0, 3, 17)},
        {"selectionRange", range(3, 6, 3, 7)},
        {"children", json::array({heading})}},
       {{"name", "b"}, {"kind", 14}, {"range", range(3, 0, 3, 17)}, {"selectionRange", range(3, 9, 3, 10)}}});
  EXPECT_EQ(got, expected);
}

TEST_F(OutlineJobs, FoldingRanges) {
  auto fold = [](uint32_t a, uint32_t b, const char* kind = nullptr) {
    json out = {{"startLine", a}, {"endLine", b}};
    // The key is left out when there is no kind, because an object with a null "kind" wouldn't
    // compare equal.
    if (kind) out["kind"] = kind;
    return out;
  };
  struct Case {
    const char* text;
    // Folds need at least two lines. In "if a, 1, else, 2, end" the block is 0 to 4 and the else
    // clause 2 to 3. Comments fold only as a run of whole-line ones, so a comment after code ends
    // the run. A docstring section stops before the next heading of its level or higher: A covers
    // 1 to 3, its B 2 to 3, and C 4 to 5.
    json expected;
  } cases[] = {
      {"", json::array()},
      {"function f() end", json::array()},
      {"function f()\n  1\nend\n", json::array({fold(0, 2)})},
      {"if a\n  1\nelse\n  2\nend\n", json::array({fold(0, 4), fold(2, 3)})},
      // An indented clause ends on the line before the next clause or the `end`.
      {"function f()\n    if a\n        1\n    elseif b\n        2\n\n    else\n        3\n    end\nend\n",
       json::array({fold(0, 9), fold(1, 8), fold(3, 5), fold(6, 7)})},
      {"begin\n    try\n        1\n    catch\n        2\n    finally\n        3\n    end\nend\n",
       json::array({fold(0, 8), fold(1, 7), fold(3, 4), fold(5, 6)})},
      {"if a\n  1\nelse 2 end\n", json::array({fold(0, 2)})},
      {"using A\nusing B\n\nimport C\n", json::array({fold(0, 1, "imports")})},
      {"using A,\n  B\n", json::array({fold(0, 1, "imports")})},
      {"# a\n# b\n# c\n", json::array({fold(0, 2, "comment")})},
      {"# a\nx # b\n# c\n", json::array()},
      {"# a\n# b\nx # c\n", json::array({fold(0, 1, "comment")})},
      {"# a\n#=\n\n\n=#\n", json::array({fold(1, 4, "comment")})},
      {"\"\"\"\n# A\n## B\nx\n# C\ny\n\"\"\"\nf\n",
       json::array({fold(1, 3, "region"), fold(2, 3, "region"), fold(4, 5, "region")})},
      {"\"\"\"\n```julia\nfor i in 1:2\n  i\nend\n```\n\"\"\"\nf\n", json::array({fold(1, 5, "region"), fold(2, 4)})},
      {"\"\"\"\n```@raw html\nfor i in 1:2\n  i\nend\n```\n\"\"\"\nf\n", json::array({fold(1, 5, "region")})},
  };
  // JSON arrays compare in order, so the folds must also come sorted by start line, with the outer
  // one first.
  for (const Case& c : cases) EXPECT_EQ(answer(jobs::FoldingRanges{on(c.text)}), c.expected) << c.text;
}

// The chain of one position, innermost first, as "l:c-l:c" entries.
std::string chain_of(json selection) {
  std::string out;
  while (selection.is_object()) {
    // Refers into the selection, so it is no longer usable once the loop's last statement replaces
    // that.
    const json& r = selection["range"];
    if (!out.empty()) out += ' ';
    out += fmt::format("{}:{}-{}:{}", r["start"]["line"].get<int>(), r["start"]["character"].get<int>(),
                       r["end"]["line"].get<int>(), r["end"]["character"].get<int>());
    // The parent is copied out before the object that owns it is overwritten. Without a parent the
    // selection becomes null, which isn't an object, and the loop ends.
    selection = selection.contains("parent") ? json(selection["parent"]) : json();
  }
  return out;
}

TEST_F(OutlineJobs, SelectionChains) {
  struct Case {
    const char* text;
    uint32_t line, character;
    // For "f(ab, c)" at character 3 the chain is the name at 2 to 4, the arguments with their
    // parentheses at 1 to 8, then the call at 0 to 8. Each entry encloses the one before it, and a
    // range isn't repeated: the whole of "x  = 1" shows once.
    const char* chain;
  } cases[] = {
      {"", 0, 0, "0:0-0:0"},
      {"f(ab, c)", 0, 3, "0:2-0:4 0:1-0:8 0:0-0:8"},
      // Just after a name, before a space: the name.
      {"x = 1", 0, 1, "0:0-0:1 0:0-0:5"},
      // Inside white space: the node holding it.
      {"x  = 1", 0, 2, "0:0-0:6"},
      // Between a comment and a name: the name.
      {"#=c=#x", 0, 5, "0:5-0:6 0:0-0:6"},
      // A run of docstring text, then its paragraph, the text, the literal and the tree.
      {"\"\"\"\nsome words\n\"\"\"\nf", 1, 6, "1:0-1:10 1:0-2:0 0:3-2:0 0:0-2:3 0:0-3:1"},
  };
  for (const Case& c : cases) {
    // The inner braces are a list holding one position, so the answer must hold one chain.
    json got = answer(jobs::SelectionRanges{on(c.text), {{c.line, c.character}}});
    ASSERT_EQ(got.size(), 1u) << c.text;
    EXPECT_EQ(chain_of(got[0]), c.chain) << c.text;
  }
  // Chains come back in the order of the positions asked for. Character 4 is the start of "b", so
  // its chain begins with that name.
  json two = answer(jobs::SelectionRanges{on("a + b"), {{0, 0}, {0, 4}}});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(chain_of(two[0]), "0:0-0:1 0:0-0:5");
  EXPECT_EQ(chain_of(two[1]), "0:4-0:5 0:0-0:5");
}

TEST_F(OutlineJobs, DocumentLinks) {
  // Not every candidate becomes a link: the empty include, the @ref, the image and the target with
  // a blank in it have no entry in the expected list.
  const char* text =
      "include(\"b.jl\")\ninclude(\"../c/d.jl\")\ninclude(\"/abs/e.jl\")\ninclude(\"\")\n"
      "\"\"\"\nSee [notes](notes.md), [sec](#sec), [web](https://x.org/a), [r](@ref f), ![i](i.png), "
      "[sp](a b)\n\"\"\"\nf\n";
  // Ranges cover the target only, without quotes or parentheses: in include("b.jl") the path
  // starts after 9 characters and ends at 13.
  auto link = [](json r, const char* target) { return json{{"range", std::move(r)}, {"target", target}}; };
  // Relative docstring references resolve against the document's URI; a
  // URI stands as written.
  json docstring_links = json::array({
      link(range(5, 12, 5, 20), "file:///w/src/notes.md"),
      link(range(5, 29, 5, 33), "file:///w/src/a.jl#sec"),
      link(range(5, 42, 5, 57), "https://x.org/a"),
  });
  // Paths resolve against the document's folder /w/src, so "../c/d.jl" becomes /w/c/d.jl, while an
  // absolute path stays as it is.
  json expected = json::array({
      link(range(0, 9, 0, 13), "file:///w/src/b.jl"),
      link(range(1, 9, 1, 18), "file:///w/c/d.jl"),
      link(range(2, 9, 2, 18), "file:///abs/e.jl"),
  });
  // Includes come first and docstring links after them; the comparison depends on that order.
  expected.insert(expected.end(), docstring_links.begin(), docstring_links.end());
  EXPECT_EQ(answer(jobs::DocumentLinks{on(text)}), expected);
  // A document without a file URI: relative include paths have no folder,
  // relative references no base.
  json unsaved = json::array({link(range(2, 9, 2, 18), "file:///abs/e.jl"), docstring_links.back()});
  EXPECT_EQ(answer(jobs::DocumentLinks{on(text, "/quelm-non-file-uri/untitled-1.jl")}), unsaved);
}

// Deep nesting and cut texts are answered by every kind, on this thread's
// ordinary stack.
TEST_F(OutlineJobs, DeepAndCutTextsAreAnswered) {
  // 20000 nested parentheses: a step that used one stack frame per level could run out of stack
  // here.
  std::string deep = "f(x) = " + std::string(20000, '(') + "1" + std::string(20000, ')') + "\n";
  std::string code =
      "module M\n\"\"\"\n# H\n```julia\nfor i in 1:2\n  g(i)\nend\n```\n\"\"\"\nfunction f(x)\n  x\nend\nend\n";
  std::vector<std::string> texts = {deep};
  // Cuts fall at 0, 7, 14 and so on, which leaves docstrings, code fences and blocks open at many
  // points. The code is 84 bytes long, so the last cut is the whole of it, and the first is the
  // empty text.
  for (size_t cut = 0; cut <= code.size(); cut += 7) texts.push_back(code.substr(0, cut));
  for (const std::string& text : texts) {
    EXPECT_TRUE(answer(jobs::DocumentSymbols{on(text)}).is_array());
    EXPECT_TRUE(answer(jobs::FoldingRanges{on(text)}).is_array());
    EXPECT_TRUE(answer(jobs::DocumentLinks{on(text)}).is_array());
    EXPECT_EQ(answer(jobs::SelectionRanges{on(text), {{0, 0}, {5, 3}, {100, 0}}}).size(), 3u);
    EXPECT_TRUE(answer(jobs::SemanticTokensFull{on(text)})["data"].is_array());
  }
}

// With the snapshot holding the job's text every kind answers from the
// stored tree and model; a query cancelled there gives way to the job's own
// parse, and so does a stored text that differs.
TEST_F(OutlineJobs, TheStoredTextAnswersFromTheSnapshot) {
  std::string text = "module M\n\"\"\"\n# H\nSee [n](n.md).\n\"\"\"\nfunction f(x)\n  x\nend\ninclude(\"b.jl\")\nend\n";
  // A braced list is evaluated from left to right, so the jobs run in the order 7, 9, 10, 11, 12,
  // which the recorded kinds are checked against.
  auto answers = [&] {
    return std::vector<json>{answer(jobs::DocumentSymbols{on(text)}), answer(jobs::FoldingRanges{on(text)}),
                             answer(jobs::DocumentLinks{on(text)}),
                             answer(jobs::SelectionRanges{on(text), {{6, 2}, {3, 6}}}),
                             answer(jobs::SemanticTokensFull{on(text)})};
  };
  std::vector<size_t> stored_kinds;
  // The second hook is called with the job's kind when it turns to the stored text, so the list
  // shows which jobs did so.
  set_read_job_hooks({{}, [&](size_t kind) { stored_kinds.push_back(kind); }});
  // Taken while the database holds no text, so this is the baseline from the jobs' own parse that
  // each later round must equal.
  std::vector<json> own_parse = answers();
  EXPECT_TRUE(stored_kinds.empty());
  // The path is the default one of on(); under another path the jobs wouldn't find this text.
  database.set_file_text("/w/src/a.jl", std::make_shared<const std::string>(text));
  EXPECT_EQ(answers(), own_parse);
  EXPECT_EQ(stored_kinds, (std::vector<size_t>{7, 9, 10, 11, 12}));
  stored_kinds.clear();
  // Notes the kind before throwing, which shows that each job did try the snapshot and then still
  // gave the full answer.
  set_read_job_hooks({{}, [&](size_t kind) {
                        stored_kinds.push_back(kind);
                        throw query::Cancelled{};
                      }});
  EXPECT_EQ(answers(), own_parse);
  EXPECT_EQ(stored_kinds, (std::vector<size_t>{7, 9, 10, 11, 12}));
  // One more newline is enough to make the stored text another one. The throwing hook is still set
  // but must not be reached, so the list stays empty.
  database.set_file_text("/w/src/a.jl", std::make_shared<const std::string>(text + "\n"));
  stored_kinds.clear();
  EXPECT_EQ(answers(), own_parse);
  EXPECT_TRUE(stored_kinds.empty());
}

// A feature that fails is answered -32603 with its reason, and the failure
// goes on to the worker.
TEST_F(OutlineJobs, AFailingFeatureIsAnsweredAsFailed) {
  // The first hook runs for each kind here, though no text is stored, and its exception stands in
  // for a failing feature.
  set_read_job_hooks({[](size_t kind) { throw std::runtime_error("injected into kind " + std::to_string(kind)); }, {}});
  auto make = [&](size_t kind) -> ReadJob {
    switch (kind) {
      case 7: return jobs::DocumentSymbols{on("f(x) = x")};
      case 9: return jobs::FoldingRanges{on("f(x) = x")};
      case 10: return jobs::DocumentLinks{on("f(x) = x")};
      case 11: return jobs::SelectionRanges{on("f(x) = x"), {{0, 0}}};
      case 12: return jobs::SemanticTokensFull{on("f(x) = x")};
      // Reached with kind 13 alone, the one kind in the loop without a case above.
      default: return jobs::SemanticTokensDelta{on("f(x) = x"), "0123456789abcdef"};
    }
  };
  for (size_t kind : {7, 9, 10, 11, 12, 13}) {
    ReadJob job = make(kind);
    // Checks that the switch built the job it was asked for, as the messages below are expected to
    // name this kind.
    ASSERT_EQ(read_job_kind(job), kind);
    // The exception must leave the call and the response must be in the channel all the same: the
    // client gets its answer, and the caller still learns of the failure.
    EXPECT_THROW(execute_read_job(database.clone("test"), std::move(job), PositionEncoding::Utf16), std::runtime_error);
    TryRecv<OutboundMessage> got = outbound.receiver.try_recv();
    ASSERT_EQ(got.status, TryRecvStatus::Value) << kind;
    auto& response = std::get<protocol::Response>(got.value->value);
    ASSERT_TRUE(response.error) << kind;
    // The JSON-RPC code for an internal error.
    EXPECT_EQ(response.error->code, -32603);
    EXPECT_EQ(response.error->message, "request failed: injected into kind " + std::to_string(kind));
  }
}

}  // namespace
}  // namespace quelm::server
