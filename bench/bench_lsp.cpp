// `quelm lsp` as an editor starts and stops it, through the project's own
// transport on the client side:
//
//   process-start      spawning `quelm --version` until it has exited
//   initialize         spawning `quelm lsp` until the initialize result is read
//   shutdown-to-exit   sending "shutdown" until the process has exited after "exit"
//
// Each figure is the best and the median of ROUNDS runs, in milliseconds.
// Then its documents, beside the same work in process:
//
//   lint-largest X ms           parse and lint of the largest corpus file
//                               (Operations.jl), in process, best round
//   open-largest X ms           its didOpen to its publish, best round
//                               (aim: lint-largest plus 20 ms)
//   pull-largest X ms           its didOpen and a "textDocument/diagnostic"
//                               request from a pulling client, to the report,
//                               best round (aim: lint-largest plus 20 ms)
//   hostile-10k X ms            the robustness harness's 10,000 messages, from
//                               the first byte sent to the last response, best
//                               of 3 servers (aim: under 3,000)
//   diag-after-edit-p50 X ms    one-letter edits to a 5,000-line text joined
//   diag-after-edit-p95 X ms    from the corpus, each to its publish, linted
//                               through the database (aim p95 50)
//   db-vs-text: see lsp_analysis_figures.hpp
//   rss-corpus-open X MB        the server's resident memory with every corpus
//                               file open and linted through the database
//                               (aim under 250)
//   package-edit-p95, package-edit-vs-lint: see lsp_package_edit_figures.hpp
//                               (they change HOME, as the index figures do)
//   format-request, format-vs-direct, null-answers: see lsp_request_figures.hpp
//   format-db-vs-text, edits-per-format, code-actions-p95: see lsp_edit_figures.hpp
//   incoming-p95, incoming-vs-refs, outgoing-p95, subtypes-p95: see
//   lsp_hierarchy_figures.hpp
//   compat-hints-p95, registry-cold: see lsp_project_figures.hpp
//
//   parse-p95, tokens-p95, tokens-vs-parse, symbols-p95, folding-p95 and
//   selection-p95: see lsp_outline_figures.hpp
//   index-cold, index-warm, reindex-package, harvest-package,
//   reindex-vs-harvest, index-cold-members, harvest-members and
//   members-vs-harvests: see lsp_index_figures.hpp (last: they change HOME)
//   completion-p50, completion-p95, completion-beyond-model, completion-items,
//   escape-all, resolve and signature-p95: see lsp_completion_figures.hpp
//   (`bench_lsp --completion` prints these alone)
//   hover-p95, hover-beyond-model: see lsp_hover_figures.hpp
//   rss-after-format: see lsp_memory_figures.hpp (`bench_lsp --memory`
//   prints it alone)
//
//   refs-p95, refs-after-edit-p95, def-p95, wsym-p95 and wsym-all-p95: see
//   lsp_navigation_figures.hpp
//
//   bench_lsp                   (the quelm beside this program)
//   bench_lsp --index           the index figures alone
//   bench_lsp --package-edit    the package edit figures alone
//   bench_lsp --hierarchy       refs-p95 beside the hierarchy figures and
//                               code-actions-p95, alone
//   methods-hover-p95, methods-type-hover-p95, methods-def-p95 and
//   methods-signature-p95: see lsp_method_figures.hpp (`bench_lsp --methods
//   [QUELM]` prints these alone, for that binary)
//   rename-p95, rename-vs-refs, will-rename-p95 and will-rename-vs-parse:
//   see lsp_rename_figures.hpp
//   monorepo-def-cold, monorepo-refs-cold, monorepo-def-p95,
//   monorepo-refs-p95, monorepo-def-cold-3 and monorepo-refs-cold-3: see
//   lsp_monorepo_figures.hpp (`bench_lsp --monorepo [QUELM]` prints these
//   alone, for the given binary; they change HOME)
//

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench_inputs.hpp"
#include "ide/diagnostics/document_lint.hpp"
#include "lsp/hostile/hostile_messages.hpp"
#include "lsp_analysis_figures.hpp"
#include "lsp_client.hpp"
#include "lsp_completion_figures.hpp"
#include "lsp_edit_figures.hpp"
#include "lsp_hierarchy_figures.hpp"
#include "lsp_hover_figures.hpp"
#include "lsp_import_figures.hpp"
#include "lsp_index_figures.hpp"
#include "lsp_memory_figures.hpp"
#include "lsp_method_figures.hpp"
#include "lsp_monorepo_figures.hpp"
#include "lsp_navigation_figures.hpp"
#include "lsp_outline_figures.hpp"
#include "lsp_package_edit_figures.hpp"
#include "lsp_project_figures.hpp"
#include "lsp_rename_figures.hpp"
#include "lsp_request_figures.hpp"
#include "server/documents/config_state.hpp"
#include "syntax/parse.hpp"
#include "transport/transport.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using quelm::bench::Child;
using quelm::bench::spawn;
using quelm::bench::wait_for;
using quelm::protocol::Message;

constexpr int ROUNDS = 30;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Message request(int64_t id, const char* method, nlohmann::json params) {
  return quelm::protocol::Request{quelm::protocol::RequestId{id}, method, std::move(params)};
}

struct Round {
  double initialize = 0;
  double shutdown_to_exit = 0;
  int status = -1;
};

Round lsp_round(const std::string& binary) {
  Round round;
  Clock::time_point start = Clock::now();
  Child child = spawn(binary, {"lsp"});
  quelm::transport::Transport client = quelm::transport::open_transport(child.from_child, child.to_child);
  (void)client.connection.outgoing.send(request(1, "initialize", {{"capabilities", nlohmann::json::object()}}));
  (void)client.connection.incoming.recv();
  round.initialize = ms_since(start);
  (void)client.connection.outgoing.send(quelm::protocol::Notification{"initialized", nlohmann::json::object()});
  Clock::time_point shutdown = Clock::now();
  (void)client.connection.outgoing.send(request(2, "shutdown", nullptr));
  (void)client.connection.incoming.recv();
  (void)client.connection.outgoing.send(quelm::protocol::Notification{"exit", nullptr});
  round.status = wait_for(child.pid);
  round.shutdown_to_exit = ms_since(shutdown);
  client.connection.outgoing.close();
  (void)client.threads.join(std::chrono::seconds(1));
  ::close(child.to_child);
  ::close(child.from_child);
  return round;
}

double version_round(const std::string& binary) {
  Clock::time_point start = Clock::now();
  Child child = spawn(binary, {"--version"});
  ::close(child.to_child);
  char sink[256];
  while (::read(child.from_child, sink, sizeof sink) > 0) {
  }
  ::close(child.from_child);
  (void)wait_for(child.pid);
  return ms_since(start);
}

void report(const char* name, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-18s %7.2f ms best, %7.2f ms median\n", name, times.front(), times[times.size() / 2]);
}

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;
using quelm::bench::LspClient;

constexpr int DOCUMENT_ROUNDS = 5;
constexpr size_t EDIT_COUNT = 200;
constexpr size_t SCRIPT_LINES = 5000;

double milliseconds_since(clock_type::time_point start) {
  return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

std::string uri_of(const fs::path& path) { return "file://" + path.string(); }

double lint_largest(const fs::path& path, const std::string& text) {
  quelm::server::ConfigState config;
  double best = 1e30;
  for (int round = 0; round < DOCUMENT_ROUNDS; ++round) {
    auto start = clock_type::now();
    auto diagnostics = quelm::ide::document_diagnostics(text, *config.default_config()->lint,
                                                        quelm::text::PositionEncoding::Utf16, path);
    best = std::min(best, milliseconds_since(start));
    if (!diagnostics) return -1;
  }
  return best;
}

double open_largest(LspClient& client, const fs::path& path, const std::string& text) {
  double best = 1e30;
  for (int round = 0; round < DOCUMENT_ROUNDS; ++round) {
    // A new URI each round: nothing of an earlier open is reused.
    std::string uri = uri_of(path) + "?round=" + std::to_string(round);
    auto start = clock_type::now();
    client.open(uri, text, 1);
    if (!client.wait_publish(uri, 1)) return -1;
    best = std::min(best, milliseconds_since(start));
    client.notify("textDocument/didClose", {{"textDocument", {{"uri", uri}}}});
  }
  return best;
}

double pull_largest(const std::string& program, const fs::path& path, const std::string& text) {
  LspClient client(program, {{"textDocument", {{"diagnostic", nlohmann::json::object()}}}});
  if (!client.ok()) return -1;
  double best = 1e30;
  for (int round = 0; round < DOCUMENT_ROUNDS; ++round) {
    std::string uri = uri_of(path) + "?round=" + std::to_string(round);
    auto start = clock_type::now();
    client.open(uri, text, 1);
    client.request(100 + round, "textDocument/diagnostic", {{"textDocument", {{"uri", uri}}}});
    std::optional<nlohmann::json> report = client.wait_response(100 + round);
    if (!report || (*report)["result"].value("kind", "") != "full") return -1;
    best = std::min(best, milliseconds_since(start));
    client.notify("textDocument/didClose", {{"textDocument", {{"uri", uri}}}});
  }
  return best;
}

constexpr int HOSTILE_ROUNDS = 3;

// The harness's stream written from a thread of its own while this one
// reads, until every well-framed request has its response.
double hostile_round(const std::string& program, const quelm::testing::HostileStream& stream) {
  LspClient client(program);
  if (!client.ok()) return -1;
  auto start = clock_type::now();
  std::thread writer([&] { client.write_bytes(stream.bytes); });
  std::set<std::string> waiting = stream.request_ids;
  while (!waiting.empty()) {
    std::optional<nlohmann::json> message = client.next();
    if (!message) break;
    if (message->contains("id") && !message->contains("method")) waiting.erase((*message)["id"].dump());
  }
  double elapsed = milliseconds_since(start);
  writer.join();
  return waiting.empty() ? elapsed : -1;
}

double hostile_10k(const std::string& program) {
  quelm::testing::HostileStream stream = quelm::testing::hostile_stream(64, 10000);
  // The framing faults are logged as errors: not on this program's output.
  std::optional<std::string> log_level;
  if (const char* level = std::getenv("QUELM_LOG")) log_level = level;
  ::setenv("QUELM_LOG", "off", 1);
  double best = 1e30;
  for (int round = 0; round < HOSTILE_ROUNDS; ++round) {
    double elapsed = hostile_round(program, stream);
    if (elapsed < 0) return -1;
    best = std::min(best, elapsed);
  }
  if (log_level)
    ::setenv("QUELM_LOG", log_level->c_str(), 1);
  else
    ::unsetenv("QUELM_LOG");
  return best;
}

bool has_top_level_module(const std::string& text) {
  quelm::syntax::ParseResult parse = quelm::syntax::parse_source(text);
  for (const quelm::syntax::SyntaxNode& child : parse.root.children())
    if (child.kind() == quelm::syntax::SyntaxKind::MODULE_DEF) return true;
  return false;
}

// As bench_reparse joins it: corpus files without a top-level module, up to
// 5,000 lines.
std::string joined_script(const std::vector<fs::path>& paths) {
  std::string script;
  size_t lines = 0;
  for (const fs::path& path : paths) {
    std::string text;
    if (!quelm::bench::read_file(path, text) || has_top_level_module(text)) continue;
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    size_t count = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    if (lines + count > SCRIPT_LINES) continue;
    script += text;
    lines += count;
  }
  return script;
}

struct Quantiles {
  double p50 = -1;
  double p95 = -1;
};

// Types a letter at the start of a random line and takes it back, each edit
// waited for to its publish; the text is the same after every pair.
Quantiles diag_after_edit(LspClient& client, const std::string& script) {
  std::string uri = "file:///bench/joined.jl";
  client.open(uri, script, 0);
  if (!client.wait_publish(uri, 0)) return {};
  size_t lines = static_cast<size_t>(std::count(script.begin(), script.end(), '\n'));
  std::mt19937 random(7);
  std::vector<double> times;
  int version = 0;
  for (size_t i = 0; i < EDIT_COUNT; ++i) {
    size_t line = random() % lines;
    for (bool insert : {true, false}) {
      nlohmann::json range = {{"start", {{"line", line}, {"character", 0}}},
                              {"end", {{"line", line}, {"character", insert ? 0 : 1}}}};
      ++version;
      auto start = clock_type::now();
      client.notify("textDocument/didChange",
                    {{"textDocument", {{"uri", uri}, {"version", version}}},
                     {"contentChanges", nlohmann::json::array({{{"range", range}, {"text", insert ? "q" : ""}}})}});
      if (!client.wait_publish(uri, version)) return {};
      times.push_back(milliseconds_since(start));
    }
  }
  std::sort(times.begin(), times.end());
  auto at = [&](double q) {
    return times[std::min(times.size() - 1, static_cast<size_t>(q * static_cast<double>(times.size())))];
  };
  return {at(0.5), at(0.95)};
}

double rss_corpus_open(const char* program, const std::vector<fs::path>& paths) {
  LspClient client(program);
  if (!client.ok()) return -1;
  // Written from a thread of its own while this one reads, as an editor
  // does: the server stops reading while its output is not taken.
  std::thread writer([&] {
    for (const fs::path& path : paths) {
      std::string text;
      if (quelm::bench::read_file(path, text)) client.open(uri_of(path), text, 1);
    }
  });
  std::set<std::string> uris;
  for (const fs::path& path : paths) uris.insert(uri_of(path));
  bool all = client.wait_publishes(std::move(uris));
  writer.join();
  return all ? quelm::bench::resident_megabytes(client.pid()) : -1;
}

// The figures the hierarchy aims compare; false without the corpus.
bool report_hierarchy_beside_refs() {
  fs::path largest = QUELM_SHARED_DIR "/corpus/Pkg.jl/src/Operations.jl";
  std::string text;
  if (!quelm::bench::read_file(largest, text)) {
    std::printf("skipped: no corpus at %s\n", QUELM_SHARED_DIR "/corpus");
    return false;
  }
  quelm::bench::navigation_figures(QUELM_SHARED_DIR "/corpus", largest, text);
  quelm::bench::print_hierarchy_figures(QUELM_SHARED_DIR "/corpus");
  quelm::bench::print_code_action_figures(largest, text);
  return true;
}

// The figures of the documents; false when the server failed them.
bool report_documents(const std::string& program) {
  std::vector<fs::path> paths;
  quelm::bench::collect_paths(QUELM_SHARED_DIR "/corpus", paths);
  fs::path largest = QUELM_SHARED_DIR "/corpus/Pkg.jl/src/Operations.jl";
  std::string text;
  if (paths.empty() || !quelm::bench::read_file(largest, text)) {
    std::printf("skipped documents: no corpus at %s\n", QUELM_SHARED_DIR "/corpus");
    return true;
  }
  std::printf("lint-largest %.1f ms\n", lint_largest(largest, text));
  quelm::bench::outline_figures(QUELM_SHARED_DIR "/corpus", largest, text);
  quelm::bench::navigation_figures(QUELM_SHARED_DIR "/corpus", largest, text);
  quelm::bench::rename_figures(QUELM_SHARED_DIR "/corpus", largest, text);
  quelm::bench::import_figures();
  std::fflush(stdout);
  quelm::bench::completion_figures(QUELM_SHARED_DIR "/corpus");
  std::fflush(stdout);
  LspClient client(program);
  if (!client.ok()) return false;
  std::printf("open-largest %.1f ms\n", open_largest(client, largest, text));
  std::printf("pull-largest %.1f ms\n", pull_largest(program, largest, text));
  std::printf("hostile-10k %.0f ms\n", hostile_10k(program));
  std::fflush(stdout);
  quelm::bench::FormatFigures format = quelm::bench::format_figures(client, uri_of(largest), text);
  std::printf("format-request %.1f ms\nformat-vs-direct %.2fx\n", format.request_ms,
              format.request_ms / format.direct_ms);
  std::printf("null-answers %.0f/s\n", quelm::bench::null_answers_per_second(client));
  std::fflush(stdout);
  quelm::bench::print_hover_figures(client, QUELM_SHARED_DIR "/corpus");
  std::fflush(stdout);
  quelm::bench::print_edit_figures(paths, largest, text);
  quelm::bench::print_hierarchy_figures(QUELM_SHARED_DIR "/corpus");
  quelm::bench::print_project_figures(QUELM_SHARED_DIR "/corpus/Flux.jl/Project.toml", text);
  std::string script = joined_script(paths);
  Quantiles edits = diag_after_edit(client, script);
  std::printf("diag-after-edit-p50 %.1f ms\ndiag-after-edit-p95 %.1f ms\n", edits.p50, edits.p95);
  std::fflush(stdout);
  quelm::bench::print_analysis_figures(script, EDIT_COUNT / 2);
  std::printf("rss-corpus-open %.1f MB\n", rss_corpus_open(program.c_str(), paths));
  quelm::bench::print_memory_figures(program);
  quelm::bench::print_package_edit_figures(program, QUELM_SHARED_DIR "/corpus/Pkg.jl");
  quelm::bench::print_method_figures(program);
  quelm::bench::print_monorepo_figures(program);
  quelm::bench::print_index_figures(program, QUELM_SHARED_DIR "/corpus/Flux.jl");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path quelm = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quelm";
  if (!std::filesystem::exists(quelm)) {
    std::printf("skipped: no %s\n", quelm.c_str());
    return 0;
  }
  if (argc > 1 && std::string_view(argv[1]) == "--index") {
    quelm::bench::print_index_figures(quelm, QUELM_SHARED_DIR "/corpus/Flux.jl");
    return 0;
  }
  if (argc > 1 && std::string_view(argv[1]) == "--package-edit") {
    quelm::bench::print_package_edit_figures(quelm, QUELM_SHARED_DIR "/corpus/Pkg.jl");
    return 0;
  }
  if (argc > 1 && std::string_view(argv[1]) == "--hierarchy") return report_hierarchy_beside_refs() ? 0 : 1;
  if (argc > 1 && std::string_view(argv[1]) == "--imports") {
    quelm::bench::import_figures();
    return 0;
  }
  if (argc > 1 && std::string_view(argv[1]) == "--memory") {
    quelm::bench::print_memory_figures(quelm);
    return 0;
  }
  if (argc > 1 && std::string_view(argv[1]) == "--methods") {
    quelm::bench::print_method_figures(argc > 2 ? std::string(argv[2]) : quelm.string());
    return 0;
  }
  if (argc > 1 && std::string_view(argv[1]) == "--monorepo") {
    quelm::bench::print_monorepo_figures(argc > 2 ? std::string(argv[2]) : quelm.string());
    return 0;
  }
  if (argc > 1 && std::string_view(argv[1]) == "--completion") {
    quelm::bench::completion_figures(QUELM_SHARED_DIR "/corpus");
    return 0;
  }
  std::vector<double> start, initialize, shutdown;
  for (int i = 0; i < ROUNDS; ++i) {
    start.push_back(version_round(quelm));
    Round round = lsp_round(quelm);
    if (round.status != 0) {
      std::printf("quelm lsp ended with status %d\n", round.status);
      return 1;
    }
    initialize.push_back(round.initialize);
    shutdown.push_back(round.shutdown_to_exit);
  }
  report("process-start", start);
  report("initialize", initialize);
  report("shutdown-to-exit", shutdown);
  return report_documents(quelm) ? 0 : 1;
}
