/*
 * Builds a docstring's text by copying the literal's content bytes with their file spans and
 * passing both through rewriting steps chosen by the literal's shape. One scan of the children
 * gives that shape, and a refusal comes before anything is copied. The steps share two buffers
 * that swap roles, and bytes and spans stay equally long throughout, so the final spans can be
 * packed into the source map.
 */
#include <utility>

#include "common/utf8.hpp"
#include "syntax/docstring.hpp"
#include "syntax/docstring/spanned_text.hpp"

namespace quelm::syntax {
namespace {

using docstring::SpannedText;

// What the direct children of a string literal say about its text.
struct LiteralShape {
  bool interpolated = false;
  bool suffixed = false;
  // Stays false, like `raw`, for a literal without prefix.
  bool non_raw_prefix = false;
  bool raw = false;
  bool triple_quoted = false;
  uint32_t content_length = 0;
};

LiteralShape literal_shape(const SyntaxNode& literal) {
  LiteralShape shape;
  bool found_open = false;
  for (const SyntaxElement& child : literal.children_with_tokens()) {
    if (child.is_node()) {
      if (child.as_node().kind() == SyntaxKind::INTERPOLATION) shape.interpolated = true;
      continue;
    }
    const SyntaxToken& token = child.as_token();
    switch (token.kind()) {
      case SyntaxKind::STRING_SUFFIX: shape.suffixed = true; break;
      case SyntaxKind::STRING_PREFIX:
        if (token.text() == "raw")
          shape.raw = true;
        else
          shape.non_raw_prefix = true;
        break;
      case SyntaxKind::STRING_DELIM_OPEN:
        // The first opening delimiter counts, the same one literal_content_start uses.
        if (found_open) break;
        found_open = true;
        // `"` has one byte and `"""` three.
        shape.triple_quoted = token.text().size() > 2;
        break;
      case SyntaxKind::STRING_CONTENT: shape.content_length += token.range().length(); break;
      default: break;
    }
  }
  return shape;
}

// The kind is tested first because the shape is computed for any node and means nothing for other
// kinds. When several flags are set the earlier test wins: an interpolated literal with a suffix
// is reported as Interpolated.
std::optional<DocTextError> refusal(const SyntaxNode& literal, const LiteralShape& shape) {
  if (literal.kind() != SyntaxKind::STRING_LITERAL) return UnsupportedLiteral{UnsupportedReason::NotStringLiteral};
  if (shape.interpolated) return UnsupportedLiteral{UnsupportedReason::Interpolated};
  if (shape.suffixed) return UnsupportedLiteral{UnsupportedReason::Suffixed};
  if (shape.non_raw_prefix) return UnsupportedLiteral{UnsupportedReason::NonRawPrefix};
  return std::nullopt;
}

// The content tokens' bytes, each with the one-byte span it was copied from.
void copy_content(const SyntaxNode& literal, SpannedText& out) {
  for (const SyntaxElement& child : literal.children_with_tokens()) {
    if (!child.is_token() || child.kind() != SyntaxKind::STRING_CONTENT) continue;
    std::string_view text = child.as_token().text();
    uint32_t start = child.range().start;
    out.bytes.append(text);
    // A token "ab" at file offset 10 gives the spans 10-11 and 11-12. Offsets are absolute, so
    // content split over several tokens needs no correction.
    for (uint32_t i = 0; i < text.size(); ++i) out.spans.push_back({start + i, start + i + 1});
  }
}

// Runs one step over `text`, which then holds the step's output; `scratch`
// keeps the buffers of the input for the next step.
template <class Step>
auto run_step(SpannedText& text, SpannedText& scratch, Step step) {
  // The steps append to their output while reading their input, so the two must be different
  // buffers and the output must start empty.
  std::swap(text, scratch);
  text.clear();
  // Passes on the bool of decode_escapes; the other steps return void.
  return step(std::as_const(scratch), text);
}

}  // namespace

uint32_t literal_content_start(const SyntaxNode& literal) {
  for (const SyntaxElement& child : literal.children_with_tokens())
    if (child.is_token() && child.kind() == SyntaxKind::STRING_DELIM_OPEN) return child.range().end;
  return literal.range().start;
}

Expected<DocstringText, DocTextError> docstring_text(const SyntaxNode& literal) {
  LiteralShape shape = literal_shape(literal);
  if (std::optional<DocTextError> refused = refusal(literal, shape)) return std::unexpected(*refused);

  SpannedText text;
  SpannedText scratch;
  text.reserve(shape.content_length);
  // Sized like `text`, because the first swap makes it the output buffer.
  scratch.reserve(shape.content_length);
  copy_content(literal, text);
  // A step that would copy the text unchanged is skipped.
  auto holds = [&](char c) { return text.bytes.find(c) != std::string::npos; };
  if (shape.raw && holds('\\')) run_step(text, scratch, docstring::halve_raw_backslashes);
  if (shape.triple_quoted) {
    // Comes before dedent, which finds lines by LF alone and would take a lone CR for ordinary
    // text.
    if (holds('\r')) run_step(text, scratch, docstring::normalize_line_ends);
    // Not skipped even without indentation, as a first line break may have to go. A break, four
    // blanks, "Hi", a break and four blanks (12 bytes) become "Hi" and a break (3 bytes). It runs
    // before the escapes are decoded, so a written \n or \t counts neither as a line break nor as
    // indentation.
    run_step(text, scratch, docstring::dedent);
  }
  if (!shape.raw) {
    if (holds('\\') && !run_step(text, scratch, docstring::decode_escapes))
      return std::unexpected(UndecodableContent{UnescapeError::InvalidEscape});
    // Checked on the whole text, not per escape: \xc3\xa9 passes as one character, while \xff
    // alone fails.
    if (utf8::first_invalid(text.bytes)) return std::unexpected(UndecodableContent{UnescapeError::InvalidUtf8});
  }
  // The content start is passed separately because an empty text has no span to show where it
  // lies.
  DocSourceMap map = DocSourceMap::from_spans(literal_content_start(literal), text.spans);
  return DocstringText{std::move(text.bytes), std::move(map)};
}

std::string_view doc_text_error_name(const DocTextError& error) {
  if (const auto* unsupported = std::get_if<UnsupportedLiteral>(&error)) {
    switch (unsupported->reason) {
      case UnsupportedReason::NotStringLiteral: return "NotStringLiteral";
      case UnsupportedReason::Interpolated: return "Interpolated";
      case UnsupportedReason::NonRawPrefix: return "NonRawPrefix";
      case UnsupportedReason::Suffixed: return "Suffixed";
    }
    return "UnsupportedLiteral";
  }
  // The variant has two alternatives, so past the test above it holds UndecodableContent.
  switch (std::get<UndecodableContent>(error).error) {
    case UnescapeError::InvalidEscape: return "InvalidEscape";
    case UnescapeError::InvalidUtf8: return "InvalidUtf8";
  }
  return "UndecodableContent";
}

}  // namespace quelm::syntax
