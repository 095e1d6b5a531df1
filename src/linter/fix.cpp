#include "linter/fix.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "common/file_io.hpp"
#include "common/invariant.hpp"
#include "common/parallel.hpp"
#include "common/utf8.hpp"
#include "syntax/parse.hpp"

namespace quelm::linter {
namespace {
namespace fs = std::filesystem;

FileLintResult lint_parsed(const std::optional<fs::path>& path, const syntax::ParseResult& parsed, const RuleSet& rules,
                           const ProjectContext& project) {
  if (!path || !parsed.errors.empty())
    return lint_source(path, parsed.root, parsed.errors, rules, std::span<const IncludeProblem>(), project);
  IncludeGraph graph = build_include_graph(std::vector<IncludeGraphEntry>{{*path, parsed.root}});
  return lint_source(path, parsed.root, parsed.errors, rules, graph.problems_of(*path), project);
}

void require_fix_range(std::string_view text, const Fix& fix) {
  require(fix.start <= fix.end && fix.end <= text.size() && utf8::is_char_boundary(text, fix.start) &&
              utf8::is_char_boundary(text, fix.end),
          "a fix range lies inside its text on character boundaries");
}

// Fixes one file; a failure is the message of the whole run.
Result<FileFixResult> fix_file(const fs::path& path, const RuleSet& rules, const ProjectContext& project,
                               bool allow_unsafe) {
  Result<std::string> text = read_text_file(path);
  if (!text) return failure(fmt_lint_input_error(LintReadError{path, std::move(text.error())}));
  FixOutcome outcome = fix_until_stable(path, *text, rules, project, allow_unsafe);
  FileFixResult result{outcome.applied, outcome.text != *text, std::move(outcome.remaining)};
  if (result.changed)
    if (Result<void> written = write_file_atomic(path, outcome.text); !written)
      return failure(fmt::format("failed to write {}: {}", utf8::lossy(path.native()), written.error()));
  return result;
}

}  // namespace

AppliedFixes apply_fixes(std::string_view text, std::span<const Diagnostic> diagnostics, bool allow_unsafe) {
  std::vector<const Fix*> candidates;
  for (const Diagnostic& diagnostic : diagnostics)
    for (const Fix& fix : diagnostic.fixes)
      if (allow_unsafe || fix.applicability == Applicability::Safe) candidates.push_back(&fix);
  std::stable_sort(candidates.begin(), candidates.end(), [](const Fix* a, const Fix* b) {
    return a->start != b->start ? a->start < b->start : a->end < b->end;
  });
  std::vector<const Fix*> accepted;
  uint64_t covered_to = 0;
  for (const Fix* fix : candidates) {
    if (fix->start < covered_to) continue;
    require_fix_range(text, *fix);
    accepted.push_back(fix);
    covered_to = fix->end;
  }
  AppliedFixes result{std::string(text), accepted.size()};
  // From the last fix to the first, so that the offsets still to come stay
  // valid.
  for (auto it = accepted.rbegin(); it != accepted.rend(); ++it)
    result.text.replace((*it)->start, (*it)->end - (*it)->start, (*it)->content);
  return result;
}

FileLintResult lint_text(const std::optional<fs::path>& path, std::string_view text, const RuleSet& rules,
                         const ProjectContext& project) {
  return lint_parsed(path, syntax::parse_source(text), rules, project);
}

FixOutcome fix_until_stable(const std::optional<fs::path>& path, std::string text, const RuleSet& rules,
                            const ProjectContext& project, bool allow_unsafe) {
  syntax::ParseResult parsed = syntax::parse_source(text);
  FileLintResult lint = lint_parsed(path, parsed, rules, project);
  FixOutcome outcome{std::move(text), {}, 0};
  for (size_t pass = 0; pass < MAX_FIX_PASSES; ++pass) {
    AppliedFixes fixed = apply_fixes(outcome.text, lint.diagnostics, allow_unsafe);
    if (fixed.applied == 0) break;
    syntax::ParseResult reparsed = syntax::parse_source(fixed.text);
    // Edits that break the syntax are dropped with the rest of their pass.
    if (reparsed.errors.size() > parsed.errors.size()) break;
    outcome.applied += fixed.applied;
    outcome.text = std::move(fixed.text);
    parsed = std::move(reparsed);
    lint = lint_parsed(path, parsed, rules, project);
  }
  outcome.remaining = std::move(lint.diagnostics);
  return outcome;
}

Result<std::vector<FileFixResult>> fix_files(std::span<const discovery::InputFile> files, const RuleSet& rules,
                                             const ProjectContext& project, bool allow_unsafe) {
  FirstError<std::string> first_error;
  std::vector<std::optional<FileFixResult>> results = parallel_map(
      files.size(),
      [&](size_t i) -> std::optional<FileFixResult> {
        Result<FileFixResult> result = fix_file(files[i].path, rules, project, allow_unsafe);
        if (!result) {
          first_error.record(std::move(result.error()));
          return std::nullopt;
        }
        return std::move(*result);
      },
      &first_error.stop_flag());
  if (std::optional<std::string> error = first_error.take()) return failure(std::move(*error));
  std::vector<FileFixResult> done;
  done.reserve(results.size());
  for (std::optional<FileFixResult>& result : results) done.push_back(std::move(*result));
  return done;
}

}  // namespace quelm::linter
