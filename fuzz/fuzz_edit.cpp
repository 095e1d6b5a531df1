// Fuzz target for incremental reparsing: an input is an old text and a script
// of up to 16 edits (see decode_fuzz_input in tools/edit_case.hpp). The
// document parse of the new text must equal a full parse of it, with the
// recorded log, with no log (the edit derived from the two texts) and edit by
// edit, each step starting from the parse the previous step gave; the old tree
// must stay as it was.
//
// Built by fuzz/CMakeLists.txt (clang, libFuzzer), run by scripts/fuzz-edit.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "edit_case.hpp"

namespace {

using quelm::tools::CaseOutcome;
using quelm::tools::EditCase;

void require_match(const CaseOutcome& outcome, const char* how) {
  if (!outcome.difference) return;
  std::fprintf(stderr, "fuzz_edit: %s: %s\n", how, outcome.difference->c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<EditCase> edit_case =
      quelm::tools::decode_fuzz_input(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!edit_case) return 0;
  require_match(quelm::tools::check_edit_case(*edit_case), "with the recorded log");
  EditCase derived{edit_case->old_text, {}, edit_case->new_text};
  require_match(quelm::tools::check_edit_case(derived), "with the derived edit");
  // Edit by edit: reparses of reparsed trees.
  quelm::syntax::ParseResult parse = quelm::syntax::parse_source(edit_case->old_text);
  std::string text = edit_case->old_text;
  for (const quelm::syntax::SourceEdit& edit : edit_case->log) {
    EditCase step{text, {edit}, quelm::syntax::apply_source_edit(edit, text)};
    CaseOutcome outcome = quelm::tools::check_edit_case(step, &parse);
    require_match(outcome, "edit by edit");
    parse = std::move(outcome.parse);
    text = std::move(step.new_text);
  }
  return 0;
}
