#pragma once
// The documentation targets a file's docstrings define: explicit `@id`
// anchors, headings (under their text and under their slug) and footnote
// definitions. Completion offers the names; go-to-definition jumps from an
// `@ref` or a footnote reference to the places.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "semantic/model.hpp"

namespace quelm::semantic {

// One definition of a name: a range of a docstring's text (not of the file;
// the docstring's source map takes it there).
struct DocPlace {
  // The docstring's position among the model's docstrings that have text,
  // counted from 0; docstrings without text are not counted.
  uint64_t docstring = 0;
  uint32_t start = 0;
  uint32_t end = 0;

  friend bool operator==(const DocPlace&, const DocPlace&) = default;
};

// Each name's places hold at most one place per docstring (its first
// definition there), in docstring order.
struct DocumentationIndex {
  std::vector<std::string> anchor_names;  // non-empty names, in order of first definition
  std::map<std::string, std::vector<DocPlace>, std::less<>> anchors;
  std::map<std::string, std::vector<DocPlace>, std::less<>> footnotes;

  friend bool operator==(const DocumentationIndex&, const DocumentationIndex&) = default;
};

// The index of these docstring texts, the docstrings with text in the
// model's order (a place's docstring is its text's position here).
DocumentationIndex build_documentation_index(std::span<const std::string> payloads);

// The texts of the model's docstrings that have text, in the model's order.
std::vector<std::string> static_docstring_texts(const SemanticModel& model);

DocumentationIndex build_documentation_index(const SemanticModel& model);

// The index built from the file's model, shared read-only.
std::shared_ptr<const DocumentationIndex> documentation_index_of(const SemanticModel& model);

}  // namespace quelm::semantic
