#pragma once
// The two forms of a read job on a document. The database form answers from
// the snapshot's memoised tree and model, and only when the snapshot holds
// exactly the text the request saw, since the request's positions refer to
// that text. The stand-alone form parses the job's own text. A database form
// whose query is cancelled (the analysis thread began a write) gives way to
// the stand-alone form; only the engine's Cancelled does so, every other
// failure goes on to the executor. A job that runs again after a
// cancellation (the program's jobs do) lets Cancelled go on instead.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "db/database.hpp"
#include "db/library_lookups.hpp"
#include "ide/stored_text.hpp"
#include "query/revision.hpp"
#include "semantic/model.hpp"
#include "server/jobs/read_job_hooks.hpp"
#include "server/jobs/read_jobs.hpp"
#include "syntax/parse.hpp"
#include "text/line_index.hpp"

namespace quelm::server {

// `form(file)` when the snapshot holds the job's exact text; none when the
// form is not available. A cancelled query ends the job for its rerun when
// the context says so, else the form gives way (none).
template <class Form>
auto run_database_form(const ReadContext& context, const std::filesystem::path& path, std::string_view text,
                       Form&& form) -> std::optional<std::invoke_result_t<Form&, db::SourceFile>> {
  using Value = std::invoke_result_t<Form&, db::SourceFile>;
  auto attempt = [&]() -> std::optional<Value> {
    std::optional<db::SourceFile> file = ide::stored_file_for_text(context.snapshot, path, text);
    if (!file) return std::nullopt;
    if (const auto& hook = read_job_hooks().in_database_form) hook(context.kind);
    return std::invoke(form, *file);
  };
  if (context.rerun_when_cancelled) return attempt();
  std::optional<std::optional<Value>> outcome = ide::guard_cancellation(attempt);
  if (!outcome) return std::nullopt;
  return std::move(*outcome);
}

// The path's package and module in the snapshot's workspace, as last
// installed, for a stand-alone form: the job's text is newer than the
// database's, not the workspace around it. None for a non-file path, and,
// for a job that does not run again, after a cancellation.
std::optional<db::FileModuleContext> standalone_module_context(const ReadContext& context,
                                                               const std::filesystem::path& path);

}  // namespace quelm::server
