#pragma once
// What the lint of a document runs: the rule sets of its configuration and
// the entry points of its project.

#include <filesystem>
#include <vector>

#include "linter/rule_set.hpp"

namespace quelm::ide {

struct LintConfig {
  // The `[project]` entry points, absolute, sorted, without duplicates;
  // empty when the configuration comes from no file.
  std::vector<std::filesystem::path> entry_points;
  // The `[lint]` selection.
  linter::RuleSet plain;
  // The selection with the seven project-context rules added: for a file of
  // a workspace package once the library index is in, which holds what they
  // judge names against.
  linter::RuleSet project;
  // The selection for script files ("undefined-name" added without `select`).
  linter::RuleSet script;
  // Whether the `[lint]` selection judges names against the project's
  // library (a project-context rule is on), which `quelm lint` then builds:
  // a file outside the workspace packages reads the index only then.
  bool judged_in_library = false;
};

}  // namespace quelm::ide
