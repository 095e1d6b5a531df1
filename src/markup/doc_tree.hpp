#pragma once
// The documentation markup tree: a second language of the tree library, whose
// kinds are the 48 DocKind values. Offsets are byte offsets into the docstring
// text the tree was parsed from; the docstring's source map takes them back
// to the file.

#include <cstdint>
#include <string_view>

#include "tree/typed.hpp"

namespace quelm::syntax {

enum class DocKind : uint16_t {
#define QUELM_DOC_KIND(name) name,
#include "markup/doc_kinds.def"
#undef QUELM_DOC_KIND
};

inline constexpr uint16_t DOC_KIND_COUNT = 48;

// Stops the program with "invalid documentation syntax kind" above 47.
DocKind doc_kind_from_raw(uint16_t raw);
inline uint16_t raw_doc_kind(DocKind kind) { return static_cast<uint16_t>(kind); }
std::string_view doc_kind_name(DocKind kind);

struct DocLanguage {
  using Kind = DocKind;
  static DocKind kind_from_raw(tree::RawKind raw) { return doc_kind_from_raw(raw); }
  static tree::RawKind kind_to_raw(DocKind kind) { return raw_doc_kind(kind); }
};

using DocSyntaxNode = tree::TypedNode<DocLanguage>;
using DocSyntaxToken = tree::TypedToken<DocLanguage>;
using DocSyntaxElement = tree::TypedElement<DocLanguage>;

}  // namespace quelm::syntax
