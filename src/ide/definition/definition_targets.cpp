/*
 * Turns file paths with byte offsets into protocol locations. The targets are normalized and
 * sorted so that those of one file form a single run, and each run then shares one file read and
 * one line index. A run whose text or URI cannot be had is skipped as a whole, while the other
 * files still give results.
 */
#include "ide/definition/definition_targets.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "common/file_io.hpp"
#include "common/utf8.hpp"
#include "text/path.hpp"
#include "text/uri.hpp"

namespace quelm::ide {
namespace {

bool target_less(const DefinitionTarget& a, const DefinitionTarget& b) {
  auto order = text::compare_paths(a.path.native(), b.path.native());
  if (order != 0) return order < 0;
  return a.start < b.start;
}

// Must compare paths just as target_less does; otherwise the targets of one file might not form
// one run.
bool same_path(const DefinitionTarget& a, const DefinitionTarget& b) {
  return text::compare_paths(a.path.native(), b.path.native()) == 0;
}

}  // namespace

// A summary taken before the file last changed can point past its end or
// into a character: the offset goes back to the character's start.
protocol::LspPosition clamped_position(const text::LineIndex& index, uint32_t offset, text::PositionEncoding encoding) {
  std::string_view text = index.text();
  // In a text of 10 bytes, offset 14 becomes 10. Where `é` fills bytes 3 and 4, offset 4 steps
  // back to 3.
  size_t at_offset = std::min<size_t>(offset, text.size());
  while (!utf8::is_char_boundary(text, at_offset)) --at_offset;
  return protocol::lsp_position(index, at_offset, encoding);
}

std::vector<protocol::LspLocation> resolve_target_locations(std::vector<DefinitionTarget> targets,
                                                            text::PositionEncoding encoding) {
  // Done before the sort, so that two spellings of one path fall into the same run and their
  // repeats are dropped.
  for (DefinitionTarget& target : targets) target.path = text::normalize_path(target.path);
  std::stable_sort(targets.begin(), targets.end(), target_less);
  targets.erase(std::unique(targets.begin(), targets.end(),
                            [](const DefinitionTarget& a, const DefinitionTarget& b) {
                              return same_path(a, b) && a.start == b.start && a.end == b.end;
                            }),
                targets.end());
  std::vector<protocol::LspLocation> locations;
  locations.reserve(targets.size());
  for (auto run = targets.begin(); run != targets.end();) {
    auto run_end = std::find_if(run, targets.end(), [&](const DefinitionTarget& t) { return !same_path(*run, t); });
    Result<std::string> text = read_regular_text_file(run->path);
    std::optional<text::Uri> uri = text::path_to_file_uri(run->path);
    if (text && uri) {
      text::LineIndex index(*text);
      for (auto target = run; target != run_end; ++target) {
        locations.push_back(
            {uri->text(),
             {clamped_position(index, target->start, encoding), clamped_position(index, target->end, encoding)}});
      }
    }
    run = run_end;
  }
  return locations;
}

}  // namespace quelm::ide
