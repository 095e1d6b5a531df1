#pragma once
// The names that the files of one module use, across include calls. An
// included file runs in the module of its include call, so a name imported by
// `src/Pkg.jl` for the files it includes is read, qualified through or
// extended with methods in those files, and files that one `runtests.jl`
// includes see each other's imports.
//
//   module Pkg                         # src/Pkg.jl
//   import Base: show                  # used: steps.jl extends `show`
//   include("steps.jl")
//   end
//
// A module is a global scope of a file (its top level or a `module` in it)
// together with the top levels of the files included there, transitively.
// The uses are gathered once per module, and only for the names some file of
// the module imports without using them itself. Files that the given ones
// include and that are not among them are read from disk (regular files
// only), each once; what includes a given file from outside is not known.
//
// Pure over the given trees and models and the files read; the result is
// read-only and may be shared by threads.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "semantic/include_calls.hpp"
#include "semantic/model.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter {

// One file whose module uses are asked for: its path as linted, its tree and
// its model. `text`, when given, is the tree's text, so that a file without
// the word "include" needs no walk for include calls; `includes`, when
// given, are the tree's include calls (a caller that keeps them), and no
// walk is made at all.
struct ModuleUsesEntry {
  std::filesystem::path path;
  syntax::SyntaxNode root;
  const semantic::SemanticModel* model = nullptr;
  std::optional<std::string_view> text = std::nullopt;
  std::optional<std::span<const semantic::IncludeLiteral>> includes = std::nullopt;
};

class ModuleUses;

// What one file may ask about the modules its global scopes belong to.
class FileModuleUses {
 public:
  FileModuleUses(const ModuleUses& uses, uint32_t file) : uses_(&uses), file_(file) {}

  // Whether another file of the module of `scope` (any scope of the file's
  // model; its global scope counts) uses the name: reads it, qualifies
  // through it, defines a method of it or exports it. Macro names carry "@".
  bool used_in_module(semantic::ScopeId scope, std::string_view name) const;
  // Whether the file's top level lies inside a `module`: the file is included,
  // directly or through other files, from within one.
  bool top_level_in_module() const;
  // Whether another file looked at includes this one: its top level then
  // runs where that include call stands and sees what that file sees
  // (`using Test` of a runtests.jl for the test files it includes).
  bool included_by_another() const;

 private:
  const ModuleUses* uses_;
  uint32_t file_;
};

class ModuleUses {
 public:
  ModuleUses();
  ModuleUses(ModuleUses&&) noexcept;
  ModuleUses& operator=(ModuleUses&&) noexcept;
  ~ModuleUses();

  // The view of the i-th entry given to gather_module_uses.
  FileModuleUses of(size_t entry) const { return FileModuleUses(*this, static_cast<uint32_t>(entry)); }

 private:
  friend class FileModuleUses;
  friend class ModuleUsesBuilder;
  struct File;

  uint32_t unit_of(uint32_t file, semantic::ScopeId scope) const;

  std::vector<File> files_;
  std::vector<uint32_t> unit_of_node_;                 // every node's unit, after the unions
  std::vector<std::unordered_set<std::string>> used_;  // per unit: the candidates some member uses
  std::vector<bool> unit_in_module_;                   // per unit: whether a member is a `module`
  std::vector<bool> included_;                         // per file: whether another file includes it
};

ModuleUses gather_module_uses(std::span<const ModuleUsesEntry> entries);

}  // namespace quelm::linter
