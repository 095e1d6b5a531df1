#pragma once
// A document's text as a feature reads it: the database's memoised file when
// the snapshot holds exactly that text, or the text parsed on its own.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "db/database.hpp"
#include "query/revision.hpp"
#include "semantic/model.hpp"
#include "syntax/parse.hpp"
#include "text/line_index.hpp"

namespace quelm::ide {

// The database's file of the path when it holds exactly `text` for it (the
// same length, then the same bytes); none otherwise.
std::optional<db::SourceFile> stored_file_for_text(const db::DbSnapshot& snapshot, const std::filesystem::path& path,
                                                   std::string_view text);

// The form's value, or none when one of its queries was cancelled. The form
// returns a value (not void).
template <class Form>
auto guard_cancellation(Form&& form) -> std::optional<std::invoke_result_t<Form&>> {
  try {
    return std::invoke(form);
  } catch (const query::Cancelled&) {
    return std::nullopt;
  }
}

// What the stand-alone form works on: the job's text parsed (its errors kept
// for the features that report them), a fresh line index of that text and,
// when asked for, its semantic model.
struct StandaloneDocument {
  syntax::ParseResult parse;
  text::LineIndex index;
  std::shared_ptr<const semantic::SemanticModel> model;

  const syntax::SyntaxNode& root() const { return parse.root; }
};

StandaloneDocument parse_standalone(std::string_view text, bool with_model);

}  // namespace quelm::ide
