/*
 * Finds the module context of a path for a job that parses its own text.
 */
#include "server/jobs/stored_document.hpp"

#include "text/uri.hpp"

namespace quelm::server {

std::optional<db::FileModuleContext> standalone_module_context(const ReadContext& context,
                                                               const std::filesystem::path& path) {
  if (text::is_non_file_path(path)) return std::nullopt;
  if (context.rerun_when_cancelled) return db::file_module_context(context.snapshot, path);
  std::optional<std::optional<db::FileModuleContext>> found =
      ide::guard_cancellation([&] { return db::file_module_context(context.snapshot, path); });
  // The outer optional is empty after a cancellation, the inner one when the query finds no
  // context; callers see none for both.
  return found ? std::move(*found) : std::nullopt;
}

}  // namespace quelm::server
