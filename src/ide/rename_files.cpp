/*
 * Computes the text edits that keep include literals and package names in step with files about to
 * be moved. Candidate files, from the workspace or open in the editor, first yield edits for their
 * include literals; then the packages of the library workspaces yield edits for a renamed entry
 * file. Both steps ask renamed_path where a path will be, and merge their edits into one map keyed
 * by the path as it is now. At the end that map is turned into a workspace edit.
 */
#include "ide/rename_files.hpp"

#include <set>

#include "common/utf8.hpp"
#include "db/library_lookups.hpp"
#include "db/parse_queries.hpp"
#include "db/project_queries.hpp"
#include "env/project_toml.hpp"
#include "ide/rename.hpp"
#include "semantic/include_calls.hpp"
#include "syntax/accessors.hpp"
#include "syntax/docstring.hpp"
#include "syntax/parse.hpp"
#include "syntax/typed_tree.hpp"
#include "text/uri.hpp"

namespace quelm::ide {
namespace {

namespace fs = std::filesystem;

// The comparison works on the native text, which is why paths from the database and from literals
// are normalised before they get here.
bool rename_same_path(const fs::path& a, const fs::path& b) { return text::compare_paths(a.native(), b.native()) == 0; }

bool utf8_valid_text(std::string_view text) { return !utf8::first_invalid(text).has_value(); }

// A file of the database that may need edits.
struct RenameCandidate {
  db::SourceFile file;
  fs::path path;
};

// Keeps files in order of arrival and drops a path met before, so a workspace file that is also
// open appears once, at its workspace position.
class CandidateFiles {
 public:
  void collect(db::SourceFile file, fs::path path) {
    // The set takes a copy of the path, so this has to run before the path is moved into the list.
    if (text::is_non_file_path(path) || !seen_.insert(path).second) return;
    files_.push_back({file, std::move(path)});
  }
  const std::vector<RenameCandidate>& files() const { return files_; }

 private:
  std::set<fs::path, PathLess> seen_;
  std::vector<RenameCandidate> files_;
};

// The workspace files in their order, then the open documents the database
// holds.
std::vector<RenameCandidate> rename_candidates(const db::DbSnapshot& db, std::span<const fs::path> open_paths) {
  CandidateFiles candidates;
  for (db::SourceFile file : db::workspace_files(db)) {
    fs::path path = db.source_file_path(file);
    if (path.empty()) continue;
    candidates.collect(file, text::normalize_path(path));
  }
  // An open path the database does not know is left out: without a SourceFile there is no tree to
  // take include literals from.
  for (const fs::path& open : open_paths) {
    fs::path path = text::normalize_path(open);
    if (std::optional<db::SourceFile> file = db.file_id_for_path(path)) candidates.collect(*file, std::move(path));
  }
  return candidates.files();
}

// renamed_path gives the path back unchanged when no rename applies, so a difference means a move.
bool path_moves(const RenameList& renames, const fs::path& path) {
  return !rename_same_path(renamed_path(renames, path), path);
}

// Edges without a target are passed over, as there is no path to compare.
bool some_include_target_moves(const db::DbSnapshot& db, db::SourceFile file, const RenameList& renames) {
  for (const semantic::IncludeEdge& edge : *db::include_edges(db, file)) {
    if (edge.target && path_moves(renames, text::normalize_path(*edge.target))) return true;
  }
  return false;
}

// Where the includes of a file lead from and, after the renames, will.
struct IncludeFolders {
  // The folder a relative literal is resolved against today; `after` is the one its new text is
  // written from.
  fs::path before;
  fs::path after;
};

// The literal's new path text, or none when it needs no edit.
std::optional<std::string> rewritten_include_path(const RenameList& renames, const IncludeFolders& folders,
                                                  const std::string& literal) {
  bool absolute = literal.starts_with('/');
  // Joining with the old folder gives the file the literal names now: "b.jl" under /w/src is
  // /w/src/b.jl.
  fs::path target = text::normalize_path(absolute ? fs::path(literal) : folders.before / literal);
  fs::path moved = renamed_path(renames, target);
  bool target_moves = !rename_same_path(moved, target);
  // A relative literal can go stale in two ways, by its target moving or by the folder of its own
  // file moving. An absolute one depends on its target alone, hence the second test below.
  if (!target_moves && rename_same_path(folders.after, folders.before)) return std::nullopt;
  std::optional<std::string> rewritten;
  if (absolute) {
    if (!target_moves) return std::nullopt;
    rewritten = path_to_slash_string(moved);
  } else if (std::optional<std::string> relative = relative_path_text(folders.after, moved)) {
    // The author's "./" is kept where it still fits: "./b.jl" whose target moves into `sub`
    // becomes "./sub/b.jl", while a result such as "../b.jl" stays without it.
    bool keeps_dot = literal.starts_with("./") && !relative->starts_with("../");
    rewritten = keeps_dot ? "./" + *relative : std::move(*relative);
  } else {
    // When no relative text can be written, the absolute path is used. For a path that is not
    // valid UTF-8 this yields none as well, and the literal stays as it is.
    rewritten = path_to_slash_string(moved);
  }
  // File and target may move together: when /w/src becomes /w/lib, "b.jl" in /w/src/a.jl leads to
  // /w/lib/b.jl from /w/lib, which is "b.jl" again and needs no edit.
  if (!rewritten || *rewritten == literal) return std::nullopt;
  return rewritten;
}

std::vector<protocol::TextEdit> include_literal_edits(const db::DbSnapshot& db, const RenameList& renames,
                                                      const RenameCandidate& candidate,
                                                      text::PositionEncoding encoding) {
  fs::path moved = renamed_path(renames, candidate.path);
  // The include edges settle this before the tree is asked for. Passing the test does not mean
  // that a literal changes; rewritten_include_path decides that one by one.
  if (rename_same_path(moved, candidate.path) && !some_include_target_moves(db, candidate.file, renames)) return {};
  std::optional<fs::path> before = semantic::including_directory(candidate.path);
  std::optional<fs::path> after = semantic::including_directory(moved);
  if (!before || !after) return {};
  IncludeFolders folders{std::move(*before), std::move(*after)};
  std::shared_ptr<const db::ParsedDocument> parsed = db::parsed_document(db, candidate.file);
  // The index must be made from the parsed text, because the literals' ranges are offsets into it.
  text::LineIndex index(*parsed->parse->text);
  std::vector<protocol::TextEdit> edits;
  for (const semantic::IncludeLiteral& literal : semantic::collect_include_literals(parsed->root())) {
    // An empty path would resolve to the folder itself and could be rewritten when that folder
    // moves; a literal without a content range gives no place to edit.
    if (!literal.content_range || literal.path.empty()) continue;
    std::optional<std::string> rewritten = rewritten_include_path(renames, folders, literal.path);
    if (!rewritten) continue;
    auto [start, end] = *literal.content_range;
    // The replaced range is the literal's content, so the new text is escaped but gets no quotes.
    edits.push_back({protocol::lsp_range(index, start, end, encoding), escape_julia_string_content(*rewritten)});
  }
  return edits;
}

// The entry file's new name when the renames move `src/<name>.jl` of the
// project at `project_path` to another plain name within its `src`.
std::optional<std::string> renamed_entry_name(const RenameList& renames, const fs::path& project_path,
                                              const std::string& name) {
  // The project file may move along with the entry, so the entry's new place is judged against the
  // project's new folder. Moving /w/P to /w/Q puts the entry at /w/Q/src/P.jl: the stem is still
  // `P`, and the package keeps its name.
  fs::path moved_project = renamed_path(renames, project_path);
  if (!project_path.has_parent_path() || !moved_project.has_parent_path()) return std::nullopt;
  std::string project_name = moved_project.filename().native();
  // After a rename to another file name it would no longer be a project file, so there is no
  // package name to keep in step.
  if (project_name != "Project.toml" && project_name != "JuliaProject.toml") return std::nullopt;
  // Checked before a path is made from it: a name like `a/b` would lead into another folder.
  if (!is_plain_identifier(name)) return std::nullopt;
  fs::path entry = project_path.parent_path() / "src" / (name + ".jl");
  fs::path moved_entry = renamed_path(renames, entry);
  std::string stem = moved_entry.stem().native();
  // An equal stem covers both an entry that stays and one that moves only with its folder.
  if (!utf8_valid_text(stem) || stem == name || moved_entry.extension() != ".jl") return std::nullopt;
  if (!rename_same_path(moved_entry.parent_path(), moved_project.parent_path() / "src")) return std::nullopt;
  if (!is_plain_identifier(stem)) return std::nullopt;
  return stem;
}

// Merges up to two sets of edits, the name in the project file and then the module name in the
// entry file. The project edit does not wait for the entry: it stands even when the database lacks
// the entry file or its tree has errors.
void add_package_entry_edits(const db::DbSnapshot& db, const RenameList& renames, const std::string& package,
                             text::PositionEncoding encoding, FileEditMap& changes) {
  std::optional<db::SourceFile> project = db::project_file_id(db, package);
  if (!project) return;
  db::SharedText project_text = db.source_file_text(*project);
  if (!project_text) return;
  auto toml = env::deserialize_project_toml(*project_text);
  if (!toml || !toml->name) return;
  fs::path project_path = text::normalize_path(db.source_file_path(*project));
  const env::SpannedText& name = *toml->name;
  std::optional<std::string> stem = renamed_entry_name(renames, project_path, name.text);
  if (!stem) return;
  text::LineIndex project_index(*project_text);
  // The replacement brings its own quotes, so the span of the name has to include the old ones.
  merge_file_edits(changes, project_path,
                   {{protocol::lsp_range(project_index, name.start, name.end, encoding), "\"" + *stem + "\""}});
  // The path is built from the old name, since the map is keyed by where files are before the
  // move.
  fs::path entry = project_path.parent_path() / "src" / (name.text + ".jl");
  std::optional<db::SourceFile> entry_file = db.file_id_for_path(entry);
  if (!entry_file) return;
  std::shared_ptr<const db::ParsedDocument> parsed = db::parsed_document(db, *entry_file);
  // In a tree with errors the module's extent and name may be misread, so no module edit is taken
  // from it.
  if (!parsed->errors().empty()) return;
  text::LineIndex entry_index(*parsed->parse->text);
  merge_file_edits(changes, entry, module_rename_edits(parsed->root(), entry_index, encoding, name.text, *stem));
}

// The documented item of a docstring, else the node itself.
syntax::SyntaxNode documented_item_or_self(const syntax::SyntaxNode& node) {
  // A docstring wraps the item it documents, so a documented module is not itself the root's child
  // and has to be unwrapped before its kind is tested.
  syntax::DocstringParts parts = syntax::docstring_parts(node);
  if (const auto* doc = std::get_if<syntax::DocNode>(&parts)) return doc->documented;
  if (const auto* call = std::get_if<syntax::DocMacroCall>(&parts)) return call->target;
  return node;
}

}  // namespace

std::optional<std::string> path_to_slash_string(const fs::path& path) {
  if (!utf8_valid_text(path.native())) return std::nullopt;
  return path.native();
}

std::optional<std::string> relative_path_text(const fs::path& base, const fs::path& target) {
  auto from = base.begin();
  auto to = target.begin();
  size_t common = 0;
  for (; from != base.end() && to != target.end() && *from == *to; ++from, ++to) ++common;
  // Two absolute paths share at least the root, so this stops cases such as a relative path beside
  // an absolute one.
  if (common == 0) return std::nullopt;
  std::string text;
  auto append = [&](std::string_view part) {
    if (!text.empty()) text += '/';
    text += part;
  };
  // From /w/src/sub to /w/src/util.jl the root, `w` and `src` are common; `sub` is left of the
  // base and gives "..", then "util.jl" follows.
  for (; from != base.end(); ++from) append("..");
  for (; to != target.end(); ++to) {
    // Only the target's components are written out, so the base's need no such check.
    if (!utf8_valid_text(to->native())) return std::nullopt;
    append(to->native());
  }
  if (text.empty()) return std::nullopt;
  return text;
}

std::string escape_julia_string_content(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // In a Julia string `$` starts an interpolation, so a file named `a$b.jl` has to be written as
    // `a\$b.jl`.
    if (c == '"' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

bool is_plain_identifier(std::string_view text) {
  // Empty text ends here too, as nothing other than an underscore is found in it.
  if (text.find_first_not_of('_') == std::string_view::npos) return false;
  syntax::ParseResult parse = syntax::parse_source(text);
  if (!parse.errors.empty()) return false;
  syntax::SyntaxNode only = parse.root.first_child();
  if (!only || only.next_sibling()) return false;
  std::optional<syntax::Expr> expr = syntax::Expr::cast(only);
  // The range test rejects anything around the name: after a leading space the name would start at
  // 1, not 0.
  return expr && expr->is<syntax::Name>() && only.range().start == 0 && only.range().end == text.size();
}

std::vector<protocol::TextEdit> module_rename_edits(const syntax::SyntaxNode& root, const text::LineIndex& index,
                                                    text::PositionEncoding encoding, std::string_view old_name,
                                                    std::string_view new_name) {
  std::vector<protocol::TextEdit> edits;
  for (syntax::SyntaxNode child = root.first_child(); child; child = child.next_sibling()) {
    syntax::SyntaxNode item = documented_item_or_self(child);
    if (item.kind() != syntax::SyntaxKind::MODULE_DEF) continue;
    std::optional<syntax::SyntaxNode> signature = syntax::child_signature(item);
    // Each step yields none when the one before did, so a module without a readable name is passed
    // over.
    std::optional<syntax::SyntaxNode> name = signature ? syntax::child_name(*signature) : std::nullopt;
    std::optional<syntax::SyntaxToken> ident = name ? syntax::ident_token(*name) : std::nullopt;
    if (!ident || ident->text() != old_name) continue;
    syntax::TextRange range = ident->range();
    edits.push_back({protocol::lsp_range(index, range.start, range.end, encoding), std::string(new_name)});
  }
  return edits;
}

void merge_file_edits(FileEditMap& changes, const fs::path& path, std::vector<protocol::TextEdit> edits) {
  // The early return must come before `changes[path]`, which would create an entry and leave a
  // file with an empty edit list in the result.
  if (edits.empty() || !text::path_to_file_uri(path)) return;
  std::vector<protocol::TextEdit>& list = changes[path];
  list.insert(list.end(), std::make_move_iterator(edits.begin()), std::make_move_iterator(edits.end()));
  protocol::sort_and_drop_equal_starts(list);
}

protocol::WorkspaceEdit workspace_edit_of(const FileEditMap& changes) {
  protocol::WorkspaceEdit edit;
  for (const auto& [path, edits] : changes) {
    std::optional<text::Uri> uri = text::path_to_file_uri(path);
    if (uri) edit.changes.push_back({uri->text(), edits});
  }
  return edit;
}

protocol::WorkspaceEdit will_rename_files(const db::DbSnapshot& db, const RenameList& renames,
                                          std::span<const fs::path> open_paths, text::PositionEncoding encoding) {
  FileEditMap changes;
  for (const RenameCandidate& candidate : rename_candidates(db, open_paths)) {
    merge_file_edits(changes, candidate.path, include_literal_edits(db, renames, candidate, encoding));
  }
  // A package's entry file may already have include edits from the loop above; merge_file_edits
  // adds the module edit to the same list.
  for (const std::string& package : db::library_workspaces(db)) {
    add_package_entry_edits(db, renames, package, encoding, changes);
  }
  return workspace_edit_of(changes);
}

}  // namespace quelm::ide
