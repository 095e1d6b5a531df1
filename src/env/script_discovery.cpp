/*
 * Collects the files that a set of entry points reaches through includes, using a stack of pending
 * paths. Each path is normalised, read from an override or from disk, modelled, and its include
 * targets are pushed in turn. The finished map then answers `script_file` for the program walk.
 */
#include "env/script_discovery.hpp"

#include <utility>
#include <vector>

#include "common/file_io.hpp"
#include "text/path.hpp"

namespace quelm::env {
namespace fs = std::filesystem;

// Null both for a path never reached and for one whose read failed.
std::shared_ptr<const semantic::ScriptFile> ScriptDiscovery::script_file(const fs::path& path) const {
  auto found = files.find(path);
  return found == files.end() ? nullptr : found->second.file;
}

namespace {

ScriptRead read_script(const fs::path& path, const ScriptOverrides& overrides) {
  ScriptRead read;
  if (auto found = overrides.find(path); found != overrides.end()) {
    read.text = found->second;
  } else if (Result<std::string> text = read_regular_text_file(path)) {
    read.text = std::make_shared<const std::string>(std::move(*text));
  } else {
    read.error = std::move(text.error());
    return read;
  }
  read.file = std::make_shared<const semantic::ScriptFile>(semantic::script_file_from_text(path, *read.text));
  return read;
}

}  // namespace

// The last include of a file is taken first; the result does not depend on
// the order, only on which files are reached.
ScriptDiscovery discover_script_includes(std::span<const fs::path> entry_points, const ScriptOverrides& overrides) {
  ScriptDiscovery discovery;
  std::vector<fs::path> pending(entry_points.begin(), entry_points.end());
  while (!pending.empty()) {
    // Overrides and results are keyed by normalised path, so two spellings of one file must meet
    // here.
    fs::path path = text::normalize_path(pending.back());
    pending.pop_back();
    // A path can be queued several times before its first read; this check also ends include
    // cycles.
    if (discovery.files.contains(path)) continue;
    ScriptRead read = read_script(path, overrides);
    if (read.file) {
      for (const semantic::IncludeEdge& include : read.file->includes) {
        if (include.target) pending.push_back(*include.target);
      }
    }
    // Failed reads are stored too, so a further include of the file does not try it again.
    discovery.files.emplace(std::move(path), std::move(read));
  }
  return discovery;
}

}  // namespace quelm::env
