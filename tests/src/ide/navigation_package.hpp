#pragma once
// A small workspace package made at test time for the navigation features:
// sibling modules, a relative whole-module `using`, an import list, a
// qualified use and an export list, harvested and stored as the analysis
// thread stores a workspace.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "db/database.hpp"
#include "db/library_updates.hpp"
#include "env/library_index.hpp"
#include "env/package_harvest.hpp"
#include "protocol/lsp_position.hpp"
#include "support/temp_tree.hpp"

namespace quelm::ide::navigation_package {

inline constexpr const char* ENTRY =
    "module P\n"
    "include(\"types.jl\")\n"
    "include(\"ops.jl\")\n"
    "greet() = Types.pkgerror(\"hi\")\n"
    "end\n";
inline constexpr const char* TYPES =
    "module Types\n"
    "export pkgerror\n"
    "pkgerror(msg) = error(msg)\n"
    "pkgerror(msg, code) = error(msg)\n"
    "const LIMIT = 3\n"
    "end\n";
inline constexpr const char* OPS =
    "module Ops\n"
    "using ..Types\n"
    "import ..Types: LIMIT\n"
    "function run(x)\n"
    "    y = x + LIMIT\n"
    "    pkgerror(\"bad $y\")\n"
    "end\n"
    "end\n";

inline void write_package(testing::TempTree& tree) {
  tree.file("P/src/P.jl", ENTRY);
  tree.file("P/src/types.jl", TYPES);
  tree.file("P/src/ops.jl", OPS);
}

inline void load_package(db::AnalysisDatabase& database, const std::filesystem::path& root) {
  env::LibraryIndex index = env::build_base_index();
  index.packages.insert_or_assign("P",
                                  std::make_shared<const semantic::PackageSummary>(env::harvest_package(root, "P")));
  index.roots.insert_or_assign("P", root);
  index.workspaces.push_back("P");
  db::apply_library_index(database, std::move(index));
}

// The offset of the `nth` (from 0) occurrence of `needle` in `text`, plus `delta`.
inline uint32_t offset_in(std::string_view text, std::string_view needle, size_t nth = 0, uint32_t delta = 0) {
  size_t at = text.find(needle);
  for (size_t i = 0; i < nth && at != std::string_view::npos; ++i) at = text.find(needle, at + 1);
  if (at == std::string_view::npos) throw std::logic_error("needle not in text");
  return static_cast<uint32_t>(at) + delta;
}

// The same as a protocol position of an ASCII text.
inline protocol::LspPosition position_in(std::string_view text, std::string_view needle, size_t nth = 0,
                                         uint32_t delta = 0) {
  uint32_t offset = offset_in(text, needle, nth, delta);
  size_t line_start = text.rfind('\n', offset == 0 ? 0 : offset - 1);
  line_start = line_start == std::string_view::npos || offset == 0 ? 0 : line_start + 1;
  auto line = static_cast<uint32_t>(std::count(text.begin(), text.begin() + offset, '\n'));
  return {line, static_cast<uint32_t>(offset - line_start)};
}

// "FILE LINE:CHAR-LINE:CHAR" of a protocol location.
inline std::string location_line(const nlohmann::json& location) {
  std::string uri = location["uri"];
  const nlohmann::json& range = location["range"];
  return uri.substr(uri.rfind('/') + 1) + " " + std::to_string(range["start"]["line"].get<int>()) + ":" +
         std::to_string(range["start"]["character"].get<int>()) + "-" +
         std::to_string(range["end"]["line"].get<int>()) + ":" + std::to_string(range["end"]["character"].get<int>());
}

}  // namespace quelm::ide::navigation_package
