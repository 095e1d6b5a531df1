/*
 * Answers a symbol search in two phases. While a database snapshot is at hand, workspace_packages
 * takes out shared summaries and root directories; workspace_symbols then works from those alone.
 * For each package it walks the module tree and gathers matches as byte offsets, and only
 * afterwards opens the files those matches name to turn offsets into editor positions. Results go
 * to the caller's callback one by one, and a match whose file or URI cannot be had is dropped
 * without stopping the rest.
 */
#include "ide/workspace_symbols.hpp"

#include <algorithm>

#include "common/file_io.hpp"
#include "common/unicode_text.hpp"
#include "common/utf8.hpp"
#include "db/library_lookups.hpp"
#include "ide/definition/definition_targets.hpp"
#include "text/path.hpp"
#include "text/uri.hpp"

namespace quelm::ide {
namespace {

using semantic::ModuleSummary;

// The lowercased characters of a text, read one at a time.
class LowercaseReader {
 public:
  // Keeps a view, so the text must outlive the reader.
  explicit LowercaseReader(std::string_view text) : text_(text) {}

  // One character can lowercase to several: U+0130 becomes "i" and a combining dot, so one call
  // returns the "i" and the next takes the dot from `buffer_` before more text is decoded.
  std::optional<char32_t> next() {
    if (pending_ < count_) return buffer_[pending_++];
    if (offset_ >= text_.size()) return std::nullopt;
    utf8::Decoded decoded = utf8::decode(text_, offset_);
    // An invalid byte stands for itself.
    char32_t code_point = decoded.length == 0 ? static_cast<unsigned char>(text_[offset_]) : decoded.code_point;
    // An undecodable byte reports length 0; stepping by 1 there keeps the reader from meeting the
    // same byte forever.
    offset_ += decoded.length == 0 ? 1 : decoded.length;
    count_ = unicode::full_lowercase(code_point, buffer_);
    pending_ = 1;
    return buffer_[0];
  }

 private:
  std::string_view text_;
  size_t offset_ = 0;
  char32_t buffer_[3] = {};
  size_t count_ = 0;
  size_t pending_ = 0;
};

std::optional<std::string> container_of(const ModuleSummary& module) { return module.name; }

}  // namespace

std::vector<WorkspacePackage> workspace_packages(const db::DbSnapshot& snapshot) {
  std::vector<WorkspacePackage> packages;
  for (const std::string& name : db::library_workspaces(snapshot)) {
    std::shared_ptr<const semantic::PackageSummary> summary = db::library_package(snapshot, name);
    std::optional<std::filesystem::path> root = db::library_package_root(snapshot, name);
    // The shared pointer keeps the summary alive once the snapshot is gone.
    if (summary && root) packages.push_back({std::move(summary), std::move(*root)});
  }
  return packages;
}

bool symbol_name_matches(std::string_view name, std::string_view query) {
  LowercaseReader wanted(query);
  std::optional<char32_t> next = wanted.next();
  LowercaseReader have(name);
  // Greedy: each query character takes the first equal name character after the previous one,
  // which is enough for a subsequence test. With "wsy" and "workspace_symbols", w takes the first
  // letter, s the end of "works" and y the one in "symbols".
  while (next) {
    std::optional<char32_t> c = have.next();
    if (!c) return false;
    if (*c == *next) next = wanted.next();
  }
  return true;
}

void match_workspace_symbol(std::string_view name, const std::optional<std::string>& container,
                            const semantic::SourceLocation& location, SymbolKind kind, std::string_view query,
                            std::vector<WorkspaceSymbolMatch>& matches) {
  if (!symbol_name_matches(name, query)) return;
  matches.push_back({std::string(name), location.path, location.start, location.end, container, kind});
}

void collect_workspace_symbols(const ModuleSummary& module, std::string_view query,
                               std::vector<WorkspaceSymbolMatch>& matches) {
  std::optional<std::string> container = container_of(module);
  // `function f end` declares a function without a method.
  for (const semantic::FunctionSummary& function : module.functions) {
    // The first signature with arguments supplies the location, so a function is listed once
    // however many methods it has.
    auto method = std::find_if(function.signatures.begin(), function.signatures.end(),
                               [](const semantic::MethodSignature& signature) { return signature.has_arguments; });
    if (method == function.signatures.end()) continue;
    match_workspace_symbol(function.name, container, method->location, SymbolKind::Function, query, matches);
  }
  for (const semantic::TypeSummary& type : module.types) {
    bool abstract = std::holds_alternative<semantic::AbstractKind>(type.kind);
    match_workspace_symbol(type.name, container, type.location, abstract ? SymbolKind::Interface : SymbolKind::Struct,
                           query, matches);
  }
  for (const semantic::GlobalSummary& global : module.globals)
    match_workspace_symbol(global.name, container, global.location, SymbolKind::Constant, query, matches);
  for (const semantic::MacroSummary& macro : module.macros)
    match_workspace_symbol(macro.name, container, macro.location, SymbolKind::Function, query, matches);
  for (const ModuleSummary& nested : module.submodules) {
    match_workspace_symbol(nested.name, container, nested.location, SymbolKind::Module, query, matches);
    // The recursion uses the nested module's own name as container, so a symbol two levels down
    // shows only its innermost module.
    collect_workspace_symbols(nested, query, matches);
  }
}

const PackageFileCache::File* PackageFileCache::file(const std::filesystem::path& path) {
  auto found = std::find_if(files_.begin(), files_.end(), [&](const auto& entry) { return entry.first == path; });
  if (found != files_.end()) return found->second.get();
  Result<std::string> text = read_regular_text_file(path);
  std::unique_ptr<File> read = text ? std::make_unique<File>(std::move(*text)) : nullptr;
  // A failed read is stored as null, so later matches in that file do not try the disk again. The
  // File objects sit behind unique_ptr, so pointers handed out earlier stay valid when the vector
  // grows; they die with the cache.
  files_.emplace_back(path, std::move(read));
  return files_.back().second.get();
}

std::optional<WorkspaceSymbol> to_workspace_symbol(const WorkspaceSymbolMatch& match, const std::filesystem::path& root,
                                                   PackageFileCache& cache, text::PositionEncoding encoding) {
  // Normalized before the lookup because the cache compares paths exactly as it is given them.
  std::filesystem::path path = text::normalize_path(root / match.path);
  const PackageFileCache::File* file = cache.file(path);
  if (!file) return std::nullopt;
  std::optional<text::Uri> uri = text::path_to_file_uri(path);
  if (!uri) return std::nullopt;
  protocol::LspRange range{clamped_position(file->index, match.start, encoding),
                           clamped_position(file->index, match.end, encoding)};
  return WorkspaceSymbol{match.name, match.kind, match.container_name, {uri->text(), range}};
}

void workspace_symbols(const std::vector<WorkspacePackage>& packages, std::string_view query,
                       text::PositionEncoding encoding, const std::function<void(WorkspaceSymbol)>& produce) {
  for (const WorkspacePackage& package : packages) {
    const ModuleSummary& root = package.summary->root;
    std::vector<WorkspaceSymbolMatch> matches;
    // collect_workspace_symbols reports nested modules but not the module it is given, so the root
    // is matched here, without a container.
    match_workspace_symbol(root.name, std::nullopt, root.location, SymbolKind::Module, query, matches);
    collect_workspace_symbols(root, query, matches);
    // One cache per package: its texts are released before the next package is searched.
    PackageFileCache cache;
    for (const WorkspaceSymbolMatch& match : matches) {
      if (std::optional<WorkspaceSymbol> symbol = to_workspace_symbol(match, package.root, cache, encoding))
        produce(std::move(*symbol));
    }
  }
}

}  // namespace quelm::ide
