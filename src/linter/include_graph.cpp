#include "linter/include_graph.hpp"

#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "common/file_io.hpp"
#include "semantic/include_calls.hpp"
#include "syntax/parse.hpp"
#include "text/path.hpp"

namespace quelm::linter {
namespace {
namespace fs = std::filesystem;

// The path with its "." and empty components dropped; ".." is kept, since
// only the file system knows what it leads to.
std::string without_current_components(const fs::path& path) {
  std::string key;
  for (const fs::path& component : path) {
    const std::string& name = component.native();
    if (name.empty() || name == ".") continue;
    if (!key.empty() && key != "/") key += '/';
    key += name;
  }
  return key;
}

// The pair that makes an include a repeat: the target and the module path,
// the module names joined with a byte no name holds.
std::pair<std::string, std::string> repeat_key(const fs::path& target, const semantic::ModulePath& modules) {
  std::string joined;
  for (const semantic::Name& name : modules) {
    joined += name.view();
    joined += '\0';
  }
  return {target.native(), std::move(joined)};
}

// The files a build meets, numbered; the children of a file are its include
// targets, computed once. Strongly connected components answer every cycle
// question at once: a call from F to T closes a cycle exactly when T reaches
// F, that is when F and T are in one component (or T is F).
class FileGraph {
 public:
  explicit FileGraph(std::span<const IncludeGraphEntry> entries) {
    for (const IncludeGraphEntry& entry : entries) {
      uint32_t id = node_of(text::normalize_path(entry.path));
      nodes_[id].examined_root = entry.root;
    }
  }

  uint32_t node_of(const fs::path& absolute) {
    auto [it, inserted] = ids_.try_emplace(absolute.native(), static_cast<uint32_t>(nodes_.size()));
    if (inserted) nodes_.push_back(Node{absolute, std::nullopt, {}, false, std::nullopt});
    return it->second;
  }

  bool is_examined(uint32_t id) const { return nodes_[id].examined_root.has_value(); }
  // Why a file outside the run could not be read, once its children were
  // sought; none when it was read or not looked at.
  const std::optional<std::string>& read_failure(uint32_t id) const { return nodes_[id].read_failure; }
  const fs::path& path_of(uint32_t id) const { return nodes_[id].path; }

  // Computes the components of every file reachable from `roots`.
  void compute_components(std::span<const uint32_t> roots) {
    grow();
    for (uint32_t root : roots)
      if (component_of(root) == UNSEEN) strong_connect(root);
  }

  bool same_component(uint32_t a, uint32_t b) const {
    return a == b || (component_of(a) != UNSEEN && component_of(a) == component_of(b));
  }

 private:
  static constexpr uint32_t UNSEEN = UINT32_MAX;

  struct Node {
    fs::path path;
    std::optional<syntax::SyntaxNode> examined_root;
    std::vector<uint32_t> children;
    bool children_known;
    std::optional<std::string> read_failure;
  };

  uint32_t component_of(uint32_t id) const { return id < component_.size() ? component_[id] : UNSEEN; }

  const std::vector<uint32_t>& children_of(uint32_t id) {
    if (!nodes_[id].children_known) {
      std::vector<fs::path> targets = targets_of(id);
      std::vector<uint32_t> children;
      children.reserve(targets.size());
      for (const fs::path& target : targets) children.push_back(node_of(target));
      nodes_[id].children = std::move(children);
      nodes_[id].children_known = true;
      grow();
    }
    return nodes_[id].children;
  }

  // A file outside the run that is no regular file, or that cannot be read
  // as UTF-8, has no children; why it cannot be read is kept.
  std::vector<fs::path> targets_of(uint32_t id) {
    Node& node = nodes_[id];
    if (node.examined_root) return resolved_include_targets(*node.examined_root, node.path);
    Result<std::string> text = read_regular_text_file(node.path);
    if (!text) {
      node.read_failure = std::move(text.error());
      return {};
    }
    syntax::ParseResult parsed = syntax::parse_source(*text);
    return resolved_include_targets(parsed.root, node.path);
  }

  // Tarjan's algorithm with an explicit stack, so that long include chains
  // do not exhaust the thread's stack.
  void strong_connect(uint32_t start) {
    struct Frame {
      uint32_t node;
      size_t next_child;
    };
    grow();
    std::vector<Frame> frames;
    auto enter = [&](uint32_t id) {
      index_[id] = low_[id] = next_index_++;
      stack_.push_back(id);
      on_stack_[id] = true;
      frames.push_back({id, 0});
    };
    enter(start);
    while (!frames.empty()) {
      uint32_t id = frames.back().node;
      const std::vector<uint32_t>& children = children_of(id);
      if (frames.back().next_child < children.size()) {
        uint32_t child = children[frames.back().next_child++];
        if (index_[child] == UNSEEN) {
          enter(child);
        } else if (on_stack_[child]) {
          low_[id] = std::min(low_[id], index_[child]);
        }
        continue;
      }
      frames.pop_back();
      if (!frames.empty()) low_[frames.back().node] = std::min(low_[frames.back().node], low_[id]);
      if (low_[id] != index_[id]) continue;
      uint32_t member = UNSEEN;
      do {
        member = stack_.back();
        stack_.pop_back();
        on_stack_[member] = false;
        component_[member] = component_count_;
      } while (member != id);
      ++component_count_;
    }
  }

  // Files met while reading children get their slots here.
  void grow() {
    index_.resize(nodes_.size(), UNSEEN);
    low_.resize(nodes_.size(), 0);
    on_stack_.resize(nodes_.size(), false);
    component_.resize(nodes_.size(), UNSEEN);
  }

  std::vector<Node> nodes_;
  std::unordered_map<std::string, uint32_t> ids_;
  std::vector<uint32_t> component_;
  std::vector<uint32_t> index_;
  std::vector<uint32_t> low_;
  std::vector<bool> on_stack_;
  std::vector<uint32_t> stack_;
  uint32_t next_index_ = 0;
  uint32_t component_count_ = 0;
};

// What a target outside the run is on disk, links followed: none when it is a
// regular file that could be read. `read_failure` says why it could not.
std::optional<IncludeProblemKind> target_problem(const fs::path& path, const std::optional<std::string>& read_failure) {
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return IncludeProblemKind::Missing;
  if (!fs::is_regular_file(status)) return IncludeProblemKind::NotRegular;
  if (read_failure) return IncludeProblemKind::Unreadable;
  return std::nullopt;
}

// One include call with its target, as the problems of a file need it.
struct ResolvedCall {
  std::string literal;
  uint64_t index;
  uint32_t target;
  bool duplicate;
};

struct ExaminedFile {
  uint32_t node;
  std::vector<ResolvedCall> calls;
};

ExaminedFile resolve_calls(FileGraph& graph, const IncludeGraphEntry& entry) {
  fs::path absolute = text::normalize_path(entry.path);
  ExaminedFile file{graph.node_of(absolute), {}};
  std::vector<semantic::IncludeEdge> edges =
      semantic::collect_include_calls(entry.root, semantic::including_directory(absolute));
  std::set<std::pair<std::string, std::string>> met;
  for (size_t index = 0; index < edges.size(); ++index) {
    semantic::IncludeEdge& edge = edges[index];
    if (!edge.target) continue;
    fs::path target = text::normalize_path(*edge.target);
    bool duplicate = !met.insert(repeat_key(target, edge.module_path)).second;
    file.calls.push_back({std::move(edge.literal), index, graph.node_of(target), duplicate});
  }
  return file;
}

}  // namespace

bool IncludePathLess::operator()(const fs::path& a, const fs::path& b) const {
  return text::compare_paths(without_current_components(a), without_current_components(b)) < 0;
}

std::span<const IncludeProblem> IncludeGraph::problems_of(const fs::path& path) const {
  auto it = problems_.find(path);
  if (it == problems_.end()) return {};
  return it->second;
}

std::vector<fs::path> resolved_include_targets(const syntax::SyntaxNode& root, const fs::path& absolute_file) {
  std::vector<fs::path> targets;
  for (semantic::IncludeEdge& edge :
       semantic::collect_include_calls(root, semantic::including_directory(absolute_file)))
    if (edge.target) targets.push_back(text::normalize_path(*edge.target));
  return targets;
}

IncludeGraph build_include_graph(std::span<const IncludeGraphEntry> entries) {
  FileGraph graph(entries);
  std::vector<ExaminedFile> files;
  files.reserve(entries.size());
  std::vector<uint32_t> roots;
  roots.reserve(entries.size());
  for (const IncludeGraphEntry& entry : entries) {
    files.push_back(resolve_calls(graph, entry));
    roots.push_back(files.back().node);
  }
  graph.compute_components(roots);

  // A target that is no file of the run is looked up on disk once.
  std::unordered_map<uint32_t, std::optional<IncludeProblemKind>> on_disk;
  auto unusable = [&](uint32_t target) -> std::optional<IncludeProblemKind> {
    if (graph.is_examined(target)) return std::nullopt;
    auto [it, inserted] = on_disk.try_emplace(target);
    if (inserted) it->second = target_problem(graph.path_of(target), graph.read_failure(target));
    return it->second;
  };
  IncludeGraph result;
  for (size_t i = 0; i < files.size(); ++i) {
    std::vector<IncludeProblem> problems;
    for (const ResolvedCall& call : files[i].calls) {
      if (std::optional<IncludeProblemKind> problem = unusable(call.target)) {
        std::string reason = *problem == IncludeProblemKind::Unreadable ? *graph.read_failure(call.target) : "";
        problems.push_back({call.literal, call.index, *problem, std::move(reason)});
      } else if (graph.same_component(files[i].node, call.target)) {
        problems.push_back({call.literal, call.index, IncludeProblemKind::Cycle});
      }
      if (call.duplicate) problems.push_back({call.literal, call.index, IncludeProblemKind::Duplicate});
    }
    if (!problems.empty()) result.problems_.insert_or_assign(entries[i].path, std::move(problems));
  }
  return result;
}

}  // namespace quelm::linter
