#pragma once
// The library index of a `lint` run: built only when an enabled rule judges
// names against the project and its packages. The Julia environment is
// resolved from the first path argument (its folder when it names a file);
// an environment that cannot be resolved means no index, silently.

#include <filesystem>
#include <optional>
#include <span>

#include "env/library_index.hpp"
#include "linter/rule_set.hpp"

namespace quelm::cli {

// Where the environment is looked for: the first path, or the folder of the
// file it names, made absolute; a bare file name's folder is the working
// folder.
std::filesystem::path lint_environment_start(const std::filesystem::path& first_path);

// None when the rules need no index, or when no environment resolves.
std::optional<env::LibraryIndex> lint_library_index(const linter::RuleSet& rules,
                                                    std::span<const std::filesystem::path> paths);

}  // namespace quelm::cli
