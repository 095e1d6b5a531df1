// Fuzz target for the parser: any valid UTF-8 text must parse without a
// crash, a hang or a sanitizer report, the tree must give back the text byte
// for byte (through the tree and through parse_and_reconstruct) and keep
// every rule of the tree checker, the s-expression projection must run to
// completion, and the semantic model and the control flow built from the
// tree must keep their invariants.
//
// Built by fuzz/CMakeLists.txt (clang, libFuzzer), run by scripts/fuzz.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.hpp"
#include "semantic/control_flow.hpp"
#include "semantic/model_check.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "sexpr/sexpr.hpp"
#include "syntax/parse.hpp"
#include "syntax/tree_check.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz_parse: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Every input boundary refuses invalid UTF-8 before parsing.
  if (quelm::utf8::first_invalid(text)) return 0;
  quelm::syntax::ParseResult result = quelm::syntax::parse_source(text);
  if (result.root.text() != text) fail("the tree does not give back the text");
  std::vector<quelm::syntax::TreeViolation> violations = quelm::syntax::check_tree(result.root, text);
  if (!violations.empty()) fail(quelm::syntax::describe(violations[0]).c_str());
  for (const quelm::syntax::ParseError& error : result.errors)
    if (error.start > error.end || error.end > text.size()) fail("an error range lies outside the text");
  if (quelm::syntax::parse_and_reconstruct(text) != text) fail("parse_and_reconstruct changed the text");
  std::string projected = quelm::sexpr::to_sexpr(result.root, result.errors);
  if (projected.empty()) fail("empty projection");
  quelm::semantic::SemanticModel model = quelm::semantic::build_semantic_model(result.root);
  std::vector<std::string> broken = quelm::semantic::check_model(model, text);
  if (!broken.empty()) fail(broken[0].c_str());
  broken = quelm::semantic::check_control_flow(quelm::semantic::control_flow(result.root), result.root);
  if (!broken.empty()) fail(broken[0].c_str());
  return 0;
}
