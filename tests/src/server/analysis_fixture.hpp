#pragma once
// Document updates as the main loop makes them, and the lint results and
// other messages the analysis side sends, for the analysis thread's tests.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/analysis/analysis_thread.hpp"
#include "server/analysis/task_pool.hpp"
#include "server/documents/config_state.hpp"

namespace quelm::server::analysis_fixture {

inline std::shared_ptr<const LintConfig> default_lint() {
  static const ConfigState config;
  return config.default_config()->lint;
}

// The document "/w/<name>" with the URI "file:///w/<name>".
inline DocumentUpdate document_update(const std::string& name, std::string text, uint64_t generation,
                                      std::optional<std::vector<text::ByteEdit>> edits = std::nullopt,
                                      std::filesystem::path folder = "/w") {
  DocumentUpdate update;
  update.path = folder / name;
  update.uri = "file://" + update.path.string();
  update.document = std::make_shared<const OpenDocument>(std::move(text));
  update.lint = default_lint();
  update.generation = generation;
  update.version = static_cast<int32_t>(generation);
  update.edits = std::move(edits);
  return update;
}

// The channels and read pool of one analysis thread, and its inputs over
// them; the test keeps the other ends.
struct AnalysisWiring {
  explicit AnalysisWiring(const std::string& pool_name) : pool(spawn_task_pool(pool_name, 2)) {}

  AnalysisInputs make_inputs() const {
    AnalysisInputs in;
    in.ends.outbound = outbound.sender;
    in.ends.done = done.sender;
    in.done = done.receiver;
    in.ends.read_pool = pool.sender();
    in.updates = updates.receiver;
    in.reads = reads.receiver;
    in.library = library.receiver;
    in.sync = sync.receiver;
    in.hooks = hooks;
    return in;
  }

  Channel<OutboundMessage> outbound = make_channel<OutboundMessage>();
  Channel<DiagnosticsDone> done = make_channel<DiagnosticsDone>();
  Channel<DocumentUpdate> updates = make_channel<DocumentUpdate>();
  Channel<ReadJob> reads = make_channel<ReadJob>();
  Channel<LibraryUpdate> library = make_channel<LibraryUpdate>();
  Channel<SyncMessage> sync = make_channel<SyncMessage>();
  TaskPool pool;
  std::shared_ptr<AnalysisHooks> hooks = std::make_shared<AnalysisHooks>();
};

inline std::vector<text::ByteEdit> insertion_at(uint64_t at) { return {text::ByteEdit{at, at, "x"}}; }

// What reached the main loop, in order: "lint <name>@<generation> <count>",
// "include <uri> <count>", "refresh", "inlay refresh", "response".
struct OutboundLog {
  std::vector<std::string> lines;

  void take_all(const Receiver<OutboundMessage>& outbound) {
    while (std::optional<OutboundMessage> message = outbound.try_recv().value) add(std::move(*message));
  }

  void add(OutboundMessage message) {
    std::visit(
        [&](auto& form) {
          using Form = std::decay_t<decltype(form)>;
          if constexpr (std::is_same_v<Form, LintDiagnostics>) {
            std::string name = std::filesystem::path(form.uri).filename().string();
            lines.push_back("lint " + name + "@" + std::to_string(form.generation) + " " +
                            std::to_string(form.diagnostics.size()));
          } else if constexpr (std::is_same_v<Form, IncludeDiagnostics>) {
            lines.push_back("include " + form.uri + " " + std::to_string(form.diagnostics.size()));
          } else if constexpr (std::is_same_v<Form, DiagnosticRefresh>) {
            lines.push_back("refresh");
          } else if constexpr (std::is_same_v<Form, InlayHintRefresh>) {
            lines.push_back("inlay refresh");
          } else {
            lines.push_back("response");
          }
        },
        message.value);
  }

  // The lint lines alone.
  std::vector<std::string> lints() const {
    std::vector<std::string> out;
    for (const std::string& line : lines)
      if (line.starts_with("lint ")) out.push_back(line.substr(5));
    return out;
  }
};

}  // namespace quelm::server::analysis_fixture
