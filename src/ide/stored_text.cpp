/*
 * Matches a document's text against the database's file for its path, or parses the text
 * independently of the database.
 */
#include "ide/stored_text.hpp"

#include "semantic/semantic_model_builder.hpp"

namespace quelm::ide {

std::optional<db::SourceFile> stored_file_for_text(const db::DbSnapshot& snapshot, const std::filesystem::path& path,
                                                   std::string_view text) {
  std::optional<db::SourceFile> file = snapshot.file_id_for_path(path);
  if (!file) return std::nullopt;
  db::SharedText stored = snapshot.source_file_text(*file);
  // A matching path is not enough, since the stored text may differ; comparing sizes first avoids
  // most byte comparisons.
  if (!stored || stored->size() != text.size() || std::string_view(*stored) != text) return std::nullopt;
  return file;
}

StandaloneDocument parse_standalone(std::string_view text, bool with_model) {
  syntax::ParseResult parse = syntax::parse_source(text);
  text::LineIndex index(text);
  std::shared_ptr<const semantic::SemanticModel> model;
  // The model must be built before `parse` is moved into the result below.
  if (with_model) model = std::make_shared<const semantic::SemanticModel>(semantic::build_semantic_model(parse.root));
  return StandaloneDocument{std::move(parse), std::move(index), std::move(model)};
}

}  // namespace quelm::ide
