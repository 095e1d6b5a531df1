/*
 * Turns ignore lines into compiled patterns and judges paths by them. Patterns are appended in
 * line order and searched from the back, so the first hit is the last matching line. The parent
 * lookup repeats that search on ever shorter paths.
 */
#include "glob/gitignore.hpp"

#include "glob/compile.hpp"
#include "glob/ignore_line.hpp"
#include "glob/match.hpp"

namespace quelm::glob {
namespace {

std::string_view without_dot_slash(std::string_view path) {
  // Loops so that "././/a" also comes down to "a".
  while (path.starts_with("./")) {
    path.remove_prefix(2);
    while (path.starts_with('/')) path.remove_prefix(1);
  }
  return path;
}

std::string_view last_component(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

Result<void> Gitignore::add_line(std::string_view line) {
  std::optional<IgnoreLine> parsed = parse_ignore_line(line);
  if (!parsed) return {};
  auto program = compile_pattern(parsed->glob, PatternSyntax::Gitignore);
  if (!program) return std::unexpected(std::move(program.error()));
  patterns_.push_back({std::move(*program), parsed->negated, parsed->directory_only, parsed->anchored});
  return {};
}

void Gitignore::add_file_text(std::string_view text) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without the npos case, end + 1 would wrap to 0, nothing would be removed and the loop would
    // not end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    (void)add_line(line);
  }
}

IgnoreMatch Gitignore::match(std::string_view path, bool is_dir) const {
  path = without_dot_slash(path);
  if (path.empty()) return IgnoreMatch::None;
  std::string_view name = last_component(path);
  for (auto it = patterns_.rbegin(); it != patterns_.rend(); ++it) {
    if (it->directory_only && !is_dir) continue;
    // An unanchored "*.o" is compared with "x.o" when the path is "a/x.o".
    if (program_matches(it->program, it->anchored ? path : name))
      return it->negated ? IgnoreMatch::Whitelist : IgnoreMatch::Ignore;
  }
  return IgnoreMatch::None;
}

IgnoreMatch Gitignore::match_or_parents(std::string_view path, bool is_dir) const {
  path = without_dot_slash(path);
  IgnoreMatch decided = match(path, is_dir);
  while (decided == IgnoreMatch::None) {
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) break;
    path = path.substr(0, slash);
    // A parent is a folder whatever the entry itself is, so folder-only patterns apply here. A
    // whitelisting parent also ends the climb.
    decided = match(path, true);
  }
  return decided;
}

}  // namespace quelm::glob
