// Definition, hover and links in a `Project.toml`, links in
// a manifest. They read the job's text and the snapshot's library index
// only, so they have no stand-alone form.

#include <nlohmann/json.hpp>

#include "ide/project_file/project_navigation.hpp"
#include "protocol/text_edit.hpp"
#include "server/jobs/hover_contents.hpp"
#include "server/jobs/read_jobs.hpp"
#include "text/uri.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;

// Converts between the client's line and character positions and offsets into one text. The index
// must belong to the text the offsets were taken from, so each job builds this from its own
// document.
struct ProjectPositions {
  text::LineIndex index;
  text::PositionEncoding encoding;

  uint64_t offset(protocol::LspPosition position) const {
    return text::position_to_offset(index, position.line, position.character, encoding);
  }
  protocol::LspPosition position(uint32_t offset) const { return protocol::lsp_position(index, offset, encoding); }
  json range(uint32_t start, uint32_t end) const { return protocol::range_json({position(start), position(end)}); }
};

// An empty list of links gives [], not null.
json links_json(const std::vector<ProjectLink>& links, const ProjectPositions& positions) {
  json out = json::array();
  for (const ProjectLink& link : links)
    out.push_back({{"range", positions.range(link.start, link.end)}, {"target", link.target}});
  return out;
}

}  // namespace

void run_job(jobs::ProjectDefinition& job, const ReadContext& context) {
  ProjectPositions positions{job.document->index(), context.encoding};
  std::optional<env::DependencyEntry> entry = project_entry_at(job.document->text(), positions.offset(job.position));
  std::optional<DefinitionTarget> target;
  // A query cancelled in here is not caught: it leaves before anything is answered and with the
  // job unchanged, so the executor can run it again or answer null.
  if (entry) target = dependency_entry_location(context.snapshot, entry->name);
  // Empty both when the cursor is on no dependency entry and when the lookup gave no location for
  // its name.
  if (!target) {
    job.responder.respond(nullptr);
    return;
  }
  std::vector<protocol::LspLocation> locations = resolve_target_locations({std::move(*target)}, context.encoding);
  if (locations.empty()) {
    job.responder.respond(nullptr);
  } else if (locations.size() == 1) {
    // One location goes out as a bare object, two or more as an array; the protocol accepts both
    // forms for a definition.
    job.responder.respond(protocol::location_json(locations.front()));
  } else {
    json out = json::array();
    for (const protocol::LspLocation& location : locations) out.push_back(protocol::location_json(location));
    job.responder.respond(std::move(out));
  }
}

void run_job(jobs::ProjectHover& job, const ReadContext& context) {
  ProjectPositions positions{job.document->index(), context.encoding};
  std::optional<env::DependencyEntry> entry = project_entry_at(job.document->text(), positions.offset(job.position));
  std::optional<std::string> markdown;
  if (entry) markdown = dependency_hover_markdown(entry->name, context.snapshot);
  if (!markdown) {
    job.responder.respond(nullptr);
    return;
  }
  // Markdown is set only when an entry was found, so `entry` holds a value here and its key can
  // give the range.
  job.responder.respond({{"contents", hover_contents(std::move(*markdown), job.plain_text)},
                         {"range", positions.range(entry->key_start, entry->key_end)}});
}

void run_job(jobs::ProjectDocumentLinks& job, const ReadContext& context) {
  ProjectPositions positions{job.document->index(), context.encoding};
  std::vector<env::DependencyEntry> entries = env::collect_project_dependency_entries(job.document->text());
  job.responder.respond(links_json(project_dependency_links(entries, context.snapshot), positions));
}

void run_job(jobs::ManifestDocumentLinks& job, const ReadContext& context) {
  std::filesystem::path dir = job.path.parent_path();
  // Links resolve against the manifest's folder, so a path without one is answered before the text
  // is read: a bare `Manifest.toml` has an empty parent, while `/a/Manifest.toml` gives `/a`.
  if (text::is_non_file_path(job.path) || dir.empty()) {
    job.responder.respond(json::array());
    return;
  }
  ProjectPositions positions{job.document->index(), context.encoding};
  std::vector<env::ManifestPathEntry> entries = env::manifest_path_entries(job.document->text());
  // Needs only the text and the folder, not the snapshot.
  job.responder.respond(links_json(manifest_path_links(entries, dir), positions));
}

}  // namespace quelm::server
