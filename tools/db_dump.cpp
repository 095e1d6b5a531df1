// Runs steps against the incremental database and shows what each one
// re-ran.
//
//   db_dump [--verify] [--workspace DIR] [--entry PATH]... [--script FILE|-]
//           [--random N --seed S [--readers K]] FILE...
//
// Loads the FILEs, the workspace packages below DIR (workspace_index.hpp) and
// the script projects of the entry points, then runs the script's steps (db_script.hpp), or N random
// edits of the loaded files (the reparse fuzzer's shapes), each followed by
// `fetch all`. Every query body that runs prints `ran QUERY PATH` (a
// parsed_document adds how it parsed: unchanged, token, subtree or full) or
// `same QUERY PATH` when it ran again to an equal value; each fetched value
// prints a line; each step ends with `step N ran R same S verified V`. With
// K readers, K threads fetch every query of every file on snapshots of each
// step's revision while the step fetches, then hold their snapshots until the
// next write cancels them. --verify checks every fetched value against a
// computation from scratch (the workspace queries against a fresh database
// holding the same inputs) and ends with `mismatches M` (status 1 unless 0).

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "common/file_io.hpp"
#include "common/thread.hpp"
#include "db/database.hpp"
#include "db/library_lookups.hpp"
#include "db/library_updates.hpp"
#include "db/parse_queries.hpp"
#include "db/script_inputs.hpp"
#include "db_dump_values.hpp"
#include "db_dump_workspace.hpp"
#include "db_script.hpp"
#include "edit_case.hpp"
#include "env/script_discovery.hpp"
#include "workspace_index.hpp"

namespace {

using namespace quelm;
using db::SourceFile;
using tools::DumpQuery;

struct Options {
  bool verify = false;
  std::optional<std::string> script;
  std::optional<uint64_t> random;
  uint64_t seed = 1;
  uint64_t readers = 0;
  std::optional<std::string> workspace;
  std::vector<std::string> entries;
  std::vector<std::string> files;
};

// The query events of every handle, kept in order until the step prints them.
class EventLog final : public query::Observer {
 public:
  struct Entry {
    query::EventKind kind;
    std::string_view query;
    uint32_t key;
  };
  void on_event(const query::Event& event) override {
    if (event.kind != query::EventKind::Ran && event.kind != query::EventKind::Same) return;
    std::lock_guard lock(mutex_);
    entries_.push_back({event.kind, event.query_name, event.key});
  }
  std::vector<Entry> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(entries_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

struct Tally {
  std::atomic<uint64_t> verified{0};
  std::atomic<uint64_t> mismatches{0};
};

const char* mode_word(std::optional<db::ParseMode> mode) {
  if (!mode) return "unchanged";
  switch (*mode) {
    case db::ParseMode::Token: return "token";
    case db::ParseMode::Subtree: return "subtree";
    case db::ParseMode::Full: return "full";
  }
  return "full";
}

// A thread that fetches every query of every file on the snapshot of each
// round, then holds it, as a long read does, until a write cancels it.
class Reader {
 public:
  Reader(uint64_t seed, Tally& tally, tools::FreshCache* fresh, tools::FreshWorkspace* fresh_workspace)
      : random_(seed), tally_(tally), fresh_(fresh), fresh_workspace_(fresh_workspace) {
    thread_ = Thread("db-reader", [this] { loop(); });
  }
  ~Reader() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void start_round(db::DbSnapshot snapshot, uint32_t files) {
    std::lock_guard lock(mutex_);
    snapshot_.emplace(std::move(snapshot));
    files_ = files;
    done_ = false;
    wake_.notify_all();
  }
  void wait_done() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return done_; });
  }

 private:
  void loop() {
    for (;;) {
      std::optional<db::DbSnapshot> snapshot;
      uint32_t files = 0;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || snapshot_; });
        if (stop_) return;
        snapshot = std::move(snapshot_);
        snapshot_.reset();
        files = files_;
      }
      fetch_and_hold(*snapshot, files);
    }
  }

  void fetch_and_hold(db::DbSnapshot& snapshot, uint32_t files) {
    std::vector<std::pair<uint32_t, DumpQuery>> order;
    for (uint32_t file = 0; file < files; ++file) {
      for (DumpQuery query : tools::ALL_DUMP_QUERIES) order.emplace_back(file, query);
      for (DumpQuery query : tools::WORKSPACE_FILE_QUERIES) order.emplace_back(file, query);
    }
    for (DumpQuery query : tools::WORKSPACE_WIDE_QUERIES) order.emplace_back(0, query);
    std::shuffle(order.begin(), order.end(), random_);
    try {
      for (auto [file, query] : order) {
        tools::FetchedValue value =
            query >= DumpQuery::Includes
                ? tools::fetch_workspace_value(snapshot, SourceFile{file}, query, false, fresh_workspace_)
                : tools::fetch_value(snapshot, SourceFile{file}, query, "", false, fresh_);
        if (!fresh_ && !fresh_workspace_) continue;
        ++tally_.verified;
        if (value.fault) {
          ++tally_.mismatches;
          std::fprintf(stderr, "db_dump: reader: file %u: %s\n", file, value.fault->c_str());
        }
      }
      report_done();
      // A long read: it looks for cancellation between pieces of work.
      for (;;) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        snapshot.query_handle().check_cancelled();
      }
    } catch (const query::Cancelled&) {
      report_done();
    }
  }

  void report_done() {
    std::lock_guard lock(mutex_);
    done_ = true;
    wake_.notify_all();
  }

  std::mt19937_64 random_;
  Tally& tally_;
  tools::FreshCache* fresh_;
  tools::FreshWorkspace* fresh_workspace_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<db::DbSnapshot> snapshot_;
  uint32_t files_ = 0;
  bool done_ = true;
  bool stop_ = false;
  Thread thread_;
};

class Dumper {
 public:
  explicit Dumper(const Options& options) : options_(options) {
    if (options.verify) {
      fresh_.emplace();
      fresh_workspace_.emplace();
    }
    db_.set_observer(&events_);
    for (uint64_t i = 0; i < options.readers; ++i)
      readers_.push_back(std::make_unique<Reader>(options.seed * 7919 + i, tally_, fresh(), fresh_workspace()));
  }
  ~Dumper() {
    db_.cancel_and_wait();  // the readers hold their last snapshots
    readers_.clear();
    db_.set_observer(nullptr);
  }

  void load(const std::string& path) {
    Result<SourceFile> file = db_.source_file_for_path(path);
    if (!file) {
      std::printf("unreadable %s: %s\n", path.c_str(), file.error().c_str());
      return;
    }
    names_.emplace(file->value, path);
  }

  // A complete library update with the packages below the folder; their
  // files join the loaded ones.
  void load_workspace(const std::string& folder) {
    db::apply_library_index(db_, tools::workspace_index(folder));
    for (SourceFile file : db::workspace_files(db_))
      names_.emplace(file.value, tools::shown_path(db_.source_file_path(file)));
    print_events();
  }

  // The script projects of the entry points, read from disk.
  void load_entries(const std::vector<std::string>& entries) {
    std::vector<std::filesystem::path> paths(entries.begin(), entries.end());
    env::ScriptDiscovery found = env::discover_script_includes(paths);
    db::update_script_files(db_, paths, found.files, {});
    for (const auto& [path, read] : found.files) {
      if (std::optional<SourceFile> file = db_.file_id_for_path(path))
        names_.emplace(file->value, tools::shown_path(path));
    }
    for (const std::filesystem::path& path : paths) {
      if (std::optional<SourceFile> file = db_.file_id_for_path(path)) script_entries_.push_back(*file);
    }
  }

  void run_step(const tools::ScriptStep& step) {
    std::visit([this](const auto& s) { apply(s); }, step);
    end_step();
  }

  void run_random(uint64_t count, uint64_t seed) {
    tools::RandomEdits edits(seed);
    std::vector<uint32_t> files;
    for (const auto& [id, name] : names_) files.push_back(id);
    if (files.empty()) return;
    for (uint64_t i = 0; i < count; ++i) {
      random_change(edits, SourceFile{files[edits.pick(files.size())]});
      apply(tools::FetchStep{});
      end_step();
    }
  }

  int finish() {
    if (!options_.verify) return 0;
    std::printf("mismatches %llu\n", static_cast<unsigned long long>(tally_.mismatches.load()));
    return tally_.mismatches > 0 ? 1 : 0;
  }

 private:
  tools::FreshCache* fresh() { return fresh_ ? &*fresh_ : nullptr; }
  tools::FreshWorkspace* fresh_workspace() { return fresh_workspace_ ? &*fresh_workspace_ : nullptr; }

  std::string name_of(SourceFile file) {
    auto found = names_.find(file.value);
    if (found != names_.end()) return found->second;
    return db_.source_file_path(file).string();
  }

  std::optional<SourceFile> known(const std::string& path) {
    std::optional<SourceFile> file = db_.file_id_for_path(path);
    if (!file) std::printf("unknown %s\n", path.c_str());
    return file;
  }

  // A write, then snapshots of its revision for the readers.
  void change(SourceFile file, const std::string& text, std::optional<std::vector<syntax::SourceEdit>> edits) {
    db_.set_file_text(name_of(file), std::make_shared<const std::string>(text));
    if (edits) {
      db_.record_text_edits(file, *edits);
    } else {
      db_.record_text_edits(file, std::nullopt);
    }
  }

  void apply(const tools::FetchStep& step) {
    start_readers();
    if (step.query && tools::is_workspace_wide(*step.query)) return fetch(SourceFile{0}, *step.query);
    if (step.query) {
      if (std::optional<SourceFile> file = known(step.path)) fetch(*file, *step.query);
      return;
    }
    for (uint32_t file = 0; file < db_.source_file_count(); ++file) {
      for (DumpQuery query : tools::ALL_DUMP_QUERIES) fetch(SourceFile{file}, query);
      for (DumpQuery query : tools::WORKSPACE_FILE_QUERIES) {
        if (query != DumpQuery::Deps || is_project_file(SourceFile{file})) fetch(SourceFile{file}, query);
      }
    }
    for (SourceFile entry : script_entries_) fetch(entry, DumpQuery::Script);
    for (DumpQuery query : tools::WORKSPACE_WIDE_QUERIES) fetch(SourceFile{0}, query);
  }

  bool is_project_file(SourceFile file) const {
    std::filesystem::path name = db_.source_file_path(file).filename();
    return name == "Project.toml" || name == "JuliaProject.toml";
  }

  void apply(const tools::EditStep& step) {
    std::optional<SourceFile> file = known(step.path);
    if (!file) return;
    syntax::SourceEdit edit{step.start, step.end, step.text};
    db::SharedText text = db_.source_file_text(*file);
    if (!syntax::edit_fits(edit, *text)) {
      std::printf("edit %s %llu..%llu does not fit the text\n", step.path.c_str(),
                  static_cast<unsigned long long>(step.start), static_cast<unsigned long long>(step.end));
      return;
    }
    change(*file, syntax::apply_source_edit(edit, *text), std::vector{edit});
  }

  void apply(const tools::ReplaceStep& step) {
    std::optional<SourceFile> file = known(step.path);
    if (!file) return;
    db::SharedText text = db_.source_file_text(*file);
    size_t at = text->find(step.old_text);
    if (at == std::string::npos) {
      std::printf("not found in %s: %s\n", step.path.c_str(), step.old_text.c_str());
      return;
    }
    syntax::SourceEdit edit{at, at + step.old_text.size(), step.new_text};
    change(*file, syntax::apply_source_edit(edit, *text), std::vector{edit});
  }

  void apply(const tools::TextStep& step) {
    SourceFile file = db_.set_file_text(step.path, std::make_shared<const std::string>(step.text));
    names_.emplace(file.value, step.path);
    db_.record_text_edits(file, std::nullopt);
  }

  void apply(const tools::ReloadStep& step) { db_.reload_file_text(step.path); }

  // One change of the fuzzer's shapes: a single edit, sometimes sent as a
  // whole text; a batch of 2 to 16 edits in one change, sometimes spoiled; or
  // a few keystrokes, each a change of its own.
  void random_change(tools::RandomEdits& edits, SourceFile file) {
    std::string text = *db_.source_file_text(file);
    uint64_t roll = edits.pick(10);
    if (roll < 5) {
      syntax::SourceEdit edit = edits.edit(text);
      std::string next = syntax::apply_source_edit(edit, text);
      change(file, next, edits.chance(15) ? std::nullopt : std::optional(std::vector{edit}));
      return;
    }
    if (roll < 8) {
      std::vector<syntax::SourceEdit> batch;
      for (uint64_t left = 2 + edits.pick(15); left > 0; --left) {
        batch.push_back(edits.edit(text));
        text = syntax::apply_source_edit(batch.back(), text);
      }
      if (edits.chance(25)) edits.spoil(batch);
      change(file, text, batch);
      return;
    }
    for (uint64_t keys = 1 + edits.pick(4); keys > 0; --keys) {
      size_t at = edits.position(text);
      syntax::SourceEdit key{at, at, std::string(1, "abc1 (\n"[edits.pick(7)])};
      text = syntax::apply_source_edit(key, text);
      change(file, text, std::vector{key});
    }
  }

  void start_readers() {
    if (readers_.empty() || readers_started_) return;
    readers_started_ = true;
    // The readers of the last round still hold their snapshots when the step
    // wrote nothing (an edit that changed no text).
    db_.cancel_and_wait();
    if (fresh_workspace_) fresh_workspace_->rebuild(db_);
    for (auto& reader : readers_) reader->start_round(db_.clone("db_dump reader"), db_.source_file_count());
  }

  void fetch(SourceFile file, DumpQuery query) {
    bool workspace = query >= DumpQuery::Includes;
    if (workspace && fresh_workspace_) fresh_workspace_->rebuild(db_);
    tools::FetchedValue value = workspace ? tools::fetch_workspace_value(db_, file, query, true, fresh_workspace())
                                          : tools::fetch_value(db_, file, query, name_of(file), true, fresh());
    print_events();
    for (const std::string& line : value.lines) std::printf("%s\n", line.c_str());
    if (!fresh_) return;
    ++verified_;
    ++tally_.verified;
    if (!value.fault) return;
    ++tally_.mismatches;
    std::printf("mismatch %s %s: %s\n", std::string(tools::dump_query_word(query)).c_str(),
                tools::is_workspace_wide(query) ? "-" : name_of(file).c_str(), value.fault->c_str());
  }

  void print_events() {
    for (const EventLog::Entry& entry : events_.take()) {
      bool ran = entry.kind == query::EventKind::Ran;
      (ran ? ran_ : same_)++;
      // The queries without argument have the key 0, which names no file.
      bool wide = entry.query == "project_graph" || entry.query == "workspace_reference_index";
      std::string line = fmt::format("{} {}", ran ? "ran" : "same", entry.query);
      if (!wide) line += fmt::format(" {}", name_of(SourceFile{entry.key}));
      // The memo is current in this revision: fetching it again runs nothing.
      if (entry.query == "parsed_document")
        line += fmt::format(" {}", mode_word(db::parsed_document(db_, SourceFile{entry.key})->mode));
      std::printf("%s\n", line.c_str());
    }
  }

  // The readers finish their round before the step's events are printed, so
  // that every event belongs to the step's revision.
  void end_step() {
    if (readers_started_)
      for (auto& reader : readers_) reader->wait_done();
    readers_started_ = false;
    print_events();
    std::printf("step %llu ran %llu same %llu verified %llu\n", static_cast<unsigned long long>(++step_),
                static_cast<unsigned long long>(ran_), static_cast<unsigned long long>(same_),
                static_cast<unsigned long long>(verified_));
    ran_ = same_ = verified_ = 0;
  }

  const Options& options_;
  db::AnalysisDatabase db_;
  EventLog events_;
  Tally tally_;
  std::optional<tools::FreshCache> fresh_;
  std::optional<tools::FreshWorkspace> fresh_workspace_;
  std::vector<std::unique_ptr<Reader>> readers_;
  std::map<uint32_t, std::string> names_;
  std::vector<SourceFile> script_entries_;
  bool readers_started_ = false;
  uint64_t step_ = 0, ran_ = 0, same_ = 0, verified_ = 0;
};

bool read_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view argument(argv[i]);
    bool has_value = i + 1 < argc;
    if (argument == "--verify") {
      options.verify = true;
    } else if (argument == "--script" && has_value) {
      options.script = argv[++i];
    } else if (argument == "--random" && has_value) {
      if (!quelm::tools::parse_whole_number(argv[++i], options.random.emplace())) return false;
    } else if (argument == "--workspace" && has_value) {
      options.workspace = argv[++i];
    } else if (argument == "--entry" && has_value) {
      options.entries.emplace_back(argv[++i]);
    } else if ((argument == "--seed" || argument == "--readers") && has_value) {
      if (!quelm::tools::parse_whole_number(argv[++i], argument == "--seed" ? options.seed : options.readers))
        return false;
    } else if (argument.starts_with("--")) {
      return false;
    } else {
      options.files.emplace_back(argument);
    }
  }
  return !(options.script && options.random);
}

Result<std::vector<tools::ScriptStep>> read_script(const std::string& where) {
  Result<std::string> text = where == "-" ? read_stdin_text() : read_text_file(where);
  if (!text) return failure("cannot read {}: {}", where, text.error());
  Result<std::vector<tools::ScriptStep>> steps = tools::parse_db_script(*text);
  if (!steps) return failure("{}: {}", where, steps.error());
  return steps;
}

int run(const Options& options) {
  Result<std::vector<tools::ScriptStep>> steps =
      options.script ? read_script(*options.script) : Result<std::vector<tools::ScriptStep>>{};
  if (!steps) {
    std::fprintf(stderr, "db_dump: %s\n", steps.error().c_str());
    return 2;
  }
  Dumper dumper(options);
  for (const std::string& file : options.files) dumper.load(file);
  if (options.workspace) dumper.load_workspace(*options.workspace);
  if (!options.entries.empty()) dumper.load_entries(options.entries);
  for (const tools::ScriptStep& step : *steps) dumper.run_step(step);
  if (options.random) dumper.run_random(*options.random, options.seed);
  return dumper.finish();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!read_options(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: db_dump [--verify] [--workspace DIR] [--entry PATH]... [--script FILE|-] "
                 "[--random N --seed S [--readers K]] FILE...\n");
    return 2;
  }
  int status = 0;
  // Parsing and the semantic builders recurse on the depth of the input.
  run_with_large_stack([&] { status = run(options); });
  return status;
}
