// Kinds 7, 9, 10 and 11: the outline, folds, links and expanding selections
// of a Julia document, computed in byte offsets and converted to the
// client's positions here, at the end: from the stored tree and docstrings
// when the snapshot holds the job's exact text, else from the job's text.

#include <nlohmann/json.hpp>

#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "protocol/text_edit.hpp"
#include "server/document_links.hpp"
#include "server/document_symbols.hpp"
#include "server/folding.hpp"
#include "server/read_jobs.hpp"
#include "server/selection.hpp"
#include "server/stored_document.hpp"

namespace quelm::server {
namespace {

using nlohmann::json;

// Turns byte offsets into the client's lines and characters. The index must belong to the same
// text the offsets were computed on, which is why the jobs below take both from job.document.
struct Positions {
  text::LineIndex index;
  text::PositionEncoding encoding;

  protocol::LspPosition position(uint32_t offset) const {
    text::LinePosition at = text::offset_to_position(index, offset, encoding);
    return {static_cast<uint32_t>(at.line), static_cast<uint32_t>(at.character)};
  }
  json range(syntax::TextRange range) const {
    return protocol::range_json({position(range.start), position(range.end)});
  }
};

// Recurses into the children, so the reply nests as deep as the symbols do. A missing detail and
// an empty child list are left out, as both fields are optional in the protocol.
json symbol_json(const DocumentSymbol& symbol, const Positions& positions) {
  json out = {{"name", symbol.name}};
  if (symbol.detail) out["detail"] = *symbol.detail;
  // The enum value goes out as it is, so the values of the enum must be the protocol's own symbol
  // kind numbers.
  out["kind"] = static_cast<int>(symbol.kind);
  out["range"] = positions.range(symbol.range);
  out["selectionRange"] = positions.range(symbol.selection);
  if (!symbol.children.empty()) {
    json children = json::array();
    for (const DocumentSymbol& child : symbol.children) children.push_back(symbol_json(child, positions));
    out["children"] = std::move(children);
  }
  return out;
}

// Gives null for None, on which the caller leaves the optional "kind" field out.
const char* folding_kind_name(FoldingKind kind) {
  switch (kind) {
    case FoldingKind::Comment:
      return "comment";
    case FoldingKind::Imports:
      return "imports";
    case FoldingKind::Region:
      return "region";
    case FoldingKind::None:
      break;
  }
  return nullptr;
}

// Outermost first, each range the parent of the next.
json selection_json(const RangeChain& chain, const Positions& positions) {
  // The chain is stored innermost first and read backwards. For the ranges 4-5 and 0-9, the first
  // pass builds 0-9 without a parent, the second builds 4-5 with 0-9 as its parent, and 4-5 is
  // returned. An empty chain gives null.
  json selection;
  for (auto range = chain.rbegin(); range != chain.rend(); ++range) {
    json inner = {{"range", positions.range(*range)}};
    if (!selection.is_null()) inner["parent"] = std::move(selection);
    selection = std::move(inner);
  }
  return selection;
}

// The feature over the stored tree and the stored model's docstrings, or
// over the job's own text.
template <class Stored, class Standalone>
auto outline_of(const ReadContext& context, const jobs::OnDocument& job, Stored&& stored, Standalone&& standalone) {
  std::string_view text = job.document->text();
  // An empty result means the stored form could not be used, and the same text then goes through
  // the standalone function. Both functions must therefore give compatible results.
  auto found = run_database_form(context, job.path, text, [&](db::SourceFile file) {
    // Held in a local because the span passed on points into this model's docstrings. What
    // `stored` returns must not refer to them.
    std::shared_ptr<const semantic::SemanticModel> model = db::semantic_model(context.snapshot, file);
    return stored(db::parsed_root(context.snapshot, file), std::span(model->docstrings), text);
  });
  return found ? std::move(*found) : standalone(text);
}

}  // namespace

// Needs only the tree, so it does not go through outline_of, which would also ask for the semantic
// model.
void run_job(jobs::DocumentSymbols& job, const ReadContext& context) {
  Positions positions{job.document->index(), context.encoding};
  std::string_view text = job.document->text();
  auto found = run_database_form(context, job.path, text, [&](db::SourceFile file) {
    return document_symbols(db::parsed_root(context.snapshot, file), text);
  });
  std::vector<DocumentSymbol> symbols = found ? std::move(*found) : document_symbols_in_text(text);
  // Starts as an array, so a document without symbols is answered with an empty list and not with
  // null.
  json out = json::array();
  for (const DocumentSymbol& symbol : symbols) out.push_back(symbol_json(symbol, positions));
  job.responder.respond(std::move(out));
}

// Folds are sent as whole lines, so no conversion of offsets is needed here.
void run_job(jobs::FoldingRanges& job, const ReadContext& context) {
  std::vector<FoldingRange> ranges = outline_of(context, job, folding_ranges, folding_ranges_in_text);
  json out = json::array();
  for (const FoldingRange& range : ranges) {
    json fold = {{"startLine", range.start_line}, {"endLine", range.end_line}};
    if (const char* kind = folding_kind_name(range.kind)) fold["kind"] = kind;
    out.push_back(std::move(fold));
  }
  job.responder.respond(std::move(out));
}

void run_job(jobs::DocumentLinks& job, const ReadContext& context) {
  Positions positions{job.document->index(), context.encoding};
  // Worked out once from the path and handed to both roads, so they resolve links against the same
  // document.
  std::optional<text::Uri> document = document_file_uri(job.path);
  std::vector<DocumentLink> links = outline_of(
      context, job,
      [&](const syntax::SyntaxNode& root, std::span<const semantic::DocstringEntry> docstrings, std::string_view) {
        return document_links(root, docstrings, document);
      },
      [&](std::string_view text) { return document_links_in_text(text, document); });
  json out = json::array();
  for (const DocumentLink& link : links)
    out.push_back({{"range", positions.range(link.range)}, {"target", link.target}});
  job.responder.respond(std::move(out));
}

void run_job(jobs::SelectionRanges& job, const ReadContext& context) {
  Positions positions{job.document->index(), context.encoding};
  // The client's positions become byte offsets first, since both roads work in offsets; the
  // resulting ranges are converted back at the end.
  std::vector<uint32_t> offsets;
  offsets.reserve(job.positions.size());
  for (const protocol::LspPosition& position : job.positions)
    offsets.push_back(static_cast<uint32_t>(
        text::position_to_offset(positions.index, position.line, position.character, context.encoding)));
  std::vector<RangeChain> chains = outline_of(
      context, job,
      [&](const syntax::SyntaxNode& root, std::span<const semantic::DocstringEntry> docstrings, std::string_view) {
        return selection_chains(root, docstrings, offsets);
      },
      [&](std::string_view text) { return selection_chains_in_text(text, offsets); });
  // The protocol matches answers to positions by index, so the chains must keep the order of the
  // offsets.
  json out = json::array();
  for (const RangeChain& chain : chains) out.push_back(selection_json(chain, positions));
  job.responder.respond(std::move(out));
}

}  // namespace quelm::server
