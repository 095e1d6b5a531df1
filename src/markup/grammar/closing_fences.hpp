#pragma once
// The closing line of each fence. A fence closes at the first later line
// that holds a run of its byte of exactly its length, however far away; a
// search from every opener would make 50,000 lines of "```x", none of which
// closes, cost 10^9 line tests. The runs that can close are listed once, on
// the first opener, sorted by byte, length and line, and each opener looks
// its closer up.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quelm::syntax::markup {

struct DocLine;

class ClosingFences {
 public:
  // The first line after `opener` whose content closes a fence of `length`
  // times `byte`.
  std::optional<uint32_t> find(std::string_view text, const std::vector<DocLine>& lines, uint32_t opener, char byte,
                               uint32_t length);

 private:
  struct Closer {
    char byte;
    uint32_t length;
    uint32_t line;
    friend auto operator<=>(const Closer&, const Closer&) = default;
  };
  void build(std::string_view text, const std::vector<DocLine>& lines);

  bool built_ = false;
  std::vector<Closer> closers_;
};

}  // namespace quelm::syntax::markup
