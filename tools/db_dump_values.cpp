/*
 * Fetches one per-file query from a database snapshot and, when asked, checks it against a
 * computation from the file's text that bypasses the database's stored results. fetch_value gets
 * the fresh parse and model from FreshCache, then hands them to the helper for the query. The
 * helper runs the query, adds printable lines if describe is set, and records a fault if the two
 * results differ. A null cache skips the check but still runs the query. The cache may be shared
 * by threads, so its slots are guarded by a mutex.
 */
#include "db_dump_values.hpp"

#include <fmt/format.h>

#include "db/docstring_queries.hpp"
#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "semantic/control_flow.hpp"
#include "semantic/documentation_index.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse_difference.hpp"

namespace quelm::tools {

namespace {

using db::NameSet;

// No value means no fault; otherwise the text reads like "the model differs from a fresh
// computation".
std::optional<std::string> unequal(bool equal, std::string_view what) {
  if (equal) return std::nullopt;
  return fmt::format("{} differs from a fresh computation", what);
}

// An empty set still gives a line, such as "exports a.jl:".
std::string name_line(std::string_view word, std::string_view path, const NameSet& names) {
  std::string line = fmt::format("{} {}:", word, path);
  for (const semantic::Name& name : names) line.append(" ").append(name.view());
  return line;
}

// A name with two places gives two lines. The map keeps the names sorted, so the output order is
// stable.
void place_lines(std::vector<std::string>& lines, std::string_view word,
                 const std::map<std::string, std::vector<semantic::DocPlace>, std::less<>>& places) {
  for (const auto& [name, list] : places)
    for (const semantic::DocPlace& place : list)
      lines.push_back(fmt::format("{} {} {} {}..{}", word, name, place.docstring, place.start, place.end));
}

FetchedValue fetch_parse(const db::DbSnapshot& db, db::SourceFile file, std::string_view path, bool describe,
                         const FreshFacts* fresh) {
  std::shared_ptr<const db::ParsedDocument> document = db::parsed_document(db, file);
  FetchedValue value;
  if (describe) value.lines.push_back(fmt::format("parse {} errors {}", path, document->errors().size()));
  if (!fresh) return value;
  // The text is compared first: a parse of another text is reported as such, not as a difference
  // between trees.
  if (*document->parse->text != *db.source_file_text(file)) {
    value.fault = "the parse is of another text";
  } else if (std::optional<std::string> difference = syntax::parse_difference(document->parse->parse, fresh->parse)) {
    value.fault = "parse: " + *difference;
  }
  return value;
}

FetchedValue fetch_model(const db::DbSnapshot& db, db::SourceFile file, std::string_view path, bool describe,
                         const FreshFacts* fresh) {
  std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(db, file);
  FetchedValue value;
  if (describe)
    value.lines.push_back(fmt::format("model {} scopes {} bindings {} references {}", path, model->scopes.size(),
                                      model->bindings.size(), model->references.size()));
  // Compares the whole models, so a fault can appear even when the counts in the printed line
  // agree.
  if (fresh) value.fault = unequal(*model == fresh->model, "the model");
  return value;
}

FetchedValue fetch_cfg(const db::DbSnapshot& db, db::SourceFile file, std::string_view path, bool describe,
                       const FreshFacts* fresh) {
  std::shared_ptr<const semantic::FileControlFlow> flow = db::control_flow(db, file);
  FetchedValue value;
  if (describe) value.lines.push_back(fmt::format("cfg {} regions {}", path, flow->regions.size()));
  // The flow is not part of the cached facts; it is computed again from the fresh tree on each
  // checked fetch.
  if (fresh) value.fault = unequal(*flow == semantic::control_flow(fresh->parse.root), "the control flow");
  return value;
}

// The two template arguments are the database query and the function that derives the same names
// from a model. The word serves both as the start of the printed line and as the subject of the
// fault.
template <std::shared_ptr<const NameSet> (*query)(const db::DbSnapshot&, db::SourceFile),
          NameSet (*from_model)(const semantic::SemanticModel&)>
FetchedValue fetch_names(const db::DbSnapshot& db, db::SourceFile file, std::string_view word, std::string_view path,
                         bool describe, const FreshFacts* fresh) {
  std::shared_ptr<const NameSet> names = query(db, file);
  FetchedValue value;
  if (describe) value.lines.push_back(name_line(word, path, *names));
  if (fresh) value.fault = unequal(*names == from_model(fresh->model), word);
  return value;
}

FetchedValue fetch_docs(const db::DbSnapshot& db, db::SourceFile file, std::string_view path, bool describe,
                        const FreshFacts* fresh) {
  std::shared_ptr<const semantic::DocumentationIndex> index = db::documentation_index(db, file);
  FetchedValue value;
  if (describe) {
    // The counts are of distinct names, while the lines below are one per place: an anchor name
    // with two places counts as 1 but prints twice.
    value.lines.push_back(
        fmt::format("docs {} anchors {} footnotes {}", path, index->anchors.size(), index->footnotes.size()));
    place_lines(value.lines, "anchor", index->anchors);
    place_lines(value.lines, "footnote", index->footnotes);
  }
  if (fresh) value.fault = unequal(*index == semantic::build_documentation_index(fresh->model), "the docstring index");
  return value;
}

}  // namespace

// Keeps one slot per file, which serves as long as its text equals the one asked for. The lock is
// released during the parse and model build, so other threads can use the cache meanwhile. Two
// threads that miss together both compute, and the later store replaces the earlier; each still
// returns its own facts.
std::shared_ptr<const FreshFacts> FreshCache::facts(uint32_t file, const db::SharedText& text) {
  {
    std::lock_guard lock(mutex_);
    auto found = slots_.find(file);
    if (found != slots_.end() && found->second.text == text) return found->second.facts;
  }
  auto made = std::make_shared<FreshFacts>();
  made->parse = syntax::parse_source(*text);
  // Needs the parse already stored in made, since the model is built from its root.
  made->model = semantic::build_semantic_model(made->parse.root);
  std::lock_guard lock(mutex_);
  slots_[file] = {text, made};
  return made;
}

FetchedValue fetch_value(const db::DbSnapshot& db, db::SourceFile file, DumpQuery query, std::string_view path,
                         bool describe, FreshCache* fresh) {
  // This shared pointer keeps the facts alive while the helpers use the raw one, even if another
  // thread replaces the slot. The text comes from the same snapshot as the query, so both sides
  // describe one revision.
  std::shared_ptr<const FreshFacts> facts = fresh ? fresh->facts(file.value, db.source_file_text(file)) : nullptr;
  const FreshFacts* f = facts.get();
  switch (query) {
    case DumpQuery::Parse: return fetch_parse(db, file, path, describe, f);
    case DumpQuery::Model: return fetch_model(db, file, path, describe, f);
    case DumpQuery::Cfg: return fetch_cfg(db, file, path, describe, f);
    case DumpQuery::Exports:
      return fetch_names<db::file_exports, db::file_export_names>(db, file, "exports", path, describe, f);
    case DumpQuery::FreeReads:
      return fetch_names<db::file_free_reads, db::file_free_read_names>(db, file, "free-reads", path, describe, f);
    case DumpQuery::QualifiedReads:
      return fetch_names<db::file_qualified_reads, db::file_qualified_read_names>(db, file, "qualified-reads", path,
                                                                                  describe, f);
    case DumpQuery::Docs: return fetch_docs(db, file, path, describe, f);
    // A query that ends up here gives no lines and no fault, so callers must send the workspace
    // queries to fetch_workspace_value instead.
    default: break;  // the workspace queries: db_dump_workspace.hpp
  }
  return {};
}

}  // namespace quelm::tools
