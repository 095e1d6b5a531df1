#pragma once
// Julia cut out of a docstring for parsing, and the way back from the
// fragment's parse errors to the file. A fragment is built from one or more
// ranges of the docstring text; every byte remembers the docstring offset it
// came from, so an error anywhere in it maps back through the docstring's
// source map.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "linter/docstring_analysis.hpp"
#include "semantic/model.hpp"
#include "syntax/parse.hpp"

namespace quelm::linter::rules {

struct DocFragment {
  std::string text;
  std::vector<uint32_t> offsets;  // one docstring offset per byte of text
  uint32_t end = 0;               // the docstring offset just past the last range appended
};

// Appends the docstring bytes start..end with their offsets and moves end
// there. A range that is reversed, runs past the text or cuts a character
// appends nothing.
void push_fragment(DocFragment& fragment, std::string_view doc, uint32_t start, uint32_t end);

// Maps each error of the fragment's parse to the file and appends it; an
// error whose range lies outside the fragment or does not map is dropped.
void report_fragment_errors(const DocFragment& fragment, std::span<const syntax::ParseError> errors,
                            const semantic::DocstringText& doc, std::vector<DocCodeError>& out);

// Reports the first error of the fragment's parse, the earliest in its text,
// alone: the errors after it are the parser's recovery from it (`x = )`
// misses a right side, and then finds the `)` left over).
void report_first_fragment_error(const DocFragment& fragment, std::span<const syntax::ParseError> errors,
                                 const semantic::DocstringText& doc, std::vector<DocCodeError>& out);

// Parses the fragment and reports its first error.
void check_julia_fragment(const DocFragment& fragment, const semantic::DocstringText& doc,
                          std::vector<DocCodeError>& out);

}  // namespace quelm::linter::rules
