#pragma once
// Workspace symbols: the definitions of the workspace packages whose names
// hold the query as a case-insensitive subsequence, from the summaries of
// the library index, their positions read from the files on disk. The
// packages are copied out of the snapshot first, so the search itself needs
// no database and a write that starts meanwhile cannot cancel it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.hpp"
#include "ide/symbol_kind.hpp"
#include "protocol/lsp_position.hpp"
#include "semantic/summary_includes.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

struct WorkspaceSymbolMatch {
  std::string name;
  std::string path;  // as the summary records it
  uint32_t start = 0;
  uint32_t end = 0;
  std::optional<std::string> container_name;
  SymbolKind kind = SymbolKind::Function;
};

struct WorkspaceSymbol {
  std::string name;
  SymbolKind kind = SymbolKind::Function;
  std::optional<std::string> container_name;
  protocol::LspLocation location;
};

// A workspace package as the search needs it, taken out of the snapshot.
struct WorkspacePackage {
  std::shared_ptr<const semantic::PackageSummary> summary;
  std::filesystem::path root;
};

// The workspace packages in the index's order; those without a summary or a
// root directory are left out.
std::vector<WorkspacePackage> workspace_packages(const db::DbSnapshot& snapshot);

// Whether the query, lowercased, is a subsequence of the name, lowercased
// (both with the full lowercase mapping). The empty query matches all.
bool symbol_name_matches(std::string_view name, std::string_view query);

// Appends a match when the name matches.
void match_workspace_symbol(std::string_view name, const std::optional<std::string>& container,
                            const semantic::SourceLocation& location, SymbolKind kind, std::string_view query,
                            std::vector<WorkspaceSymbolMatch>& matches);

// Every definition of the module and its nested modules, each module just
// before its contents.
void collect_workspace_symbols(const semantic::ModuleSummary& module, std::string_view query,
                               std::vector<WorkspaceSymbolMatch>& matches);

// One package's texts, each file read once: none for a file that could not be read.
class PackageFileCache {
 public:
  struct File {
    std::string text;
    text::LineIndex index;
    explicit File(std::string contents) : text(std::move(contents)), index(text) {}
  };
  const File* file(const std::filesystem::path& path);

 private:
  std::vector<std::pair<std::filesystem::path, std::unique_ptr<File>>> files_;
};

std::optional<WorkspaceSymbol> to_workspace_symbol(const WorkspaceSymbolMatch& match, const std::filesystem::path& root,
                                                   PackageFileCache& cache, text::PositionEncoding encoding);

// The symbols of every package in turn, each package's in the order found;
// nothing is sorted, merged or cut.
void workspace_symbols(const std::vector<WorkspacePackage>& packages, std::string_view query,
                       text::PositionEncoding encoding, const std::function<void(WorkspaceSymbol)>& produce);

}  // namespace quelm::ide
