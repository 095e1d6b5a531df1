// Semantic model throughput and memory. Every input is read and parsed first;
// then, on one thread and over several rounds, parsing alone and building the
// models of the parsed trees, and their control flow, are timed over all
// inputs. Speeds are MB/s (10^6 bytes per second) of the best round;
// semantic-vs-parse is the model time over the parse time; script-file is the
// file model built from each parsed tree and its finished model; summary is
// the module summary of each parsed tree; harvest is every package of the
// shared corpus (a folder `NAME.jl` with `src/NAME.jl`) harvested from disk,
// reading and parsing included, over the bytes of the files it walked;
// resolve resolves every reference of every model without a library, and
// resolve-vs-parse is its time over the parse time. Model memory
// is the heap the finished models hold per
// source byte: the capacity of every table and list, and each long name's
// shared buffer once.
//
//   build/bench_semantic [FILES or FOLDERS...]   (default: every .jl file of the shared corpus)

#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench_inputs.hpp"
#include "common/system.hpp"
#include "common/thread.hpp"
#include "env/package_harvest.hpp"
#include "semantic/control_flow.hpp"
#include "semantic/resolution.hpp"
#include "semantic/script_file.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "semantic/summarize.hpp"
#include "syntax/parse.hpp"

namespace {

using quelm::bench::best_round;
using quelm::bench::total_bytes;
using namespace quelm::semantic;

volatile size_t sink;  // keeps the measured work from being optimised away

class NoLibrary : public LibraryLookup {
 public:
  const ModuleSummary* find_package(std::string_view) const override { return nullptr; }
};

class ModelMemory {
 public:
  size_t bytes() const { return bytes_; }

  void add(const SemanticModel& model) {
    add_table(model.scopes);
    for (const Scope& scope : model.scopes) {
      add_table(scope.bindings);
      if (scope.name) add_name(*scope.name);
    }
    add_table(model.bindings);
    for (const Binding& binding : model.bindings) add_name(binding.name);
    add_table(model.references);
    for (const Reference& reference : model.references) add_name(reference.name);
    add_table(model.imports);
    for (const ImportDecl& import : model.imports) add_import(import);
    add_table(model.exports);
    for (const ExportDecl& entry : model.exports) add_name(entry.name);
    add_table(model.qualified_reads);
    for (const QualifiedRead& read : model.qualified_reads) add_names(read.path);
    add_table(model.docstrings);
    for (const DocstringEntry& entry : model.docstrings) {
      if (!entry.text) continue;
      if (entry.text->text.capacity() > 15) bytes_ += entry.text->text.capacity() + 1;
      add_table(entry.text->map.runs);
    }
  }

 private:
  template <class T>
  void add_table(const std::vector<T>& table) {
    bytes_ += table.capacity() * sizeof(T);
  }
  void add_name(const Name& name) {
    if (name.size() > Name::INLINE_CAPACITY && long_names_.insert(name.view().data()).second) bytes_ += name.size() + 8;
  }
  void add_names(const std::vector<Name>& names) {
    add_table(names);
    for (const Name& name : names) add_name(name);
  }
  void add_import(const ImportDecl& import) {
    add_names(import.module_path);
    if (import.alias) add_name(*import.alias);
    if (!import.names) return;
    add_table(*import.names);
    for (const ImportedName& item : *import.names) {
      add_name(item.name);
      if (item.alias) add_name(*item.alias);
    }
  }

  size_t bytes_ = 0;
  std::unordered_set<const char*> long_names_;
};

struct CorpusPackage {
  std::filesystem::path dir;
  std::string name;
};

std::vector<CorpusPackage> corpus_packages() {
  std::vector<CorpusPackage> packages;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(QUELM_SHARED_DIR "/corpus", error)) {
    std::string name = entry.path().stem().string();
    if (entry.path().extension() == ".jl" && std::filesystem::is_regular_file(entry.path() / "src" / (name + ".jl")))
      packages.push_back({entry.path(), name});
  }
  return packages;
}

// Prints nothing without corpus packages.
void measure_harvest() {
  std::vector<CorpusPackage> packages = corpus_packages();
  double bytes = 0;
  for (const CorpusPackage& package : packages)
    for (const auto& file : quelm::env::harvest_package(package.dir, package.name).files)
      bytes += static_cast<double>(std::filesystem::file_size(package.dir / file));
  if (bytes == 0) return;
  double harvest = best_round([&] {
    size_t n = 0;
    for (const CorpusPackage& package : packages)
      n += quelm::env::harvest_package(package.dir, package.name).files.size();
    sink = n;
  });
  std::printf("harvest %.1f MB/s\n", bytes / harvest / 1e6);
}

void measure(const std::vector<std::string>& sources) {
  double bytes = static_cast<double>(total_bytes(sources));
  std::vector<quelm::syntax::SyntaxNode> roots;
  roots.reserve(sources.size());
  for (const auto& source : sources) roots.push_back(quelm::syntax::parse_source(source).root);
  double parse = best_round([&] {
    size_t n = 0;
    for (const auto& source : sources) n += quelm::syntax::parse_source(source).errors.size();
    sink = n;
  });
  double semantic = best_round([&] {
    size_t n = 0;
    for (const auto& root : roots) n += build_semantic_model(root).references.size();
    sink = n;
  });
  double cfg = best_round([&] {
    size_t n = 0;
    for (const auto& root : roots) n += control_flow(root).regions.size();
    sink = n;
  });
  std::vector<SemanticModel> models;
  models.reserve(roots.size());
  for (const auto& root : roots) models.push_back(build_semantic_model(root));
  double script_file = best_round([&] {
    size_t n = 0;
    for (size_t i = 0; i < roots.size(); ++i)
      n += assemble_file_model(roots[i], models[i], "/bench/src/file.jl", true).events.size();
    sink = n;
  });
  double summary = best_round([&] {
    size_t n = 0;
    for (const auto& root : roots) n += summarize_file(root).functions.size();
    sink = n;
  });
  NoLibrary library;
  double resolve = best_round([&] {
    size_t n = 0;
    for (const SemanticModel& model : models) {
      ResolveContext context{model, library, std::nullopt, nullptr, "", std::nullopt};
      for (const Reference& reference : model.references) {
        n += static_cast<uint32_t>(
            resolve_name(context, reference.name.view(), reference.start, reference.is_macro).kind);
      }
    }
    sink = n;
  });
  ModelMemory memory;
  for (const SemanticModel& model : models) memory.add(model);
  std::printf("parse %.1f MB/s\n", bytes / parse / 1e6);
  std::printf("semantic %.1f MB/s\n", bytes / semantic / 1e6);
  std::printf("semantic-vs-parse %.2fx\n", semantic / parse);
  std::printf("cfg %.1f MB/s\n", bytes / cfg / 1e6);
  std::printf("script-file %.1f MB/s\n", bytes / script_file / 1e6);
  std::printf("summary %.1f MB/s\n", bytes / summary / 1e6);
  std::printf("resolve %.1f MB/s\n", bytes / resolve / 1e6);
  std::printf("resolve-vs-parse %.2fx\n", resolve / parse);
  std::printf("model-memory %.1fx\n", static_cast<double>(memory.bytes()) / bytes);
  measure_harvest();
}

}  // namespace

int main(int argc, char** argv) {
  quelm::keep_freed_memory();  // as the program does
  auto loaded = quelm::bench::load_inputs(argc, argv, "bench_semantic");
  if (!loaded) return 1;
  // Deep trees are built recursively: run where the program runs, on a large stack.
  quelm::run_with_large_stack([&] { measure(*loaded); });
  return 0;
}
