/*
 * Normalises paths lexically, orders them by component and renders them for messages. The ordering
 * pulls components from two readers in step and stops at the first difference or the first end.
 * The readers hold views into the caller's strings, so comparing builds no path objects.
 */
#include "text/path.hpp"

#include <system_error>

#include "common/escape.hpp"

namespace quelm::text {
namespace fs = std::filesystem;

fs::path normalize_path(const fs::path& path) {
  std::error_code error;
  fs::path absolute = path.empty() ? path : fs::absolute(path, error);
  if (error) absolute = path;

  fs::path result;
  for (const fs::path& component : absolute) {
    const std::string& name = component.native();
    if (name.empty() || name == ".") continue;  // "" is what a trailing separator yields
    if (name == "..") {
      // The root has no filename, so a ".." right after it is kept, and a kept ".." is not removed
      // by the next one: "/a/../b" gives "/b", while "/../../b" stays as it is.
      bool after_name = result.has_filename() && result.filename() != "..";
      if (after_name) {
        result = result.parent_path();
        continue;
      }
    }
    result /= component;
  }
  return result;
}

namespace {

// Kinds in the order they sort.
enum class ComponentKind { Root, Current, Parent, Name, End };

struct Component {
  ComponentKind kind;
  std::string_view name;
};

// Walks the components of a '/'-separated path without allocating.
class ComponentReader {
 public:
  explicit ComponentReader(std::string_view path) : rest_(path) {
    if (rest_.starts_with('/')) {
      root_pending_ = true;
    } else if (rest_ == "." || rest_.starts_with("./")) {
      current_pending_ = true;
      // Leaves "/a" of "./a", whose slash next() skips. Only a leading "." is reported; next()
      // passes over later ones, so "a/./b" reads as "a" and "b".
      rest_.remove_prefix(1);
    }
  }

  Component next() {
    if (root_pending_) {
      root_pending_ = false;
      return {ComponentKind::Root, "/"};
    }
    if (current_pending_) {
      current_pending_ = false;
      return {ComponentKind::Current, "."};
    }
    for (;;) {
      while (rest_.starts_with('/')) rest_.remove_prefix(1);
      if (rest_.empty()) return {ComponentKind::End, {}};
      size_t end = rest_.find('/');
      std::string_view name = rest_.substr(0, end);
      rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
      if (name == ".") continue;
      return {name == ".." ? ComponentKind::Parent : ComponentKind::Name, name};
    }
  }

 private:
  std::string_view rest_;
  bool root_pending_ = false;
  bool current_pending_ = false;
};

}  // namespace

std::strong_ordering compare_paths(std::string_view a, std::string_view b) {
  ComponentReader left(a);
  ComponentReader right(b);
  for (;;) {
    Component x = left.next();
    Component y = right.next();
    // `false` orders before `true`, so `right_ended <=> left_ended` is less when only the left
    // path has ended, and equal when both have.
    bool left_ended = x.kind == ComponentKind::End;
    bool right_ended = y.kind == ComponentKind::End;
    // A path that ends first is a prefix of the other and sorts first.
    if (left_ended || right_ended) return right_ended <=> left_ended;
    if (auto order = x.kind <=> y.kind; order != 0) return order;
    // string_view compares by char_traits<char>, which orders bytes as unsigned.
    if (int order = x.name.compare(y.name); order != 0) return order <=> 0;
  }
}

std::string display_path(const fs::path& path) { return display_escaped(path.native()); }

}  // namespace quelm::text
