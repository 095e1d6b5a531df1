/*
 * Applies the fixes of diagnostics to source text and reports what is left. run_passes alternates
 * linting and editing, reparsing after each edit, until nothing applies, an edit adds syntax
 * errors or the pass limit is reached. The way a text is linted is handed in: against a given
 * project, or against script programs rebuilt around the current text. fix_files runs this over
 * the input files in parallel, and a file is written back only when its final text differs from
 * the one read.
 */
#include "linter/fix.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "common/file_io.hpp"
#include "common/invariant.hpp"
#include "common/parallel.hpp"
#include "common/utf8.hpp"
#include "env/project_scope.hpp"
#include "linter/library_context.hpp"
#include "linter/module_uses.hpp"
#include "linter/rule_set.hpp"
#include "semantic/model.hpp"
#include "semantic/script_file.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"
#include "text/path.hpp"

namespace quelm::linter {
namespace {
namespace fs = std::filesystem;

// `text` is the one `parsed` was parsed from.
FileLintResult lint_parsed(const std::optional<fs::path>& path, const syntax::ParseResult& parsed,
                           std::string_view text, const RuleSet& rules, const ProjectContext& project) {
  // Without a path there is nothing to resolve includes against, and a tree with syntax errors is
  // linted without a model, module uses or include problems.
  if (!path || !parsed.errors.empty())
    return lint_source(path, parsed.root, parsed.errors, rules, std::span<const IncludeProblem>(), project, text);
  // The graph has this file as its only entry, with its current tree; files its includes reach are
  // read from disk. A cycle from a.jl through b.jl back to a.jl is therefore still found.
  IncludeGraph graph = build_include_graph(std::vector<IncludeGraphEntry>{{*path, parsed.root}});
  semantic::SemanticModel model = semantic::build_semantic_model(parsed.root);
  ModuleUses module_uses = gather_module_uses(std::vector<ModuleUsesEntry>{{*path, parsed.root, &model, text}});
  FileModuleUses uses = module_uses.of(0);
  // The model, the uses and the graph behind the problem span are locals passed by reference, so
  // they must stay alive until this call returns. Problems are keyed by the path exactly as it was
  // given to the graph.
  return lint_source(path, parsed.root, parsed.errors, rules, graph.problems_of(*path), project, text, {&model, &uses});
}

// The script files as read, with one file's current text in place of its
// read.
class CurrentTextFiles final : public env::ScriptFileSource {
 public:
  // Keeps references to `read` and `path`, so it must not outlive either. Paths are compared as
  // they stand, which is why the caller passes the normalized one.
  CurrentTextFiles(const env::ScriptDiscovery& read, const fs::path& path,
                   std::shared_ptr<const semantic::ScriptFile> current)
      : read_(read), path_(path), current_(std::move(current)) {}

  std::shared_ptr<const semantic::ScriptFile> script_file(const fs::path& path) const override {
    return path == path_ ? current_ : read_.script_file(path);
  }

 private:
  const env::ScriptDiscovery& read_;
  const fs::path& path_;
  std::shared_ptr<const semantic::ScriptFile> current_;
};

FileLintResult lint_parsed_in_scripts(const fs::path& path, const syntax::ParseResult& parsed, std::string_view text,
                                      const RuleSet& general, const ScriptFixInputs& scripts) {
  fs::path key = text::normalize_path(path);
  auto found = scripts.files->files.find(key);
  // Only a file that the programs reach can change them with its text.
  std::optional<env::ProjectScope> rebuilt;
  // While the text equals the one read, as before the first edit, the run's own programs serve and
  // no rebuild is paid for. A file recorded without text counts as different.
  if (found != scripts.files->files.end() && !(found->second.text && *found->second.text == text)) {
    auto current = std::make_shared<const semantic::ScriptFile>(semantic::script_file_from_text(key, text));
    rebuilt = env::build_script_programs(scripts.entry_points, CurrentTextFiles(*scripts.files, key, current));
  }
  // The reference may point into `rebuilt`, and the context below holds its address, so `rebuilt`
  // has to live until the lint is done.
  const env::ProjectScope& programs = rebuilt ? *rebuilt : *scripts.programs;
  // Chosen again at each pass from the programs in force, so an edit that changes them can also
  // change which rules apply.
  const RuleSet& rules = env::path_in_project_scope(programs, path) ? *scripts.rules : general;
  return lint_parsed(path, parsed, text, rules,
                     ProjectContext{ProjectContextKind::Scripts, &programs, scripts.library});
}

// Passes of lint and fix over a text; `lint` judges one parsed text.
template <class Lint>
FixOutcome run_passes(std::string text, bool allow_unsafe, Lint&& lint) {
  // From here on `parsed`, `result` and `outcome.text` describe the same text at the top of every
  // pass. Fix offsets are valid only for the text that was linted, so the three must change
  // together.
  syntax::ParseResult parsed = syntax::parse_source(text);
  FileLintResult result = lint(parsed, text);
  FixOutcome outcome{std::move(text), {}, 0};
  // A text that keeps yielding fixes is edited 10 times and linted 11 times, and its remaining
  // diagnostics may still carry fixes.
  for (size_t pass = 0; pass < MAX_FIX_PASSES; ++pass) {
    AppliedFixes fixed = apply_fixes(outcome.text, result.diagnostics, allow_unsafe);
    if (fixed.applied == 0) break;
    syntax::ParseResult reparsed = syntax::parse_source(fixed.text);
    // Edits that break the syntax are dropped with the rest of their pass.
    if (reparsed.errors.size() > parsed.errors.size()) break;
    outcome.applied += fixed.applied;
    outcome.text = std::move(fixed.text);
    parsed = std::move(reparsed);
    result = lint(parsed, outcome.text);
  }
  outcome.remaining = std::move(result.diagnostics);
  return outcome;
}

// An offset inside a character would let the replacement cut it in two and leave invalid UTF-8.
// With a two-byte character at bytes 4 and 5, offsets 4 and 6 pass and 5 does not.
void require_fix_range(std::string_view text, const Fix& fix) {
  require(fix.start <= fix.end && fix.end <= text.size() && utf8::is_char_boundary(text, fix.start) &&
              utf8::is_char_boundary(text, fix.end),
          "a fix range lies inside its text on character boundaries");
}

// Fixes one file; a failure is the message of the whole run.
Result<FileFixResult> fix_file(const fs::path& path, const FixRun& run) {
  Result<StampedText> read = read_stamped_text_file(path);
  if (!read) return failure(fmt_lint_input_error(LintReadError{path, std::move(read.error())}));
  const std::string& text = read->text;
  // The passes work on a copy, so `text` stays as read for the comparison and the write below.
  FixOutcome outcome =
      run.scripts ? run_passes(text, run.allow_unsafe,
                               [&](const syntax::ParseResult& parsed, std::string_view current) {
                                 return lint_parsed_in_scripts(path, parsed, current, *run.rules, *run.scripts);
                               })
                  : fix_until_stable(path, text, *run.rules, *run.project, run.allow_unsafe);
  // `changed` compares the texts rather than the count, since edits of several passes can cancel
  // out and leave the file as it was.
  FileFixResult result{outcome.applied, outcome.text != text, std::move(outcome.remaining)};
  if (!result.changed) return result;
  // The text and stamp from the read go along so that a file altered in the meantime can be told
  // apart. That comes back as a value, not as an error, and is tested separately.
  Result<FileReplacement> written = replace_file_text(path, text, read->stamp, outcome.text);
  if (!written) return failure("failed to write {}: {}", utf8::lossy(path.native()), written.error());
  // An edit saved while the fixes were made is kept.
  if (*written == FileReplacement::Changed)
    return failure("{} changed while it was being fixed; not written", utf8::lossy(path.native()));
  return result;
}

}  // namespace

AppliedFixes apply_fixes(std::string_view text, std::span<const Diagnostic> diagnostics, bool allow_unsafe) {
  // These point into the caller's diagnostics, which must stay unmoved until the edits are made.
  std::vector<const Fix*> candidates;
  for (const Diagnostic& diagnostic : diagnostics)
    for (const Fix& fix : diagnostic.fixes)
      if (allow_unsafe || fix.applicability == Applicability::Safe) candidates.push_back(&fix);
  // By start, then by end, so an insertion at 5 comes before a replacement of 5 to 8. Equal ranges
  // keep their diagnostic order.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Fix* a, const Fix* b) {
    return a->start != b->start ? a->start < b->start : a->end < b->end;
  });
  std::vector<const Fix*> accepted;
  uint64_t covered_to = 0;
  for (const Fix* fix : candidates) {
    // Touching ranges do not conflict: after a fix of 2 to 5, one of 4 to 7 is skipped, while an
    // insertion at 5 and a replacement of 5 to 9 are both taken.
    if (fix->start < covered_to) continue;
    require_fix_range(text, *fix);
    accepted.push_back(fix);
    covered_to = fix->end;
  }
  // Going backwards also keeps insertions at one offset in order: for A then B, B goes in first
  // and A is then put in front of it.
  AppliedFixes result{std::string(text), accepted.size()};
  // From the last fix to the first, so that the offsets still to come stay
  // valid.
  for (auto it = accepted.rbegin(); it != accepted.rend(); ++it)
    result.text.replace((*it)->start, (*it)->end - (*it)->start, (*it)->content);
  return result;
}

FileLintResult lint_text(const std::optional<fs::path>& path, std::string_view text, const RuleSet& rules,
                         const ProjectContext& project) {
  return lint_parsed(path, syntax::parse_source(text), text, rules, project);
}

FileLintResult lint_in_scripts(const fs::path& path, std::string_view text, const RuleSet& general,
                               const ScriptFixInputs& scripts) {
  return lint_parsed_in_scripts(path, syntax::parse_source(text), text, general, scripts);
}

FixOutcome fix_until_stable(const std::optional<fs::path>& path, std::string text, const RuleSet& rules,
                            const ProjectContext& project, bool allow_unsafe) {
  return run_passes(std::move(text), allow_unsafe, [&](const syntax::ParseResult& parsed, std::string_view current) {
    return lint_parsed(path, parsed, current, rules, project);
  });
}

Result<std::vector<FileFixResult>> fix_files(std::span<const discovery::InputFile> files, const FixRun& run) {
  FirstError<std::string> first_error;
  // One slot per input, so the results come out in input order whichever thread finishes first.
  std::vector<std::optional<FileFixResult>> results(files.size());
  // A file named twice (hard links) is fixed under its first name; its other
  // names are judged after that, as the fixed file they show.
  std::vector<bool> later =
      later_names_of_same_file(files.size(), [&](size_t i) -> const fs::path& { return files[i].path; });
  // For inputs a, b and c, where b is a later name of a, the first round takes indices 0 and 2 and
  // the second takes index 1.
  for (bool later_pass : {false, true}) {
    std::vector<size_t> chosen;
    for (size_t i = 0; i < files.size(); ++i)
      if (later[i] == later_pass) chosen.push_back(i);
    // An error in the first round also cancels the second.
    if (chosen.empty() || first_error.stop_flag().raised()) continue;
    parallel_for(
        chosen.size(),
        [&](size_t k) {
          // An index is chosen in one round only, so each slot has a single writer and needs no
          // lock.
          Result<FileFixResult> result = fix_file(files[chosen[k]].path, run);
          if (!result)
            first_error.record(std::move(result.error()));
          else
            results[chosen[k]] = std::move(*result);
        },
        &first_error.stop_flag());
  }
  // This must come before the slots are read: a stopped run leaves some empty, and the loop below
  // dereferences each one unchecked.
  if (std::optional<std::string> error = first_error.take()) return failure(std::move(*error));
  std::vector<FileFixResult> done;
  done.reserve(results.size());
  for (std::optional<FileFixResult>& result : results) done.push_back(std::move(*result));
  return done;
}

}  // namespace quelm::linter
