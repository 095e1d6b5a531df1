#pragma once
// What an open document is, decided once from its file name when it opens:
// Julia source is analysed in the background, project files and manifests
// get their TOML syntax checked on the main thread, other TOML files are only
// kept. Names compare byte for byte: "project.toml" is other TOML and
// "a.TOML" counts as Julia.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace quelm::server {

enum class DocumentKind : uint8_t { Julia = 0, Project = 1, Manifest = 2, OtherToml = 3 };

// `path` is the file path of the document's URI; none (a URI that is not a
// file URI) is Julia.
DocumentKind document_kind_for_path(const std::optional<std::filesystem::path>& path);

// Exactly "Project.toml" or "JuliaProject.toml".
bool is_project_file_name(const std::filesystem::path& path);

}  // namespace quelm::server
