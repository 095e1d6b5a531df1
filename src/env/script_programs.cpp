#include "env/script_programs.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "text/path.hpp"

namespace quelm::env {
namespace fs = std::filesystem;
using semantic::HostPath;
using semantic::ScriptFile;
using semantic::ScriptProgram;

namespace {

HostPath joined(const HostPath& base, const semantic::ModulePath& below) {
  HostPath path;
  path.reserve(base.size() + below.size());
  path.insert(path.end(), base.begin(), base.end());
  for (const semantic::Name& name : below) path.emplace_back(name.view());
  return path;
}

// One file being walked at one module path, and how far its events are.
struct Frame {
  fs::path path;
  HostPath module_path;
  std::shared_ptr<const ScriptFile> file;
  size_t next_event = 0;
};

// Depth first, on an explicit stack: a long chain of includes needs no
// room on the thread's stack.
class ProgramWalk {
 public:
  ProgramWalk(ScriptProgram& program, const ScriptFileSource& files) : program_(program), files_(files) {}

  void run(const fs::path& entry) {
    enter(entry, {});
    while (!stack_.empty()) step();
  }

 private:
  void enter(const fs::path& path, HostPath module_path) {
    if (in_progress_.contains(path)) {
      program_.incomplete = true;
      return;
    }
    if (!program_.file_module_paths[path].insert(module_path).second) return;
    std::shared_ptr<const ScriptFile> file = files_.script_file(path);
    if (!file) {
      program_.incomplete = true;
      return;
    }
    if (file->incomplete) program_.incomplete = true;
    for (const auto& [below, scope] : file->modules) {
      semantic::HostModule& module = program_.modules[joined(module_path, below)];
      for (const semantic::Name& name : scope.names) module.names.emplace(name.view());
      for (const semantic::ImportSummary& entry : scope.imports) {
        module.imports.push_back(entry);
        module.imports.back().location.path = path.string();
      }
      module.aliases.insert(module.aliases.end(), scope.aliases.begin(), scope.aliases.end());
    }
    in_progress_.insert(path);
    stack_.push_back({path, std::move(module_path), std::move(file), 0});
  }

  // The next event of the innermost file: a `using` joins its module, an
  // include enters its target. Uses are taken from the events rather than
  // from the file's module scopes, which hold the same statements: so each
  // counts once, in the order the program runs them.
  void step() {
    Frame& top = stack_.back();
    if (top.next_event == top.file->events.size()) {
      in_progress_.erase(top.path);
      fs::path path = std::move(top.path);
      HostPath module_path = std::move(top.module_path);
      stack_.pop_back();
      std::span<const fs::path> adopted = files_.adopted_files(path);
      // Pushed last first, so that they are walked in their order.
      for (auto file = adopted.rbegin(); file != adopted.rend(); ++file) enter(*file, module_path);
      return;
    }
    const semantic::ScriptEvent& event = top.file->events[top.next_event++];
    if (const auto* use = std::get_if<semantic::UsingEvent>(&event)) {
      std::vector<std::string> used;
      used.reserve(use->path.size());
      for (const semantic::Name& segment : use->path) used.emplace_back(segment.view());
      // A module used again brings nothing new: the first use answers.
      std::vector<semantic::UsingSummary>& usings = program_.modules[joined(top.module_path, use->module_path)].usings;
      semantic::UsingSummary entry{use->dots, std::move(used)};
      if (std::ranges::find(usings, entry) == usings.end()) usings.push_back(std::move(entry));
      return;
    }
    const semantic::IncludeEdge& include = std::get<semantic::IncludeEdge>(event);
    if (!include.target) {
      program_.incomplete = true;
      return;
    }
    // `top` is not used after this: entering may move the stack.
    enter(text::normalize_path(*include.target), joined(top.module_path, include.module_path));
  }

  ScriptProgram& program_;
  const ScriptFileSource& files_;
  std::vector<Frame> stack_;
  std::set<fs::path> in_progress_;
};

}  // namespace

ScriptProgram build_script_program(const fs::path& entry, const ScriptFileSource& files) {
  ScriptProgram program;
  program.entry = text::normalize_path(entry);
  ProgramWalk(program, files).run(program.entry);
  return program;
}

}  // namespace quelm::env
