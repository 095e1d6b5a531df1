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
// The kinds are numbered 3 to 34 in the order of the variant; the numbers
// name them in logs and tests.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "formatter/options.hpp"
#include "protocol/lsp_position.hpp"
#include "protocol/request_params.hpp"
#include "server/analysis/registry_worker.hpp"
#include "server/documents/document_config.hpp"
#include "server/documents/open_documents.hpp"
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
  std::string uri;
  protocol::LspRange range;
  std::shared_ptr<const LintConfig> lint;
};
struct DocumentDiagnostic : OnDocument {
  std::optional<std::string> previous_result_id;
  std::shared_ptr<const LintConfig> lint;
};
struct Formatting : OnDocument {
  format::FormatOptions options;
};
struct RangeFormatting : OnDocument {
  protocol::LspRange range;
  format::FormatOptions options;
};
struct DocumentSymbols : OnDocument {};
struct WorkspaceSymbols {
  Responder responder;
  std::string query;
};
struct FoldingRanges : OnDocument {};
struct DocumentLinks : OnDocument {};
struct SelectionRanges : OnDocument {
  std::vector<protocol::LspPosition> positions;
};
struct SemanticTokensFull : OnDocument {};
struct SemanticTokensDelta : OnDocument {
  std::string previous_result_id;
};
struct Completion : OnDocument {
  protocol::LspPosition position;
};
struct CompletionResolve {
  Responder responder;
  // The item whole, as the client sent it.
  std::unique_ptr<nlohmann::json> item;
};
struct Hover : OnDocument {
  protocol::LspPosition position;
  // The client shows plain text, not Markdown.
  bool plain_text = false;
};
struct SignatureHelp : OnDocument {
  protocol::LspPosition position;
};
struct Definition : OnDocument {
  std::string uri;
  protocol::LspPosition position;
};
struct ProjectDefinition : OnProjectFile {
  protocol::LspPosition position;
};
struct ProjectHover : OnProjectFile {
  protocol::LspPosition position;
  bool plain_text = false;
};
struct ProjectDocumentLinks : OnProjectFile {};
// The manifest's path: its links resolve against its folder.
struct ManifestDocumentLinks : OnDocument {};
struct ProjectInlayHints : OnProjectFile {
  protocol::LspRange range;
  // The registry worker, which answers the request.
  RegistryWorker registry;
};
struct References : OnDocument {
  std::string uri;
  protocol::LspPosition position;
  bool include_declaration = false;
};
struct DocumentHighlight : OnDocument {
  protocol::LspPosition position;
};
struct PrepareRename : OnDocument {
  protocol::LspPosition position;
};
struct Rename : OnDocument {
  std::string uri;
  protocol::LspPosition position;
  std::string new_name;
};
struct WillRenameFiles {
  Responder responder;
  std::vector<protocol::FileRename> renames;
  // The file paths of the open Julia documents, in the open documents' order.
  std::vector<std::filesystem::path> open_paths;
};
struct PrepareCallHierarchy : OnDocument {
  std::string uri;
  protocol::LspPosition position;
};
struct IncomingCalls {
  Responder responder;
  std::unique_ptr<protocol::CallHierarchyItem> item;
};
struct OutgoingCalls {
  Responder responder;
  std::unique_ptr<protocol::CallHierarchyItem> item;
};
struct PrepareTypeHierarchy : OnDocument {
  std::string uri;
  protocol::LspPosition position;
};
struct Supertypes {
  Responder responder;
  std::unique_ptr<protocol::TypeHierarchyItem> item;
};
struct Subtypes {
  Responder responder;
  std::unique_ptr<protocol::TypeHierarchyItem> item;
};

}  // namespace quelm::server::jobs

namespace quelm::server {

using ReadJob = std::variant<jobs::CodeActions, jobs::DocumentDiagnostic, jobs::Formatting, jobs::RangeFormatting,
                             jobs::DocumentSymbols, jobs::WorkspaceSymbols, jobs::FoldingRanges, jobs::DocumentLinks,
                             jobs::SelectionRanges, jobs::SemanticTokensFull, jobs::SemanticTokensDelta,
                             jobs::Completion, jobs::CompletionResolve, jobs::Hover, jobs::SignatureHelp,
                             jobs::Definition, jobs::ProjectDefinition, jobs::ProjectHover, jobs::ProjectDocumentLinks,
                             jobs::ManifestDocumentLinks, jobs::ProjectInlayHints, jobs::References,
                             jobs::DocumentHighlight, jobs::PrepareRename, jobs::Rename, jobs::WillRenameFiles,
                             jobs::PrepareCallHierarchy, jobs::IncomingCalls, jobs::OutgoingCalls,
                             jobs::PrepareTypeHierarchy, jobs::Supertypes, jobs::Subtypes>;

inline constexpr size_t FIRST_READ_JOB_KIND = 3;

// The kind's number: 3 for code actions up to 34 for subtypes.
inline size_t read_job_kind(const ReadJob& job) { return job.index() + FIRST_READ_JOB_KIND; }

template <class Kind>
constexpr size_t read_job_kind_of() {
  return []<size_t... I>(std::index_sequence<I...>) {
    size_t found = 0;
    ((std::is_same_v<Kind, std::variant_alternative_t<I, ReadJob>> ? (found = I) : 0), ...);
    return found + FIRST_READ_JOB_KIND;
  }(std::make_index_sequence<std::variant_size_v<ReadJob>>());
}

static_assert(std::variant_size_v<ReadJob> == 32);
static_assert(read_job_kind_of<jobs::Formatting>() == 5 && read_job_kind_of<jobs::RangeFormatting>() == 6);
static_assert(read_job_kind_of<jobs::SemanticTokensDelta>() == 13 && read_job_kind_of<jobs::Subtypes>() == 34);

// The responder of any kind.
Responder& job_responder(ReadJob& job);

}  // namespace quelm::server
