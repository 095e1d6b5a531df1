// Prints the semantic model of a Julia file, one line per record in table
// order (the format of semantic/model_dump.hpp), or checks the invariants of
// the models of many files.
//
//   build/semantic_dump FILE
//   build/semantic_dump --cfg FILE
//   build/semantic_dump --check FILES or FOLDERS...
//   build/semantic_dump --script FILE
//   build/semantic_dump --summary FILE
//   build/semantic_dump --harvest DIR NAME
//   build/semantic_dump --resolve FILE [--package NAME=DIR]... [--module NAME[.SUB...]]
//
// --cfg prints the file's control flow (the format of dump_control_flow in
// semantic/control_flow.hpp); --script prints the file model (the format of
// semantic/script_file_dump.hpp); --summary prints the file's module
// summary as JSON (semantic/summary_json.hpp); --harvest prints the package NAME
// harvested from DIR (entered at DIR/src/NAME.jl) as JSON. --resolve prints
// every reference of FILE as `NAME START -> RESOLUTION` (semantic/resolution_dump.hpp):
// the library holds each --package harvest and the built-in Base and Core
// (unless a --package replaces them); --module puts the file in the module
// SUB of package NAME, resolved in its own form. --check also checks each file's control
// flow and file model, and prints `FILE: MESSAGE` for each broken invariant (a file that
// cannot be read counts as one), then
// `semantic check: N files, B bindings, R references, F failures`, and exits
// with status 1 when there is a failure.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.hpp"
#include "common/invariant.hpp"
#include "common/thread.hpp"
#include "env/base_exports.hpp"
#include "env/library_index.hpp"
#include "env/package_harvest.hpp"
#include "semantic/control_flow.hpp"
#include "semantic/model_check.hpp"
#include "semantic/model_dump.hpp"
#include "semantic/resolution_dump.hpp"
#include "semantic/script_file.hpp"
#include "semantic/script_file_check.hpp"
#include "semantic/script_file_dump.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "semantic/summarize.hpp"
#include "semantic/summary_json.hpp"
#include "syntax/parse.hpp"

namespace {

namespace fs = std::filesystem;
using quelm::semantic::SemanticModel;

// Files as named; folders as their .jl files, sorted.
std::vector<fs::path> expand_paths(char** first, char** last) {
  std::vector<fs::path> paths;
  for (char** arg = first; arg != last; ++arg) {
    fs::path path(*arg);
    std::error_code error;
    if (!fs::is_directory(path, error)) {
      paths.push_back(path);
      continue;
    }
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(path, error))
      if (entry.is_regular_file() && entry.path().extension() == ".jl") found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    paths.insert(paths.end(), found.begin(), found.end());
  }
  return paths;
}

struct CheckTotals {
  size_t files = 0;
  size_t bindings = 0;
  size_t references = 0;
  size_t failures = 0;
};

void check_file(const fs::path& path, CheckTotals& totals) {
  ++totals.files;
  quelm::Result<std::string> text = quelm::read_text_file(path);
  if (!text) {
    std::printf("%s: %s\n", path.c_str(), text.error().c_str());
    ++totals.failures;
    return;
  }
  auto report = [&](const std::vector<std::string>& messages) {
    for (const std::string& message : messages) std::printf("%s: %s\n", path.c_str(), message.c_str());
    totals.failures += messages.size();
  };
  try {
    quelm::syntax::ParseResult parsed = quelm::syntax::parse_source(*text);
    SemanticModel model = quelm::semantic::build_semantic_model(parsed.root);
    totals.bindings += model.bindings.size();
    totals.references += model.references.size();
    report(quelm::semantic::check_model(model, *text));
    report(quelm::semantic::check_control_flow(quelm::semantic::control_flow(parsed.root), parsed.root));
    quelm::semantic::ScriptFile script =
        quelm::semantic::assemble_file_model(parsed.root, model, path, parsed.errors.empty());
    report(quelm::semantic::check_script_file(script, model));
  } catch (const quelm::InvariantError& error) {
    std::printf("%s: %s\n", path.c_str(), error.what());
    ++totals.failures;
  }
}

int run_check(char** first, char** last) {
  CheckTotals totals;
  for (const fs::path& path : expand_paths(first, last)) check_file(path, totals);
  std::printf("semantic check: %zu files, %zu bindings, %zu references, %zu failures\n", totals.files, totals.bindings,
              totals.references, totals.failures);
  return totals.failures > 0 ? 1 : 0;
}

enum class DumpMode { Model, ControlFlow, Script, Summary };

std::string dump_of(const char* path, const std::string& text, DumpMode mode) {
  if (mode == DumpMode::Script)
    return quelm::semantic::dump_script_file(quelm::semantic::script_file_from_text(path, text));
  quelm::syntax::SyntaxNode root = quelm::syntax::parse_source(text).root;
  if (mode == DumpMode::ControlFlow)
    return quelm::semantic::dump_control_flow(quelm::semantic::control_flow(root), root);
  if (mode == DumpMode::Summary) return quelm::semantic::summary_json(quelm::semantic::summarize_file(root)) + "\n";
  return quelm::semantic::dump_model(quelm::semantic::build_semantic_model(root));
}

int run_dump(const char* path, DumpMode mode) {
  quelm::Result<std::string> text = quelm::read_text_file(path);
  if (!text) {
    std::fprintf(stderr, "semantic_dump: %s\n", text.error().c_str());
    return 2;
  }
  std::string dump = dump_of(path, *text, mode);
  std::fwrite(dump.data(), 1, dump.size(), stdout);
  return 0;
}

int run_harvest(const char* dir, const char* name) {
  std::string dump = quelm::semantic::package_summary_json(quelm::env::harvest_package(dir, name)) + "\n";
  std::fwrite(dump.data(), 1, dump.size(), stdout);
  return 0;
}

struct ResolveArguments {
  const char* file = nullptr;
  std::vector<std::pair<std::string, fs::path>> packages;
  std::vector<std::string> module;  // package name, then sub-modules
};

std::vector<std::string> dotted_segments(std::string_view text) {
  std::vector<std::string> segments;
  for (size_t start = 0;;) {
    size_t dot = text.find('.', start);
    segments.emplace_back(text.substr(start, dot - start));
    if (dot == std::string_view::npos) return segments;
    start = dot + 1;
  }
}

bool parse_resolve_arguments(int argc, char** argv, ResolveArguments& arguments) {
  if (argc < 3) return false;
  arguments.file = argv[2];
  for (int i = 3; i < argc; i += 2) {
    if (i + 1 >= argc) return false;
    std::string_view option = argv[i];
    std::string_view value = argv[i + 1];
    size_t equals = value.find('=');
    if (option == "--package" && equals != std::string_view::npos && equals > 0) {
      arguments.packages.emplace_back(std::string(value.substr(0, equals)), fs::path(value.substr(equals + 1)));
    } else if (option == "--module" && !value.empty()) {
      arguments.module = dotted_segments(value);
    } else {
      return false;
    }
  }
  return true;
}

int run_resolve(const ResolveArguments& arguments) {
  quelm::Result<std::string> text = quelm::read_text_file(arguments.file);
  if (!text) {
    std::fprintf(stderr, "semantic_dump: %s\n", text.error().c_str());
    return 2;
  }
  quelm::env::PackageMap packages = quelm::env::init_base_exports();
  for (const auto& [name, dir] : arguments.packages) {
    packages[name] = std::make_shared<const quelm::semantic::PackageSummary>(quelm::env::harvest_package(dir, name));
  }
  quelm::env::PackageMapLookup library(packages);
  quelm::syntax::SyntaxNode root = quelm::syntax::parse_source(*text).root;
  SemanticModel model = quelm::semantic::build_semantic_model(root);
  quelm::semantic::ResolveContext context{model, library, std::nullopt, nullptr, "", std::nullopt};
  if (!arguments.module.empty()) {
    context.package_name = arguments.module.front();
    context.module_path.emplace();
    for (size_t i = 1; i < arguments.module.size(); ++i) context.module_path->emplace_back(arguments.module[i]);
    if (const quelm::semantic::PackageSummary* package = quelm::env::library_package(packages, context.package_name))
      context.package_root = &package->root;
  }
  std::string dump = quelm::semantic::dump_reference_resolutions(context);
  std::fwrite(dump.data(), 1, dump.size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view option = argc >= 2 ? std::string_view(argv[1]) : std::string_view();
  bool check = option == "--check";
  bool harvest = option == "--harvest";
  bool resolve = option == "--resolve";
  ResolveArguments resolve_arguments;
  DumpMode mode = option == "--cfg"       ? DumpMode::ControlFlow
                  : option == "--script"  ? DumpMode::Script
                  : option == "--summary" ? DumpMode::Summary
                                          : DumpMode::Model;
  bool bad_arguments = check     ? argc < 3
                       : harvest ? argc != 4
                       : resolve ? !parse_resolve_arguments(argc, argv, resolve_arguments)
                                 : argc != (mode == DumpMode::Model ? 2 : 3);
  if (bad_arguments) {
    std::fprintf(stderr,
                 "usage: semantic_dump FILE\n       semantic_dump --cfg FILE\n       semantic_dump --check FILES...\n"
                 "       semantic_dump --script FILE\n       semantic_dump --summary FILE\n"
                 "       semantic_dump --harvest DIR NAME\n"
                 "       semantic_dump --resolve FILE [--package NAME=DIR]... [--module NAME[.SUB...]]\n");
    return 2;
  }
  int status = 0;
  // Deep trees are built recursively: run where the program runs, on a large stack.
  quelm::run_with_large_stack([&] {
    status = check     ? run_check(argv + 2, argv + argc)
             : harvest ? run_harvest(argv[2], argv[3])
             : resolve ? run_resolve(resolve_arguments)
                       : run_dump(argv[argc - 1], mode);
  });
  return status;
}
