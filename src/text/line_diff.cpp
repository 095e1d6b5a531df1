#include "text/line_diff.hpp"

#include <algorithm>
#include <cstring>
#include <span>

#include "text/diff/change_blocks.hpp"
#include "text/diff/common_ends.hpp"
#include "text/diff/line_ids.hpp"
#include "text/diff/patience.hpp"
#include "text/diff/unique_anchors.hpp"

namespace quelm::text {

namespace {

// A gap with more old × new line pairs than this becomes one replacement.
constexpr uint64_t MAX_COMPARED_PAIRS = 1'000'000;

// Each "\n" ends a line, and so does each "\r" but the one of a "\r\n".
void split_lines(std::string_view text, std::vector<std::string_view>& lines) {
  if (text.empty()) return;
  lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  const char* data = text.data();
  size_t size = text.size();
  auto next = [&](char c, size_t from) {
    const void* found = std::memchr(data + from, c, size - from);
    return found == nullptr ? size : static_cast<size_t>(static_cast<const char*>(found) - data);
  };
  size_t carriage_return = next('\r', 0);
  for (size_t start = 0; start < size;) {
    size_t feed = next('\n', start);
    size_t stop = feed == size ? size : feed + 1;
    // A "\r" right before the line feed belongs to it.
    size_t lone_before = feed == size ? size : feed > start ? feed - 1 : start;
    for (; carriage_return < lone_before; carriage_return = next('\r', start)) {
      lines.emplace_back(data + start, carriage_return + 1 - start);
      start = carriage_return + 1;
    }
    if (carriage_return < stop) carriage_return = next('\r', stop);
    if (start < stop) lines.emplace_back(data + start, stop - start);
    start = stop;
  }
}

// Appends operations at the current positions, extending the last one when
// it has the same kind; operations that cover no line are dropped.
class OpBuilder {
 public:
  explicit OpBuilder(std::vector<DiffOp>& ops) : ops_(ops) {}

  void equal(uint32_t length) { append(DiffOpKind::Equal, length, length); }

  void change(uint32_t old_length, uint32_t new_length) {
    DiffOpKind kind = old_length == 0 ? DiffOpKind::Insert : new_length == 0 ? DiffOpKind::Delete : DiffOpKind::Replace;
    append(kind, old_length, new_length);
  }

 private:
  void append(DiffOpKind kind, uint32_t old_length, uint32_t new_length) {
    if (old_length == 0 && new_length == 0) return;
    if (!ops_.empty() && ops_.back().kind == kind) {
      ops_.back().old_length += old_length;
      ops_.back().new_length += new_length;
    } else {
      ops_.push_back({kind, old_position_, old_length, new_position_, new_length});
    }
    old_position_ += old_length;
    new_position_ += new_length;
  }

  std::vector<DiffOp>& ops_;
  uint32_t old_position_ = 0;
  uint32_t new_position_ = 0;
};

// Compares the old and new middles (the lines between the common prefix and
// suffix), interned, gap by gap between the lines unique to both.
class MiddleDiff {
 public:
  MiddleDiff(std::span<const std::string_view> old_lines, std::span<const std::string_view> new_lines,
             OpBuilder& builder)
      : ids_(diff::intern_lines(old_lines, new_lines)),
        anchors_(ids_.distinct),
        patience_(anchors_),
        builder_(builder) {}

  void run() {
    std::span<const uint32_t> a = ids_.old_ids;
    std::span<const uint32_t> b = ids_.new_ids;
    std::vector<diff::Match> anchors;
    anchors_.find(a, b, anchors);
    uint32_t old_cursor = 0;
    uint32_t new_cursor = 0;
    for (diff::Match anchor : anchors) {
      compare_gap(a.subspan(old_cursor, anchor.old_index - old_cursor),
                  b.subspan(new_cursor, anchor.new_index - new_cursor));
      builder_.equal(1);
      old_cursor = anchor.old_index + 1;
      new_cursor = anchor.new_index + 1;
    }
    compare_gap(a.subspan(old_cursor), b.subspan(new_cursor));
  }

 private:
  void compare_gap(std::span<const uint32_t> a, std::span<const uint32_t> b) {
    diff::CommonEnds ends = diff::trim_common_ends(a, b);
    builder_.equal(ends.prefix);
    if (static_cast<uint64_t>(a.size()) * b.size() > MAX_COMPARED_PAIRS)
      builder_.change(static_cast<uint32_t>(a.size()), static_cast<uint32_t>(b.size()));
    else
      compare_lines(a, b);
    builder_.equal(ends.suffix);
  }

  void compare_lines(std::span<const uint32_t> a, std::span<const uint32_t> b) {
    a_kept_.resize(a.size());
    b_kept_.resize(b.size());
    patience_.mark(a, b, a_kept_, b_kept_);
    diff::collect_blocks(a_kept_, b_kept_, blocks_);
    diff::join_blocks(a, b, blocks_);
    uint32_t old_position = 0;
    for (const diff::ChangeBlock& block : blocks_) {
      builder_.equal(block.old_begin - old_position);
      builder_.change(block.old_length, block.new_length);
      old_position = block.old_begin + block.old_length;
    }
    builder_.equal(static_cast<uint32_t>(a.size()) - old_position);
  }

  diff::LineIds ids_;
  diff::UniqueAnchors anchors_;
  diff::Patience patience_;
  OpBuilder& builder_;
  std::vector<uint8_t> a_kept_;
  std::vector<uint8_t> b_kept_;
  std::vector<diff::ChangeBlock> blocks_;
};

}  // namespace

LineDiff line_diff(std::string_view old_text, std::string_view new_text) {
  LineDiff result;
  split_lines(old_text, result.old_lines);
  split_lines(new_text, result.new_lines);
  std::span<const std::string_view> old_lines = result.old_lines;
  std::span<const std::string_view> new_lines = result.new_lines;
  OpBuilder builder(result.ops);
  diff::CommonEnds ends = diff::trim_common_ends(old_lines, new_lines);
  builder.equal(ends.prefix);
  // With one side empty there is nothing to compare: all of the other side changes.
  if (old_lines.empty() || new_lines.empty())
    builder.change(static_cast<uint32_t>(old_lines.size()), static_cast<uint32_t>(new_lines.size()));
  else
    MiddleDiff(old_lines, new_lines, builder).run();
  builder.equal(ends.suffix);
  return result;
}

}  // namespace quelm::text
