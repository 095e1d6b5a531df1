#pragma once
// The harvest of one package: its entry file walked with every static
// include it reaches, into one PackageSummary. Harvesting never fails: a
// missing or unreadable entry, unreadable or computed includes, repeated
// includes and syntax errors become issues, and the rest is harvested.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "semantic/summary_includes.hpp"

namespace quelm::env {

// The package `name` from the entry file, with paths relative to `root`.
// Without a readable entry the root module holds only its own name.
// With `computed_below`, the files below it that a computed include may
// bring in are walked too (see summarize_with_includes).
semantic::PackageSummary harvest_source_tree(const std::filesystem::path& root, const std::filesystem::path& entry,
                                             std::string_view name,
                                             const std::optional<std::filesystem::path>& computed_below = std::nullopt);

// The package in `dir`, entered at `src/NAME.jl`, with the files of `src/`
// that its computed includes may bring in, and its extensions below `ext/`.
semantic::PackageSummary harvest_package(const std::filesystem::path& dir, std::string_view name);

// Texts that stand in for files, by normalised absolute path: the open
// documents of the editor.
using OpenTexts = std::map<std::filesystem::path, std::shared_ptr<const std::string>>;

// The same, with the open documents' texts read in place of their files, so
// that an include edited but not saved is followed where it now leads.
semantic::PackageSummary harvest_package(const std::filesystem::path& dir, std::string_view name,
                                         const OpenTexts& texts);

}  // namespace quelm::env
