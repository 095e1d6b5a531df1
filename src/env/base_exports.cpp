#include "env/base_exports.hpp"

#include <optional>

#include "common/unicode_text.hpp"
#include "env/builtin/builtin_lists.hpp"

namespace quelm::env {
namespace {

struct ListLine {
  std::string_view name;
  bool public_only = false;
};

// The name of one list line, or none for a blank or comment line.
std::optional<ListLine> read_list_line(std::string_view line) {
  line = unicode::trim_white_space(line);
  if (line.empty() || line.front() == '#') return std::nullopt;
  constexpr std::string_view MARKER = "public";
  size_t marker_at = line.size() - MARKER.size();
  if (line.size() > MARKER.size() && line.ends_with(MARKER) && unicode::white_space_before(line, marker_at))
    return ListLine{unicode::trim_white_space_end(line.substr(0, marker_at)), true};
  return ListLine{line, false};
}

}  // namespace

semantic::PackageSummary snapshot_summary(std::string_view name, std::string_view list) {
  semantic::PackageSummary summary;
  summary.package = name;
  summary.root.name = name;
  summary.root.is_bare = name == "Core";
  while (!list.empty()) {
    size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    // A carriage return before the line feed is white space, so trimming drops it.
    if (std::optional<ListLine> entry = read_list_line(line))
      summary.root.names.push_back({std::string(entry->name), entry->public_only, {}});
  }
  return summary;
}

PackageMap base_exports_snapshot() {
  PackageMap map;
  map.insert_or_assign(
      "Base", std::make_shared<const semantic::PackageSummary>(snapshot_summary("Base", builtin::base_list())));
  map.insert_or_assign(
      "Core", std::make_shared<const semantic::PackageSummary>(snapshot_summary("Core", builtin::core_list())));
  return map;
}

const PackageMap& init_base_exports() {
  // A function-local static is initialised exactly once; threads that reach
  // it meanwhile wait for the first.
  static const PackageMap map = base_exports_snapshot();
  return map;
}

}  // namespace quelm::env
