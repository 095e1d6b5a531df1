/*
 * Checks the index that maps heading texts, slugs, explicit ids and footnote labels to places in
 * docstrings. A place is a docstring number and a byte range within that docstring's text, and the
 * number counts only docstrings that have text. Most tests index models filled by hand; the last
 * one starts from a file and follows the places back through the source maps.
 */
#include "semantic/documentation_index.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"

namespace quelm::semantic {
namespace {

// A model whose docstrings hold these texts; an absent text is a docstring
// without plain text.
SemanticModel model_with(const std::vector<std::optional<std::string>>& texts) {
  SemanticModel model;
  for (const std::optional<std::string>& text : texts) {
    DocstringEntry entry;
    if (text) entry.text = DocstringText{*text, {}};
    model.docstrings.push_back(std::move(entry));
  }
  return model;
}

// A piece that is missing gives npos cut to 32 bits, 4294967295, which no place in these short
// texts can equal, so the comparison fails.
uint32_t offset_of(const std::string& text, std::string_view piece) { return uint32_t(text.find(piece)); }

TEST(DocumentationIndex, HeadingsAreAnchorsUnderTheirTextAndSlug) {
  std::string doc = "Intro.\n\n# Getting Started\n\nMore.\n";
  DocumentationIndex index = build_documentation_index(model_with({doc}));
  EXPECT_EQ(index.anchor_names, (std::vector<std::string>{"Getting Started", "getting-started"}));
  // The place starts at the `#` and not at the title: offset 8 here, after "Intro." and two line
  // breaks.
  uint32_t start = offset_of(doc, "#");
  for (const char* name : {"Getting Started", "getting-started"}) {
    ASSERT_EQ(index.anchors.at(name).size(), 1u) << name;
    DocPlace place = index.anchors.at(name)[0];
    EXPECT_EQ(place.docstring, 0u);
    EXPECT_EQ(place.start, start);
    // rfind with position 0 is a test for a prefix, so the range may run on past the heading's
    // text, for example over its line break.
    EXPECT_EQ(doc.substr(place.start, place.end - place.start).rfind("# Getting Started", 0), 0u);
  }
}

TEST(DocumentationIndex, ExplicitAnchorsOnlyFromIdWithAName) {
  // Only the first link gives an anchor: the second has `@id` without a name, and the others are
  // references.
  std::string doc = "See [x](@id my-anchor), [y](@id), [z](@ref other) and [w](#local).\n";
  DocumentationIndex index = build_documentation_index(model_with({doc}));
  EXPECT_EQ(index.anchor_names, std::vector<std::string>{"my-anchor"});
  ASSERT_EQ(index.anchors.size(), 1u);
  DocPlace place = index.anchors.at("my-anchor").at(0);
  // The range covers the name alone, without `@id` or the brackets around it.
  EXPECT_EQ(doc.substr(place.start, place.end - place.start), "my-anchor");
}

TEST(DocumentationIndex, OnePlacePerDocstringInDocstringOrder) {
  // The second heading in the same docstring adds no place, so "Usage" has two places, one for
  // each docstring, and the first keeps offset 0.
  std::string twice = "# Usage\n\ntext\n\n# Usage\n";
  DocumentationIndex index = build_documentation_index(model_with({twice, "# Usage\n"}));
  const std::vector<DocPlace>& places = index.anchors.at("Usage");
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0].docstring, 0u);
  EXPECT_EQ(places[0].start, 0u);
  EXPECT_EQ(places[1].docstring, 1u);
  EXPECT_EQ(index.anchor_names, (std::vector<std::string>{"Usage", "usage"}));
}

TEST(DocumentationIndex, DocstringsWithoutTextAreNotCounted) {
  DocumentationIndex index = build_documentation_index(model_with({std::nullopt, "# Title\n"}));
  // The heading is in the model's second entry but has number 0, because the entry before it has
  // no text. Anyone using a place must count in the same way.
  EXPECT_EQ(index.anchors.at("Title").at(0).docstring, 0u);
}

TEST(DocumentationIndex, FootnoteDefinitionsByLabel) {
  std::string doc = "Text[^1].\n\n[^1]: The note.\n";
  DocumentationIndex index = build_documentation_index(model_with({doc}));
  ASSERT_EQ(index.footnotes.size(), 1u);
  DocPlace place = index.footnotes.at("1").at(0);
  // The colon matters: without it the search would stop at the reference in "Text[^1]." at offset
  // 4 instead of the definition at 11.
  EXPECT_EQ(place.start, offset_of(doc, "[^1]:"));
  EXPECT_TRUE(index.anchor_names.empty());
}

TEST(DocumentationIndex, SharedIndexEqualsTheBuiltOne) {
  SemanticModel model = model_with({"# A\n", "[x](@id b)\n"});
  EXPECT_EQ(*documentation_index_of(model), build_documentation_index(model));
}

// The texts alone give what the model gives: the database indexes its
// payload list, the file road its model.
TEST(DocumentationIndex, PayloadTextsGiveTheModelsIndex) {
  SemanticModel model = model_with({"# A\n\n[^n]: note\n", std::nullopt, "[x](@id b)\n# A\n"});
  std::vector<std::string> texts = static_docstring_texts(model);
  // The entry without text is dropped, so a position in this list is the same number that a
  // DocPlace holds.
  EXPECT_EQ(texts, (std::vector<std::string>{"# A\n\n[^n]: note\n", "[x](@id b)\n# A\n"}));
  EXPECT_EQ(build_documentation_index(texts), build_documentation_index(model));
  EXPECT_EQ(build_documentation_index(std::vector<std::string>{}), DocumentationIndex{});
}

// From a file: the place of a heading, mapped through its docstring's
// source map, is the heading's text in the file.
TEST(DocumentationIndex, PlacesMapBackToTheFile) {
  std::string file = "\"\"\"\n    f()\n\n# Usage\n\"\"\"\nf() = 1\n\"$(x)\"\ng() = 2\n\"# Usage\"\nh() = 3\n";
  SemanticModel model = build_semantic_model(syntax::parse_source(file).root);
  DocumentationIndex index = build_documentation_index(model);
  const std::vector<DocPlace>& places = index.anchors.at("usage");
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[1].docstring, 1u);  // the interpolation alone has no text and is not counted
  // Rebuilds the numbering that places use. Indexing `model.docstrings` directly with 1 would give
  // the interpolated docstring, which has no text. The pointers stay valid because the model is
  // not changed after this.
  std::vector<const DocstringEntry*> with_text;
  for (const DocstringEntry& entry : model.docstrings)
    if (entry.text) with_text.push_back(&entry);
  for (const DocPlace& place : places) {
    ASSERT_LT(place.docstring, with_text.size());
    std::optional<syntax::TextRange> range =
        with_text[place.docstring]->text->map.doc_range_to_file(place.start, place.end);
    // The mapping may give no range, so this has to hold before the range is read below.
    ASSERT_TRUE(range);
    // Only the first seven bytes are compared, since the mapped range may reach beyond the
    // heading's text.
    EXPECT_EQ(file.substr(range->start, range->length()).substr(0, 7), "# Usage");
  }
}

}  // namespace
}  // namespace quelm::semantic
