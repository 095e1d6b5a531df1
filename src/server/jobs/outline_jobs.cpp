// The outline, folds, links and expanding selections
// of a Julia document, computed in byte offsets and converted to the
// client's positions here, at the end. They work on the snapshot's tree and
// the docstrings of its model when it holds the job's exact text, else on
// the job's own parse.

#include <nlohmann/json.hpp>

#include "db/parse_queries.hpp"
#include "db/semantic_queries.hpp"
#include "ide/document_links.hpp"
#include "ide/document_symbols.hpp"
#include "ide/folding.hpp"
#include "ide/selection.hpp"
#include "protocol/text_edit.hpp"
#include "server/jobs/read_jobs.hpp"
#include "server/jobs/stored_document.hpp"

namespace quelm::server {

using namespace ide;
namespace {

using nlohmann::json;

// Ties one document's line index to the client's encoding, so that each offset of an answer is
// converted the same way. The offsets passed in must be byte offsets into the text this index was
// built from.
struct Positions {
  text::LineIndex index;
  text::PositionEncoding encoding;

  protocol::LspPosition position(uint32_t offset) const { return protocol::lsp_position(index, offset, encoding); }
  json range(syntax::TextRange range) const {
    return protocol::range_json({position(range.start), position(range.end)});
  }
};

// Calls itself for the children, so the JSON nests as deep as the symbols do. `detail` and
// `children` are left out when there is nothing to put in them, not written as null or [].
json symbol_json(const DocumentSymbol& symbol, const Positions& positions) {
  json out = {{"name", symbol.name}};
  if (symbol.detail) out["detail"] = *symbol.detail;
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

// Null for a fold without a kind, which tells the caller to leave the member out.
const char* folding_kind_name(FoldingKind kind) {
  switch (kind) {
    case FoldingKind::Comment: return "comment";
    case FoldingKind::Imports: return "imports";
    case FoldingKind::Region: return "region";
    case FoldingKind::None: break;
  }
  return nullptr;
}

// Outermost first, each range the parent of the next.
json selection_json(const RangeChain& chain, const Positions& positions) {
  // Starts as null, which marks that no outer range exists yet. The chain holds the innermost
  // range first, so it is walked backwards: for 4-7 then 0-20, the first pass makes 0-20 without a
  // parent, the second makes 4-7 with 0-20 as its parent, and that one is returned. An empty chain
  // gives null.
  json selection;
  for (auto range = chain.rbegin(); range != chain.rend(); ++range) {
    json inner = {{"range", positions.range(*range)}};
    if (!selection.is_null()) inner["parent"] = std::move(selection);
    selection = std::move(inner);
  }
  return selection;
}

// `stored` over the snapshot's file, or `in_text` over the job's text.
template <class Stored, class InText>
auto stored_or_in_text(const jobs::OnDocument& job, const ReadContext& context, Stored&& stored, InText&& in_text) {
  std::string_view text = job.document->text();
  // The callback gets the job's text along with the file; the two match, so offsets from the
  // stored tree can be used on it.
  auto found = run_database_form(context, job.path, text, [&](db::SourceFile file) { return stored(file, text); });
  // An empty list from the stored form is still a result; `in_text` runs only when the database
  // form returned nothing at all.
  return found ? std::move(*found) : in_text(text);
}

// The stored tree, and the stored model for the features that read docstrings.
struct OutlineSource {
  syntax::SyntaxNode root;
  // Null unless the model was asked for, so only callers that passed `with_model` may dereference
  // it.
  std::shared_ptr<const semantic::SemanticModel> model;
};

// The tree is always fetched, the model only on request, which spares a feature that needs no
// docstrings the semantic query.
OutlineSource outline_source(const ReadContext& context, db::SourceFile file, bool with_model) {
  OutlineSource stored{db::parsed_root(context.snapshot, file), nullptr};
  if (with_model) stored.model = db::semantic_model(context.snapshot, file);
  return stored;
}

}  // namespace

void run_job(jobs::DocumentSymbols& job, const ReadContext& context) {
  Positions positions{job.document->index(), context.encoding};
  std::vector<DocumentSymbol> symbols = stored_or_in_text(
      job, context,
      [&](db::SourceFile file, std::string_view text) {
        // Symbols come from the tree alone, so no model is requested and only the root is used.
        return document_symbols(outline_source(context, file, false).root, text);
      },
      [](std::string_view text) { return document_symbols_in_text(text); });
  json out = json::array();
  for (const DocumentSymbol& symbol : symbols) out.push_back(symbol_json(symbol, positions));
  job.responder.respond(std::move(out));
}

void run_job(jobs::FoldingRanges& job, const ReadContext& context) {
  std::vector<FoldingRange> ranges = stored_or_in_text(
      job, context,
      [&](db::SourceFile file, std::string_view text) {
        // The model must be requested here, because its docstrings are read on the next line
        // without a null check.
        OutlineSource stored = outline_source(context, file, true);
        return folding_ranges(stored.root, stored.model->docstrings, text);
      },
      [](std::string_view text) { return folding_ranges_in_text(text); });
  json out = json::array();
  for (const FoldingRange& range : ranges) {
    // Folds are given as whole lines, which do not depend on the position encoding, so no
    // Positions is needed.
    json fold = {{"startLine", range.start_line}, {"endLine", range.end_line}};
    if (const char* kind = folding_kind_name(range.kind)) fold["kind"] = kind;
    out.push_back(std::move(fold));
  }
  job.responder.respond(std::move(out));
}

void run_job(jobs::DocumentLinks& job, const ReadContext& context) {
  Positions positions{job.document->index(), context.encoding};
  // Found once, before either form runs, so both get the same file for the document's links.
  std::optional<std::filesystem::path> own_file = document_file(job.path);
  std::vector<DocumentLink> links = stored_or_in_text(
      job, context,
      [&](db::SourceFile file, std::string_view) {
        OutlineSource stored = outline_source(context, file, true);
        return document_links(stored.root, stored.model->docstrings, own_file);
      },
      [&](std::string_view text) { return document_links_in_text(text, own_file); });
  json out = json::array();
  for (const DocumentLink& link : links)
    out.push_back({{"range", positions.range(link.range)}, {"target", link.target}});
  job.responder.respond(std::move(out));
}

void run_job(jobs::SelectionRanges& job, const ReadContext& context) {
  Positions positions{job.document->index(), context.encoding};
  std::vector<uint32_t> offsets;
  offsets.reserve(job.positions.size());
  // Converted up front with the job's index, in the order the client sent them, so both forms work
  // on the same byte offsets. The same index turns the resulting ranges back into positions.
  for (const protocol::LspPosition& position : job.positions)
    offsets.push_back(static_cast<uint32_t>(
        text::position_to_offset(positions.index, position.line, position.character, context.encoding)));
  std::vector<RangeChain> chains = stored_or_in_text(
      job, context,
      [&](db::SourceFile file, std::string_view) {
        OutlineSource stored = outline_source(context, file, true);
        return selection_chains(stored.root, stored.model->docstrings, offsets);
      },
      [&](std::string_view text) { return selection_chains_in_text(text, offsets); });
  json out = json::array();
  // One entry is written per chain and in chain order, with null standing in for an empty chain,
  // so later entries do not shift.
  for (const RangeChain& chain : chains) out.push_back(selection_json(chain, positions));
  job.responder.respond(std::move(out));
}

}  // namespace quelm::server
