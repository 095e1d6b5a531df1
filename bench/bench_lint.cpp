// Lint throughput. Every input is read and parsed first; then, on one thread
// and over several rounds, parsing alone, the lint of each parsed tree without
// syntax errors (semantic model and every default rule) and one fix pass
// (parse, lint and the safe fixes applied) are timed, and the file summary
// that duplicate-method builds of every file. Speeds are MB/s
// (10^6 bytes per second) of the best round; lint-vs-parse is the lint time
// over the parse time. names-complete counts the files whose names can all
// be judged. lint-all-cores is the wall time of the command-line lint of the
// inputs (discovery, reading, parsing, include graph, lint) on every core.
// docstrings is the docstring analysis of the docstring rules over the
// semantic models of the inputs, in MB/s of the inputs. name-tests is the
// mean cost of asking whether a call's callee is Base's, over every call of
// the inputs, each file's resolve context built once within the time.
//
//   build/bench_lint [FILES or FOLDERS...]   (default: every .jl file of the shared corpus)
//
// With --project DIR it resolves the Julia environment from DIR, builds the
// library index once (index-build, through the cache) and then lints every
// .jl file of DIR with the eight project-context rules on one thread, each
// file in its library context: project-lint-vs-parse is that time (semantic
// model and rules) over the parse time of the same files, and
// names-complete counts the files whose names can all be judged there.
//
//   build/bench_lint --project DIR

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench_inputs.hpp"
#include "common/file_io.hpp"
#include "config/settings.hpp"
#include "env/environment.hpp"
#include "env/julia_env.hpp"
#include "env/library_cache.hpp"
#include "env/library_index.hpp"
#include "linter/docstring_analysis.hpp"
#include "linter/fix.hpp"
#include "linter/library_context.hpp"
#include "linter/lint_context.hpp"
#include "linter/lint_file.hpp"
#include "linter/lint_files.hpp"
#include "linter/rule_set.hpp"
#include "linter/rules/name_tests.hpp"
#include "linter/suppression.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "semantic/summarize.hpp"
#include "syntax/parse.hpp"

namespace {

using quelm::bench::best_round;
using quelm::bench::total_bytes;
using namespace quelm;

volatile size_t sink;  // keeps the measured work from being optimised away

std::vector<std::filesystem::path> input_paths(int argc, char** argv) {
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < argc; ++i) paths.emplace_back(argv[i]);
  if (paths.empty()) paths.emplace_back(QUELM_SHARED_DIR "/corpus");
  return paths;
}

double all_cores_ms(std::span<const std::filesystem::path> paths, const config::Settings& settings) {
  discovery::ExcludeFilter filter;
  linter::ProjectContext project;
  linter::LintFilesRequest request{paths, &settings, &filter, std::nullopt, &project};
  double seconds = best_round([&] {
    auto outcome = linter::lint_files(request);
    sink = outcome ? outcome->results.size() : 0;
  });
  return seconds * 1e3;
}

// Nanoseconds per call of the name test, over the files without syntax errors.
double name_test_ns(const std::vector<syntax::ParseResult>& parsed, const linter::RuleSet& rules,
                    const linter::LibraryContext& library) {
  std::vector<semantic::SemanticModel> models;
  std::vector<std::vector<syntax::SyntaxNode>> calls;
  size_t count = 0;
  for (const syntax::ParseResult& file : parsed) {
    models.push_back(semantic::build_semantic_model(file.root));
    calls.emplace_back();
    if (!file.errors.empty()) continue;
    for (const syntax::SyntaxNode& node : file.root.descendants()) {
      if (node.kind() == syntax::SyntaxKind::CALL_EXPR) calls.back().push_back(node);
    }
    count += calls.back().size();
  }
  std::optional<std::filesystem::path> no_path;
  std::vector<linter::IncludeProblem> no_problems;
  double seconds = best_round([&] {
    size_t yes = 0;
    for (size_t i = 0; i < parsed.size(); ++i) {
      if (calls[i].empty()) continue;
      linter::LintInputs inputs{no_path, parsed[i].root, models[i], rules, library, no_problems};
      linter::LintContext context(inputs, {});
      for (const syntax::SyntaxNode& call : calls[i]) yes += linter::rules::calls_base_function(context, call);
    }
    sink = yes;
  });
  return count == 0 ? 0.0 : seconds * 1e9 / static_cast<double>(count);
}

std::optional<env::LibraryIndex> project_index(const std::filesystem::path& dir) {
  auto environment = env::resolve_environment(env::read_julia_env(std::filesystem::absolute(dir)));
  if (!environment || !*environment) return std::nullopt;
  std::optional<std::filesystem::path> cache;
  if (std::optional<std::filesystem::path> root = env::library_cache_dir()) cache = env::versioned_cache_dir(*root);
  return env::build_library_index(std::span(&**environment, 1), cache);
}

int project_mode(const std::filesystem::path& dir) {
  auto started = std::chrono::steady_clock::now();
  std::optional<env::LibraryIndex> index = project_index(dir);
  double index_ms = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() * 1e3;
  if (!index) {
    std::fprintf(stderr, "bench_lint: no Julia environment resolves from %s\n", dir.c_str());
    return 1;
  }
  linter::ProjectLibrary library(*index);
  linter::ProjectContext project{linter::ProjectContextKind::Library, nullptr, &library};
  config::Settings settings;
  settings.lint.select =
      std::vector<std::string>(linter::PROJECT_CONTEXT_RULES.begin(), linter::PROJECT_CONTEXT_RULES.end());
  settings.lint.select->emplace_back("type-piracy");
  linter::RuleSet rules = linter::select_rules(settings.lint);

  std::vector<std::filesystem::path> paths;
  bench::collect_paths(std::filesystem::absolute(dir), paths);
  std::vector<std::string> sources;
  for (const std::filesystem::path& path : paths) sources.push_back(read_text_file(path).value_or(""));
  std::vector<syntax::ParseResult> parsed;
  std::vector<std::optional<std::filesystem::path>> lint_paths;
  std::vector<linter::LibraryContext> contexts;
  for (size_t i = 0; i < sources.size(); ++i) {
    parsed.push_back(syntax::parse_source(sources[i]));
    lint_paths.emplace_back(paths[i]);
    contexts.push_back(linter::library_context(project, paths[i]));
  }
  double parse = best_round([&] {
    for (const std::string& source : sources) sink = syntax::parse_source(source).errors.size();
  });
  std::vector<linter::IncludeProblem> no_problems;
  double lint = best_round([&] {
    for (size_t i = 0; i < parsed.size(); ++i) {
      if (!parsed[i].errors.empty()) continue;
      semantic::SemanticModel model = semantic::build_semantic_model(parsed[i].root);
      sink =
          linter::lint_file(lint_paths[i], parsed[i].root, model, rules, contexts[i], no_problems, nullptr, sources[i])
              .size();
    }
  });
  size_t complete = 0;
  size_t judged = 0;
  for (size_t i = 0; i < parsed.size(); ++i) {
    if (!parsed[i].errors.empty()) continue;
    semantic::SemanticModel model = semantic::build_semantic_model(parsed[i].root);
    linter::LintInputs inputs{lint_paths[i], parsed[i].root, model, rules, contexts[i], no_problems};
    linter::LintContext context(inputs, linter::scan_suppressions(parsed[i].root));
    complete += context.names_complete() ? 1 : 0;
    ++judged;
  }
  std::printf("index-build %.0f ms (%zu packages)\n", index_ms, index->packages.size());
  std::printf("project-lint %.1f MB/s\n", static_cast<double>(total_bytes(sources)) / lint / 1e6);
  std::printf("project-lint-vs-parse %.2fx\n", lint / parse);
  std::printf("names-complete %zu/%zu\n", complete, judged);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--project") return project_mode(argv[2]);
  std::optional<std::vector<std::string>> sources = bench::load_inputs(argc, argv, "bench_lint");
  if (!sources) return 1;
  double bytes = static_cast<double>(total_bytes(*sources));
  config::Settings settings;
  linter::RuleSet rules = linter::select_rules(settings.lint);
  linter::LibraryContext library = linter::library_context(linter::ProjectContext{}, std::nullopt);
  linter::ProjectContext project;

  std::vector<syntax::ParseResult> parsed;
  for (const std::string& source : *sources) parsed.push_back(syntax::parse_source(source));

  double parse = best_round([&] {
    for (const std::string& source : *sources) sink = syntax::parse_source(source).errors.size();
  });
  std::optional<std::filesystem::path> no_path;
  std::vector<linter::IncludeProblem> no_problems;
  double lint = best_round([&] {
    for (size_t i = 0; i < parsed.size(); ++i) {
      const syntax::ParseResult& file = parsed[i];
      if (!file.errors.empty()) continue;
      semantic::SemanticModel model = semantic::build_semantic_model(file.root);
      sink = linter::lint_file(no_path, file.root, model, rules, library, no_problems, nullptr, (*sources)[i]).size();
    }
  });
  double summary = best_round([&] {
    for (const syntax::ParseResult& file : parsed) sink = semantic::summarize_file(file.root).functions.size();
  });
  double fix_pass = best_round([&] {
    for (const std::string& source : *sources) {
      linter::FileLintResult result = linter::lint_text(no_path, source, rules, project);
      sink = linter::apply_fixes(source, result.diagnostics, false).applied;
    }
  });

  std::vector<semantic::SemanticModel> models;
  for (const syntax::ParseResult& file : parsed) models.push_back(semantic::build_semantic_model(file.root));
  double docstrings = best_round([&] {
    for (size_t i = 0; i < models.size(); ++i)
      sink = linter::analyze_docstrings(models[i], parsed[i].root).code_errors.size();
  });

  size_t complete = 0;
  size_t judged = 0;
  for (const syntax::ParseResult& file : parsed) {
    if (!file.errors.empty()) continue;
    semantic::SemanticModel model = semantic::build_semantic_model(file.root);
    linter::LintInputs inputs{no_path, file.root, model, rules, library, no_problems};
    linter::LintContext context(inputs, linter::scan_suppressions(file.root));
    complete += context.names_complete() ? 1 : 0;
    ++judged;
  }

  double name_tests = name_test_ns(parsed, rules, library);
  std::vector<std::filesystem::path> paths = input_paths(argc, argv);
  double cores = all_cores_ms(paths, settings);

  std::printf("parse %.1f MB/s\n", bytes / parse / 1e6);
  std::printf("lint %.1f MB/s\n", bytes / lint / 1e6);
  std::printf("lint-vs-parse %.2fx\n", lint / parse);
  std::printf("fix-pass %.1f MB/s\n", bytes / fix_pass / 1e6);
  std::printf("docstrings %.1f MB/s\n", bytes / docstrings / 1e6);
  std::printf("summary %.1f MB/s\n", bytes / summary / 1e6);
  std::printf("name-tests %.0f ns\n", name_tests);
  std::printf("names-complete %zu/%zu\n", complete, judged);
  std::printf("lint-all-cores %.0f ms\n", cores);
  return 0;
}
