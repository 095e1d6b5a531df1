#pragma once
// The include problems of the files a lint run examines: for every include
// call with a resolved target, whether the target is missing, whether it
// leads back to the including file, and whether it repeats an earlier include
// of the same target from the same module. The include rules only look the
// problems up; only this graph touches the file system.
//
// Files of the run are never read again: their trees are used. Any other file
// a search meets is read at most once per build, and only when it is a
// regular file, so `include("/dev/zero")` neither blocks nor reads forever.

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "linter/include_problem.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter {

// One file to examine: its path as linted (relative or absolute) and its tree.
struct IncludeGraphEntry {
  std::filesystem::path path;
  syntax::SyntaxNode root;
};

// Paths compare component by component with every "." dropped, so "./a.jl"
// and "a.jl" name the same entry.
struct IncludePathLess {
  bool operator()(const std::filesystem::path& a, const std::filesystem::path& b) const;
};

class IncludeGraph {
 public:
  // The problems of the file, in call order (a call's missing or cycle
  // problem before its duplicate problem); empty for a file without any.
  std::span<const IncludeProblem> problems_of(const std::filesystem::path& path) const;

  size_t file_count() const { return problems_.size(); }

 private:
  friend IncludeGraph build_include_graph(std::span<const IncludeGraphEntry> entries);
  std::map<std::filesystem::path, std::vector<IncludeProblem>, IncludePathLess> problems_;
};

IncludeGraph build_include_graph(std::span<const IncludeGraphEntry> entries);

// The absolute, lexically normalised targets of the file's include calls that
// have one, in call order.
std::vector<std::filesystem::path> resolved_include_targets(const syntax::SyntaxNode& root,
                                                            const std::filesystem::path& absolute_file);

}  // namespace quelm::linter
