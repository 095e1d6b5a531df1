/*
 * Picks the project and manifest file of a folder by name and reads such files into text, a TOML
 * document or a project record. The TOML and project readers both get their text from
 * read_environment_text, so a failed read becomes Unreadable and a failed parse InvalidToml, with
 * the path attached to either. The folder search and the file name test share versioned_manifest,
 * which keeps them agreed on which versioned names count.
 */
#include "env/environment_files.hpp"

#include <memory>
#include <system_error>
#include <utility>

#include "common/file_io.hpp"
#include "common/utf8.hpp"
#include "env/versioned_entry.hpp"
#include "julia_version/julia_version.hpp"
#include "toml/parser.hpp"

namespace quelm::env {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view VERSIONED_MANIFEST_PREFIX = "Manifest-v";
constexpr std::string_view VERSIONED_MANIFEST_SUFFIX = ".toml";

// The argument order is the precedence: `second` is looked at only when `first` is not a regular
// file.
std::optional<fs::path> first_regular_file(const fs::path& dir, std::string_view first, std::string_view second) {
  for (std::string_view name : {first, second})
    if (fs::path path = dir / name; is_regular_file_path(path)) return path;
  return std::nullopt;
}

// The version of "Manifest-v1.11.toml", or none for any other name.
std::optional<MajorMinor> versioned_manifest(std::string_view name) {
  // The size test keeps the two removals below within the name: prefix and suffix together take 15
  // characters.
  if (!name.starts_with(VERSIONED_MANIFEST_PREFIX) || !name.ends_with(VERSIONED_MANIFEST_SUFFIX) ||
      name.size() < VERSIONED_MANIFEST_PREFIX.size() + VERSIONED_MANIFEST_SUFFIX.size() || utf8::first_invalid(name))
    return std::nullopt;
  // "Manifest-v1.11.toml" leaves "1.11" for the version parser, which decides whether the rest
  // counts.
  name.remove_prefix(VERSIONED_MANIFEST_PREFIX.size());
  name.remove_suffix(VERSIONED_MANIFEST_SUFFIX.size());
  return julia_version::parse_major_minor(name);
}

EnvironmentError invalid_toml(const fs::path& path, toml::Error error) {
  return {EnvironmentError::Kind::InvalidToml, path, std::move(error.message), error.span};
}

}  // namespace

std::optional<fs::path> find_project_file(const fs::path& dir) {
  return first_regular_file(dir, "JuliaProject.toml", "Project.toml");
}

std::optional<fs::path> find_manifest_file(const fs::path& dir) {
  // A plain manifest wins without the folder being listed, even when a versioned one lies beside
  // it.
  if (std::optional<fs::path> plain = first_regular_file(dir, "JuliaManifest.toml", "Manifest.toml")) return plain;
  return highest_versioned_entry(dir, versioned_manifest);
}

bool is_manifest_file_name(const fs::path& path) {
  fs::path last = path.filename();
  if (last.empty() || last == "." || last == "..") return false;
  const std::string& name = last.native();
  if (utf8::first_invalid(name)) return false;
  return name == "Manifest.toml" || name == "JuliaManifest.toml" || versioned_manifest(name).has_value();
}

bool is_environment_file_name(const fs::path& path) {
  fs::path last = path.filename();
  return last == "Project.toml" || last == "JuliaProject.toml" || is_manifest_file_name(path);
}

Expected<std::string, EnvironmentError> read_environment_text(const fs::path& path) {
  Result<std::string> text = read_regular_text_file(path);
  // The span stays empty because a failed read has no position in the text.
  if (!text) return std::unexpected(EnvironmentError{EnvironmentError::Kind::Unreadable, path, text.error(), {}});
  return std::move(*text);
}

Expected<TomlFile, EnvironmentError> read_environment_toml(const fs::path& path) {
  Expected<std::string, EnvironmentError> text = read_environment_text(path);
  if (!text) return std::unexpected(std::move(text.error()));
  // The text gets its final heap address before it is parsed. Anything in the document that points
  // into it then stays valid when the TomlFile is moved, which a plain string member with inline
  // storage would not ensure.
  auto source = std::make_unique<const std::string>(std::move(*text));
  toml::DocumentResult document = toml::parse_document(*source);
  if (!document) return std::unexpected(invalid_toml(path, std::move(document.error())));
  return TomlFile{std::move(source), std::move(*document)};
}

// `path` only labels the error; nothing is read from disk here, so the text may come from
// elsewhere.
Expected<ProjectToml, EnvironmentError> parse_project_toml(const fs::path& path, std::string_view text) {
  Expected<ProjectToml, toml::Error> project = deserialize_project_toml(text);
  if (!project) return std::unexpected(invalid_toml(path, std::move(project.error())));
  return std::move(*project);
}

Expected<ProjectToml, EnvironmentError> read_project_toml(const fs::path& path) {
  Expected<std::string, EnvironmentError> text = read_environment_text(path);
  if (!text) return std::unexpected(std::move(text.error()));
  return parse_project_toml(path, *text);
}

}  // namespace quelm::env
