/*
 * Looks for a share folder that holds Base.jl and a versioned stdlib entry, and describes the
 * installation around it. JULIA_BINDIR, the juliaup records of the depots and the search path are
 * tried in that order, and each route ends in find_julia_stdlib, which alone decides whether a
 * candidate is usable. A route that fails at any step gives none, and the next one is tried. The
 * search path route also resolves links and launcher scripts before it climbs to the root.
 */
#include "env/julia_installation.hpp"

#include <string_view>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/file_io.hpp"
#include "common/unicode_text.hpp"
#include "env/path_parent.hpp"
#include "env/versioned_entry.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Bounds the recursion through launchers: two scripts that exec each other end after eight steps.
constexpr uint8_t LAUNCHER_DEPTH = 8;

// The path must exist: a missing file or a loop of links gives none instead of throwing.
std::optional<fs::path> canonical_path(const fs::path& path) {
  std::error_code error;
  fs::path result = fs::canonical(path, error);
  if (error) return std::nullopt;
  return result;
}

// A set but unusable JULIA_BINDIR is no error; it gives none, and the later routes still run.
std::optional<JuliaInstallation> from_bindir(const JuliaEnv& env) {
  if (!env.julia_bindir) return std::nullopt;
  std::string_view bindir = unicode::trim_white_space(*env.julia_bindir);
  if (bindir.empty()) return std::nullopt;
  std::optional<fs::path> parent = path_parent(fs::path(bindir));
  if (!parent) return std::nullopt;
  return find_julia_stdlib(*parent / "share" / "julia");
}

// The object under `key` of the object `value`, or null.
const Json* member_object(const Json& value, const char* key) {
  auto found = value.find(key);
  return found != value.end() && found->is_object() ? &*found : nullptr;
}

// The pointer leads into `value`, so it is valid only while that record lives and is not changed.
const std::string* member_string(const Json& value, const char* key) {
  auto found = value.find(key);
  return found != value.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

// The "Path" of the default channel's installed version in the record.
std::optional<std::string> juliaup_version_path(const fs::path& record_path) {
  Result<std::string> text = read_regular_text_file(record_path);
  if (!text) return std::nullopt;
  // The `false` turns off exceptions: malformed JSON comes back as a discarded value, tested next.
  Json record = Json::parse(*text, nullptr, false);
  if (record.is_discarded() || !record.is_object()) return std::nullopt;
  const std::string* channel_name = member_string(record, "Default");
  const Json* channels = member_object(record, "InstalledChannels");
  // From here each lookup runs only when the one before it succeeded, so a missing or mistyped
  // member at any level carries null down to `path`.
  const Json* channel = channel_name && channels ? member_object(*channels, channel_name->c_str()) : nullptr;
  const std::string* version_name = channel ? member_string(*channel, "Version") : nullptr;
  const Json* versions = member_object(record, "InstalledVersions");
  const Json* version = version_name && versions ? member_object(*versions, version_name->c_str()) : nullptr;
  const std::string* path = version ? member_string(*version, "Path") : nullptr;
  if (!path) return std::nullopt;
  // Returned as a copy, since `path` points into the local record.
  return *path;
}

std::optional<JuliaInstallation> from_juliaup(std::span<const fs::path> depots) {
  for (const fs::path& depot : depots) {
    fs::path juliaup = depot / "juliaup";
    std::optional<std::string> path = juliaup_version_path(juliaup / "juliaup.json");
    if (!path) continue;
    // A relative "Path" is taken from the juliaup folder, while an absolute one replaces it, as
    // the path operator does. A record whose folder holds no usable installation does not end the
    // loop; the next depot is tried.
    if (auto installation = find_julia_stdlib(juliaup / *path / "share" / "julia")) return installation;
  }
  return std::nullopt;
}

// The first regular `julia` of the search path, or none.
std::optional<fs::path> first_julia_on_path(std::string_view search_path) {
  for (;;) {
    size_t colon = search_path.find(':');
    std::string_view piece = search_path.substr(0, colon);
    // An empty piece is skipped, not read as the current folder.
    if (!piece.empty()) {
      fs::path candidate = fs::path(piece) / "julia";
      if (is_regular_file_path(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    search_path.remove_prefix(colon + 1);
  }
}

// The first `julia` on the search path decides, usable or not.
std::optional<JuliaInstallation> from_search_path(const JuliaEnv& env) {
  if (!env.search_path) return std::nullopt;
  std::optional<fs::path> julia = first_julia_on_path(*env.search_path);
  if (!julia) return std::nullopt;
  // Links are resolved first, so that the climb starts from the real program: /usr/local/bin/julia
  // linked to /opt/julia/bin/julia leads to /opt/julia.
  std::optional<fs::path> linked = canonical_path(*julia);
  if (!linked) return std::nullopt;
  // A launcher's target may be a link itself, hence the second resolution. When the target does
  // not exist, the launcher's own location is used.
  fs::path program = canonical_path(resolve_launcher_script(*linked, LAUNCHER_DEPTH)).value_or(*linked);
  std::optional<fs::path> bindir = path_parent(program);
  std::optional<fs::path> root = bindir ? path_parent(*bindir) : std::nullopt;
  std::error_code error;
  if (!root || !fs::exists(*root, error)) return std::nullopt;
  return find_julia_stdlib(*root / "share" / "julia");
}

// The program an `exec` line names: a quoted text, or the first word.
std::string_view exec_target(std::string_view command) {
  if (command.starts_with('"')) {
    command.remove_prefix(1);
    // Without a closing quote the find gives npos, and the whole rest is the target.
    return command.substr(0, command.find('"'));
  }
  size_t end = 0;
  while (end < command.size() && !unicode::white_space_at(command, end)) ++end;
  return command.substr(0, end);
}

// The target of the first `exec ` line, or none.
std::optional<std::string_view> launcher_target(std::string_view text) {
  while (!text.empty()) {
    size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // A last line without a newline empties the text, which ends the loop.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = unicode::trim_white_space_start(line);
    // The first exec line decides even when nothing follows the word; the empty target then makes
    // resolve_launcher_script keep its path.
    if (line.starts_with("exec ")) return exec_target(unicode::trim_white_space_start(line.substr(5)));
  }
  return std::nullopt;
}

}  // namespace

std::optional<JuliaInstallation> find_julia_stdlib(fs::path share_dir) {
  fs::path base_dir = share_dir / "base";
  // Tested before the stdlib folder is listed, so most wrong candidates cost a single file check.
  if (!is_regular_file_path(base_dir / "Base.jl")) return std::nullopt;
  std::optional<fs::path> stdlib = highest_versioned_entry(share_dir / "stdlib", v_prefixed_version);
  if (!stdlib) return std::nullopt;
  std::optional<fs::path> parent = path_parent(share_dir);
  // Two levels up: /opt/julia/share/julia gives /opt/julia.
  std::optional<fs::path> root = parent ? path_parent(*parent) : std::nullopt;
  if (!root) return std::nullopt;
  // Dropping one character relies on v_prefixed_version accepting only names that start with "v":
  // "v1.10" gives "1.10". It must be taken before `stdlib` is moved from below.
  std::string version = stdlib->filename().native().substr(1);
  return JuliaInstallation{std::move(*root), std::move(share_dir), std::move(base_dir), std::move(*stdlib),
                           std::move(version)};
}

std::optional<JuliaInstallation> find_julia_installation(const JuliaEnv& env, std::span<const fs::path> depots) {
  if (auto installation = from_bindir(env)) return installation;
  if (auto installation = from_juliaup(depots)) return installation;
  return from_search_path(env);
}

fs::path resolve_launcher_script(const fs::path& path, uint8_t depth) {
  if (depth == 0) return path;
  // Two bytes are enough to tell a script from a binary, so a large program is not read whole.
  Result<std::string> head = read_regular_file_head(path, 2);
  if (!head || *head != "#!") return path;
  Result<std::string> text = read_regular_text_file(path);
  if (!text) return path;
  std::optional<std::string_view> target = launcher_target(*text);
  // A script that names itself stops here; longer cycles run until the depth is used up, and the
  // path reached then is returned.
  if (!target || target->empty() || fs::path(*target) == path) return path;
  return resolve_launcher_script(fs::path(*target), static_cast<uint8_t>(depth - 1));
}

}  // namespace quelm::env
