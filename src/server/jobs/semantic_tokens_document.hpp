#pragma once
// The semantic tokens of an open document, in either form of a read job.

#include <filesystem>
#include <string_view>

#include "ide/semantic_tokens/semantic_tokens.hpp"
#include "server/jobs/read_jobs.hpp"

namespace quelm::server {

using ide::SemanticTokens;

// The tokens of a document known under `path` with `text`, in the job's
// encoding: from the snapshot's tree, model and the file's package when the
// snapshot holds exactly that text, else from a parse of the text with no
// package; names resolve against the snapshot's library either way (the
// built-in Base and Core once the snapshot is cancelled).
SemanticTokens semantic_tokens_for_document(const ReadContext& context, const std::filesystem::path& path,
                                            std::string_view text);

}  // namespace quelm::server
