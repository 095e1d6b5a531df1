/*
 * Finds uses of the old name that a rename could not reach, and words the refusal for them. One
 * check looks at the kind of the binding under the cursor. The other searches the quoted names of
 * files that evaluate code, for a single file or, through the same function, over the workspace
 * files. An empty result means that the check has no objection.
 */
#include "ide/rename_refusal.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "db/library_lookups.hpp"
#include "db/semantic_queries.hpp"
#include "ide/rename.hpp"

namespace quelm::ide {
namespace {

bool is_eval(std::string_view name) { return name == "eval" || name == "@eval"; }

// `eval(ex)`, `@eval`, `Core.eval(M, ex)`, `@Base.eval`.
bool evaluates_code(const semantic::SemanticModel& model) {
  bool called = std::ranges::any_of(
      model.references, [](const semantic::Reference& reference) { return reference.name.view() == "eval"; });
  if (called) return true;
  return std::ranges::any_of(model.qualified_reads, [](const semantic::QualifiedRead& read) {
    // The last segment is the name called, as in `Core.eval`; the test for an empty path guards
    // `back()`.
    return !read.path.empty() && is_eval(read.path.back().view());
  });
}

}  // namespace

uint32_t line_of(std::string_view text, uint32_t offset) {
  offset = std::min<uint32_t>(offset, static_cast<uint32_t>(text.size()));
  return static_cast<uint32_t>(std::count(text.begin(), text.begin() + offset, '\n')) + 1;
}

std::optional<std::string> binding_rename_refusal(const semantic::SemanticModel& model, uint32_t offset) {
  std::optional<NameUnderCursor> name = name_under_cursor(model, offset);
  if (!name || !name->binding) return std::nullopt;
  const semantic::Binding& binding = model.bindings.at(*name->binding);
  if (binding.kind == semantic::BindingKind::Keyword)
    return fmt::format("cannot rename keyword parameter `{}`: the calls that pass it by name are not found",
                       binding.name.view());
  if (binding.kind == semantic::BindingKind::Field)
    return fmt::format("cannot rename field `{}`: uses such as `value.{}` are not found", binding.name.view(),
                       binding.name.view());
  return std::nullopt;
}

std::optional<std::string> evaluated_name_refusal(const semantic::SemanticModel& model, std::string_view name,
                                                  const std::filesystem::path& path, std::string_view text) {
  auto quoted = std::ranges::find_if(model.quoted_names,
                                     [&](const semantic::QuotedName& entry) { return entry.name.view() == name; });
  // The wider search for evaluated code runs only once the name is found among the quoted ones.
  // The message names the first such place.
  if (quoted == model.quoted_names.end() || !evaluates_code(model)) return std::nullopt;
  return fmt::format("cannot rename `{}`: code that `eval` runs names it at {}:{}", name, path.string(),
                     line_of(text, quoted->start));
}

std::optional<std::string> workspace_rename_refusal(const db::DbSnapshot& snapshot, const db::WorkspaceSymbolKey& key) {
  if (key.kind != 0) return std::nullopt;
  for (db::SourceFile file : db::workspace_files(snapshot)) {
    std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(snapshot, file);
    // A file without quoted names cannot cause a refusal, so its text is not fetched.
    if (model->quoted_names.empty()) continue;
    db::SharedText text = snapshot.source_file_text(file);
    if (!text) continue;
    if (std::optional<std::string> refusal =
            evaluated_name_refusal(*model, key.name.view(), snapshot.source_file_path(file), *text))
      return refusal;
  }
  return std::nullopt;
}

}  // namespace quelm::ide
