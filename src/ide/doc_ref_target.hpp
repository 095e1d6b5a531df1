#pragma once
// The `@ref` target under a position of a docstring, for the completion and
// definition of documentation references.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "markup/doc_tree.hpp"

namespace quelm::ide {

// The `@ref` target under an offset of a docstring: `text` is the target
// (in a finished link, what follows "@ref"; in one being typed, what was
// typed after "(@ref "), `start`..`end` its place in the docstring text and
// `cursor` the offset's distance from `start`.
struct DocRefTarget {
  std::string text;
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t cursor = 0;

  friend bool operator==(const DocRefTarget&, const DocRefTarget&) = default;
};

// `root` is the documentation tree of `doc_text`; `offset` must lie on a
// character boundary of it.
std::optional<DocRefTarget> doc_ref_target_at(const syntax::DocSyntaxNode& root, std::string_view doc_text,
                                              uint32_t offset);

}  // namespace quelm::ide
