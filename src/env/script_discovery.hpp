#pragma once
// The files of script programs on disk: every file the entry points reach
// through include calls, read and modelled once however many ways reach it.
// Only regular files are read, so an include of a FIFO or of /dev/zero is
// a read error rather than a walk that blocks or fills memory.

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "env/script_programs.hpp"
#include "semantic/script_file.hpp"

namespace quelm::env {

// The outcome of reading one file: its text and model, or why it could not
// be read ("No such file or directory", "not a regular file").
struct ScriptRead {
  std::shared_ptr<const std::string> text;  // null when the file could not be read
  std::shared_ptr<const semantic::ScriptFile> file;
  std::string error;
};

// Texts that stand in for files on disk (an editor's unsaved buffers),
// keyed by normalised path; such a file need not exist.
using ScriptOverrides = std::map<std::filesystem::path, std::shared_ptr<const std::string>>;

// Every file reached, under its normalised path, also those that could not
// be read.
class ScriptDiscovery final : public ScriptFileSource {
 public:
  std::map<std::filesystem::path, ScriptRead> files;

  std::shared_ptr<const semantic::ScriptFile> script_file(const std::filesystem::path& path) const override;
};

// Never fails; read errors stay in the result. Models files with
// `script_file_from_text`: call it on a large stack.
ScriptDiscovery discover_script_includes(std::span<const std::filesystem::path> entry_points,
                                         const ScriptOverrides& overrides = {});

}  // namespace quelm::env
