/*
 * Builds the JSON that tells a client which requests it may send. Nearly all of it is fixed; only
 * the position encoding and the presence of the diagnostics entry depend on the arguments. The
 * rename filters are built by their own function and placed into the result.
 */
#include "protocol/server_capabilities.hpp"

namespace quelm::protocol {

using nlohmann::json;

json file_operation_filters() {
  return json::array({
      {{"scheme", "file"}, {"pattern", {{"glob", "**/*.jl"}, {"matches", "file"}}}},
      {{"scheme", "file"}, {"pattern", {{"glob", "**"}, {"matches", "folder"}}}},
  });
}

json server_capabilities(text::PositionEncoding encoding, bool pull_diagnostics) {
  // Copied into both didRename and willRename, so the two operations cover the same paths.
  json filters = file_operation_filters();
  // A brace list becomes an object only if each entry is a pair starting with a text, so {"(",
  // ","} stays an array; the empty tokenModifiers needs json::array(). The order of tokenTypes
  // matters: encoded tokens name a type by its index, keyword being 0 and namespace 6. Any
  // encoding but Utf8 is announced as utf-16.
  json out = {
      {"positionEncoding", encoding == text::PositionEncoding::Utf8 ? "utf-8" : "utf-16"},
      {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", true}}},
      {"selectionRangeProvider", true},
      {"hoverProvider", true},
      {"completionProvider", {{"resolveProvider", true}, {"triggerCharacters", {".", "@", "\\"}}}},
      {"signatureHelpProvider", {{"triggerCharacters", {"(", ","}}, {"retriggerCharacters", {","}}}},
      {"definitionProvider", true},
      {"referencesProvider", true},
      {"documentHighlightProvider", true},
      {"documentSymbolProvider", true},
      {"workspaceSymbolProvider", true},
      {"codeActionProvider", {{"codeActionKinds", {"quickfix", "refactor.rewrite"}}}},
      {"documentFormattingProvider", true},
      {"documentRangeFormattingProvider", true},
      {"renameProvider", {{"prepareProvider", true}}},
      {"documentLinkProvider", {{"resolveProvider", false}}},
      {"foldingRangeProvider", true},
      {"callHierarchyProvider", true},
      {"semanticTokensProvider",
       {{"legend",
         {{"tokenTypes", {"keyword", "macro", "string", "number", "function", "type", "namespace"}},
          {"tokenModifiers", json::array()}}},
        {"full", {{"delta", true}}}}},
      {"inlayHintProvider", {{"resolveProvider", false}}},
      {"workspace",
       {{"workspaceFolders", {{"supported", true}}},
        {"fileOperations", {{"didRename", {{"filters", filters}}}, {"willRename", {{"filters", filters}}}}}}},
      {"typeHierarchyProvider", true},
  };
  // Without pull the key is missing altogether, which is how the protocol marks an unsupported
  // feature.
  if (pull_diagnostics) {
    out["diagnosticProvider"] = {
        {"identifier", "quelm"}, {"interFileDependencies", true}, {"workspaceDiagnostics", false}};
  }
  return out;
}

}  // namespace quelm::protocol
