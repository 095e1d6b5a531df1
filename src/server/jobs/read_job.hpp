#pragma once
// A read request on its way from the main thread to a read worker: one
// struct per kind, each with the responder that answers it and the members
// its computation needs, decided on the main thread when the request came.
//
// A job is self-contained: it never refers back to the main thread's state.
// The document is the open document as the request saw it, shared by
// reference (the main thread edits copy-on-write), so later edits never
// change what a job reads; whether the answer is still wanted is judged on
// the main thread when it comes back. Jobs are moved, never copied; items
// are held out of line so every job stays small to move.
//
// Each kind declares the request it serves on one line (request_kind.hpp),
// so the variant below is the one list of the kinds. They are numbered from
// 3 in the order of the variant; the numbers name them in logs and tests, so
// a new kind goes at the end.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "formatter/options.hpp"
#include "protocol/lsp_position.hpp"
#include "protocol/request_params.hpp"
#include "server/analysis/registry_worker.hpp"
#include "server/documents/document_config.hpp"
#include "server/documents/open_documents.hpp"
#include "server/jobs/request_kind.hpp"
#include "server/responder.hpp"

namespace quelm::server::jobs {

// The members every kind on an open document carries.
struct OnDocument {
  Responder responder;
  // The path the document is known under.
  std::filesystem::path path;
  SharedDocument document;
};

// A document of a project file: its text is all the computation reads.
struct OnProjectFile {
  Responder responder;
  SharedDocument document;
};

struct CodeActions : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/codeAction", CancelledAnswer::EmptyList};
  std::string uri;
  protocol::LspRange range;
  std::shared_ptr<const LintConfig> lint;
};
// A pulled report answered from what it has would be empty, and a client
// shows that as a file without problems: it waits for the writes instead.
struct DocumentDiagnostic : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/diagnostic", CancelledAnswer::EmptyReport, Rerun::UntilWritesEnd};
  std::optional<std::string> previous_result_id;
  std::shared_ptr<const LintConfig> lint;
};
// Cancelled, it answers null (no edits known): [] would say the text is
// formatted already.
struct Formatting : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/formatting", CancelledAnswer::Null};
  format::FormatOptions options;
};
// Cancelled, null as for formatting.
struct RangeFormatting : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/rangeFormatting", CancelledAnswer::Null};
  protocol::LspRange range;
  format::FormatOptions options;
};
struct DocumentSymbols : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/documentSymbol", CancelledAnswer::EmptyList};
};
struct WorkspaceSymbols {
  static constexpr RequestKind REQUEST{"workspace/symbol", CancelledAnswer::EmptyList};
  Responder responder;
  std::string query;
};
struct FoldingRanges : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/foldingRange", CancelledAnswer::EmptyList};
};
struct DocumentLinks : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/documentLink", CancelledAnswer::EmptyList};
};
struct SelectionRanges : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/selectionRange", CancelledAnswer::EmptyList};
  std::vector<protocol::LspPosition> positions;
};
struct SemanticTokensFull : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/semanticTokens/full", CancelledAnswer::EmptyTokens};
};
struct SemanticTokensDelta : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/semanticTokens/full/delta", CancelledAnswer::EmptyTokens};
  std::string previous_result_id;
};
struct Completion : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/completion", CancelledAnswer::EmptyList};
  protocol::LspPosition position;
};
struct CompletionResolve {
  static constexpr RequestKind REQUEST{"completionItem/resolve", CancelledAnswer::SameItem};
  Responder responder;
  // The item whole, as the client sent it, and its data as decoded.
  std::unique_ptr<nlohmann::json> item;
  std::optional<protocol::ResolveData> data = std::nullopt;
};
struct Hover : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/hover", CancelledAnswer::Null};
  protocol::LspPosition position;
  // The client shows plain text, not Markdown.
  bool plain_text = false;
};
struct SignatureHelp : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/signatureHelp", CancelledAnswer::Null};
  protocol::LspPosition position;
};
struct Definition : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/definition", CancelledAnswer::Null};
  std::string uri;
  protocol::LspPosition position;
};
struct ProjectDefinition : OnProjectFile {
  static constexpr RequestKind REQUEST{"textDocument/definition", CancelledAnswer::Null};
  protocol::LspPosition position;
};
struct ProjectHover : OnProjectFile {
  static constexpr RequestKind REQUEST{"textDocument/hover", CancelledAnswer::Null};
  protocol::LspPosition position;
  bool plain_text = false;
};
struct ProjectDocumentLinks : OnProjectFile {
  static constexpr RequestKind REQUEST{"textDocument/documentLink", CancelledAnswer::EmptyList};
};
// The manifest's path: its links resolve against its folder.
struct ManifestDocumentLinks : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/documentLink", CancelledAnswer::EmptyList};
};
// Cancelled, [] as for an empty list of candidates.
struct ProjectInlayHints : OnProjectFile {
  static constexpr RequestKind REQUEST{"textDocument/inlayHint", CancelledAnswer::EmptyList};
  protocol::LspRange range;
  // The registry worker, which answers the request.
  RegistryWorker registry;
};
struct References : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/references", CancelledAnswer::Null};
  std::string uri;
  protocol::LspPosition position;
  bool include_declaration = false;
};
struct DocumentHighlight : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/documentHighlight", CancelledAnswer::Null};
  protocol::LspPosition position;
};
struct PrepareRename : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/prepareRename", CancelledAnswer::Null};
  protocol::LspPosition position;
};
struct Rename : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/rename", CancelledAnswer::Null};
  std::string uri;
  protocol::LspPosition position;
  std::string new_name;
};
struct WillRenameFiles {
  static constexpr RequestKind REQUEST{"workspace/willRenameFiles", CancelledAnswer::Null};
  Responder responder;
  std::vector<protocol::FileRename> renames;
  // The file paths of the open Julia documents, in the open documents' order.
  std::vector<std::filesystem::path> open_paths;
};
struct PrepareCallHierarchy : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/prepareCallHierarchy", CancelledAnswer::Null};
  std::string uri;
  protocol::LspPosition position;
};
struct IncomingCalls {
  static constexpr RequestKind REQUEST{"callHierarchy/incomingCalls", CancelledAnswer::Null};
  Responder responder;
  std::unique_ptr<protocol::CallHierarchyItem> item;
};
struct OutgoingCalls {
  static constexpr RequestKind REQUEST{"callHierarchy/outgoingCalls", CancelledAnswer::Null};
  Responder responder;
  std::unique_ptr<protocol::CallHierarchyItem> item;
};
struct PrepareTypeHierarchy : OnDocument {
  static constexpr RequestKind REQUEST{"textDocument/prepareTypeHierarchy", CancelledAnswer::Null};
  std::string uri;
  protocol::LspPosition position;
};
struct Supertypes {
  static constexpr RequestKind REQUEST{"typeHierarchy/supertypes", CancelledAnswer::Null};
  Responder responder;
  std::unique_ptr<protocol::TypeHierarchyItem> item;
};
struct Subtypes {
  static constexpr RequestKind REQUEST{"typeHierarchy/subtypes", CancelledAnswer::Null};
  Responder responder;
  std::unique_ptr<protocol::TypeHierarchyItem> item;
};

}  // namespace quelm::server::jobs

namespace quelm::server {

using ReadJob =
    std::variant<jobs::CodeActions, jobs::DocumentDiagnostic, jobs::Formatting, jobs::RangeFormatting,
                 jobs::DocumentSymbols, jobs::WorkspaceSymbols, jobs::FoldingRanges, jobs::DocumentLinks,
                 jobs::SelectionRanges, jobs::SemanticTokensFull, jobs::SemanticTokensDelta, jobs::Completion,
                 jobs::CompletionResolve, jobs::Hover, jobs::SignatureHelp, jobs::Definition, jobs::ProjectDefinition,
                 jobs::ProjectHover, jobs::ProjectDocumentLinks, jobs::ManifestDocumentLinks, jobs::ProjectInlayHints,
                 jobs::References, jobs::DocumentHighlight, jobs::PrepareRename, jobs::Rename, jobs::WillRenameFiles,
                 jobs::PrepareCallHierarchy, jobs::IncomingCalls, jobs::OutgoingCalls, jobs::PrepareTypeHierarchy,
                 jobs::Supertypes, jobs::Subtypes>;

inline constexpr size_t FIRST_READ_JOB_KIND = 3;

// The kind's number: 3 for code actions, 4 for pulled diagnostics, and so on.
inline size_t read_job_kind(const ReadJob& job) { return job.index() + FIRST_READ_JOB_KIND; }

template <class Kind>
constexpr size_t read_job_kind_of() {
  return []<size_t... I>(std::index_sequence<I...>) {
    size_t found = 0;
    ((std::is_same_v<Kind, std::variant_alternative_t<I, ReadJob>> ? (found = I) : 0), ...);
    return found + FIRST_READ_JOB_KIND;
  }
  (std::make_index_sequence<std::variant_size_v<ReadJob>>());
}

// Without its REQUEST line a kind could be neither routed nor answered
// when cancelled.
static_assert([]<class... Kinds>(std::type_identity<std::variant<Kinds...>>) { return (ReadJobKind<Kinds> && ...); }(
                  std::type_identity<ReadJob>()),
              "every read-job kind declares its REQUEST line");

static_assert(read_job_kind_of<jobs::Formatting>() == 5 && read_job_kind_of<jobs::RangeFormatting>() == 6);
static_assert(read_job_kind_of<jobs::SemanticTokensDelta>() == 13 && read_job_kind_of<jobs::Subtypes>() == 34);

// The responder of any kind.
Responder& job_responder(ReadJob& job);

// The request line of the job's kind.
const RequestKind& job_request_kind(const ReadJob& job);

}  // namespace quelm::server
