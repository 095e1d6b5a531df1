#pragma once
// Places in files on disk, from the library index or the workspace package
// summaries, whose offsets were taken when those files were summarised; they
// become protocol locations only here, where each file is read.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "protocol/lsp_position.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

struct DefinitionTarget {
  std::filesystem::path path;
  uint32_t start = 0;  // byte offsets into the file's text on disk, half-open
  uint32_t end = 0;

  friend bool operator==(const DefinitionTarget&, const DefinitionTarget&) = default;
};

// The targets' locations, sorted by path (component by component), then by
// start; a target equal to the one before it is dropped. Each file is read
// once, as a regular file: one that cannot be read, or whose path has no
// file URI, drops its targets silently. Offsets past the text clamp to it,
// offsets inside a character to that character's start.
// The position of a byte offset taken from an older summary of the text:
// past the end it clamps to the end, inside a character to its start.
protocol::LspPosition clamped_position(const text::LineIndex& index, uint32_t offset, text::PositionEncoding encoding);

std::vector<protocol::LspLocation> resolve_target_locations(std::vector<DefinitionTarget> targets,
                                                            text::PositionEncoding encoding);

}  // namespace quelm::ide
