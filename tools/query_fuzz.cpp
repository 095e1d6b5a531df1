// Random query graphs, random writes, and fetches on the owner and on
// snapshots in threads, every value checked against evaluation from scratch.
//
//   query_fuzz [--seed N] [--rounds N] [--threads N]
//
// Each round builds a graph (data-dependent reads, both durabilities, nodes
// with and without equality, interned keys, a singleton that may appear
// later) and takes it through a few revisions: some writes, then fetches on
// the owner, fetches on snapshots in N threads (default 4), or snapshots
// polling long queries while the owner's next write races them (they must
// unwind or give the values of before the write). It prints the counts and
// exits with status 1 after any mismatch.

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include "query_graph.hpp"

namespace {

namespace graph = quelm::query_graph;
namespace query = quelm::query;
using query::Durability;

struct Options {
  // The seed fixes the draws together with the thread count, because the snapshot steps draw nodes
  // for each thread.
  uint64_t seed = 1;
  uint64_t rounds = 1000;
  uint32_t threads = 4;
};

// Atomic because the crew threads and the owner add to them at the same time.
struct Counts {
  std::atomic<uint64_t> fetches{0}, cancelled{0}, mismatches{0};
};

// Threads that run one job each per phase; the caller goes on meanwhile and
// joins the phase later.
class Crew {
 public:
  explicit Crew(uint32_t size) {
    for (uint32_t index = 0; index < size; ++index) threads_.emplace_back([this, index] { work(index); });
  }
  // A worker looks at stopping_ before it looks for a new phase, so a phase should be joined
  // before the crew is destroyed, or a worker that has not yet woken would skip its job.
  ~Crew() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
  }
  uint32_t size() const { return static_cast<uint32_t>(threads_.size()); }

  // The previous phase must have been joined, since this replaces the job and resets the count
  // that its workers still take from. With four threads busy_ starts at 4, and the worker that
  // brings it to 0 wakes join. Whatever the job captures by reference must live until then.
  void start(std::function<void(uint32_t)> job) {
    std::lock_guard lock(mutex_);
    job_ = std::move(job);
    busy_ = size();
    ++phase_;
    wake_.notify_all();
  }
  void join() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
  }

 private:
  void work(uint32_t index) {
    // The last phase this worker ran. Comparing it with phase_ means that a worker which reaches
    // the wait after the notification still sees the new phase, and that it runs each phase only
    // once.
    uint64_t seen = 0;
    for (;;) {
      std::function<void(uint32_t)> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || phase_ != seen; });
        if (stopping_) return;
        seen = phase_;
        // The copy lets the job run without the lock, so the workers run side by side.
        job = job_;
      }
      job(index);
      std::lock_guard lock(mutex_);
      if (--busy_ == 0) done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::function<void(uint32_t)> job_;
  uint64_t phase_ = 0;
  uint32_t busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Keeps a plain model beside the database: inputs_ mirrors what was written, and expected_ holds
// the values evaluated from it without the query engine. write_some changes both sides, and check
// compares them. The random engine has no lock, so draws are made on the owner's thread only.
class Fuzzer {
 public:
  Fuzzer(const Options& options, Counts& counts, query::CountingObserver& events, Crew& crew)
      : random_(options.seed), counts_(counts), events_(events), crew_(crew) {}

  void round(uint64_t number) {
    round_ = number;
    uint32_t cells = 2 + pick(30);
    // The database made below keeps a pointer to graph_, so the graph is replaced only here, after
    // the previous round's database is gone.
    graph_ = graph::random_graph(random_, cells, 1 + pick(50), 1 + pick(4));
    inputs_ = {};
    for (uint32_t index = 0; index < cells; ++index) {
      inputs_.cells.push_back(static_cast<int64_t>(pick(10)));
      inputs_.durability.push_back(pick(2) == 0 ? Durability::Low : Durability::High);
    }
    // Two rounds in three start without a bias, so nodes can read it as missing before write_some
    // creates it.
    if (pick(3) == 0) inputs_.bias = static_cast<int64_t>(pick(10));
    graph::GraphDb db(graph_, inputs_);
    db.handle().set_observer(&events_);
    expected_ = graph::evaluate_all(graph_, inputs_);
    for (uint32_t step = 0, steps = 3 + pick(8); step < steps; ++step) {
      switch (pick(4)) {
        case 0: fetch_on_owner(db); break;
        case 1: fetch_on_snapshots(db); break;
        case 2: race_polls(db); break;
        // No fetch in this case, so the writes of two steps pile up before anything is read.
        default: break;
      }
      write_some(db);
    }
    // Checks the values left by the last step's writes, which no fetch in the loop comes after.
    fetch_on_owner(db);
  }

 private:
  uint32_t pick(uint64_t bound) { return static_cast<uint32_t>(random_() % bound); }

  // Makes one to three writes, each to the bias with a chance of one in eight and otherwise to a
  // cell. Values come from 0 to 9, so a write may repeat the old value. The expected values are
  // computed once, after the last write.
  void write_some(graph::GraphDb& db) {
    for (uint32_t count = 1 + pick(3); count > 0; --count) {
      if (pick(8) == 0) {
        inputs_.bias = static_cast<int64_t>(pick(10));
        db.write_bias(*inputs_.bias, pick(2) == 0 ? Durability::Low : Durability::High);
        continue;
      }
      uint32_t cell = pick(graph_.cells);
      inputs_.cells[cell] = static_cast<int64_t>(pick(10));
      // A cell keeps its durability in most writes; one in four draws it again, which may give the
      // same one.
      if (pick(4) == 0) inputs_.durability[cell] = pick(2) == 0 ? Durability::Low : Durability::High;
      db.write_cell(cell, inputs_.cells[cell], inputs_.durability[cell]);
    }
    expected_ = graph::evaluate_all(graph_, inputs_);
  }

  // Called from several threads at once. The expected values are a parameter because a racing poll
  // is held to those of before the write.
  void check(uint32_t node, uint64_t got, const std::vector<uint64_t>& expected, const char* where) {
    counts_.fetches.fetch_add(1, std::memory_order_relaxed);
    if (got == expected[node]) return;
    // fetch_add returns the old count, so just one thread sees 0 and only the first mismatch of
    // the whole run is printed.
    if (counts_.mismatches.fetch_add(1) == 0)
      std::fprintf(stderr, "mismatch in round %llu on %s: node %u gave %llu, from scratch %llu\n",
                   static_cast<unsigned long long>(round_), where, node, static_cast<unsigned long long>(got),
                   static_cast<unsigned long long>(expected[node]));
  }

  // Picks between one node and as many as the graph has, with repeats allowed, so a node may be
  // fetched twice in a row.
  std::vector<uint32_t> some_nodes() {
    std::vector<uint32_t> nodes(1 + pick(graph_.nodes.size()));
    for (uint32_t& node : nodes) node = pick(graph_.nodes.size());
    return nodes;
  }

  void fetch_on_owner(graph::GraphDb& db) {
    for (uint32_t node : some_nodes()) check(node, db.fetch(node), expected_, "the owner");
  }

  // Every crew thread fetches its own random nodes on its own snapshot.
  void fetch_on_snapshots(graph::GraphDb& db) {
    // Plans and snapshots are made before the phase starts, so the workers touch neither the
    // random engine nor the owner's database.
    std::vector<std::vector<uint32_t>> plans(crew_.size());
    for (auto& plan : plans) plan = some_nodes();
    std::vector<graph::GraphDb> snapshots;
    for (uint32_t index = 0; index < crew_.size(); ++index) snapshots.push_back(db.clone("fuzz fetch"));
    crew_.start([&](uint32_t worker) {
      graph::GraphDb snapshot = std::move(snapshots[worker]);
      for (uint32_t node : plans[worker]) check(node, snapshot.fetch(node), expected_, "a snapshot");
    });
    crew_.join();
  }

  // Snapshots poll long queries while the owner writes: each must unwind,
  // or finish with the values of before the write.
  void race_polls(graph::GraphDb& db) {
    std::vector<uint32_t> nodes(crew_.size());
    for (uint32_t& node : nodes) node = pick(graph_.nodes.size());
    // A copy, because write_some replaces expected_ while the workers may still be checking.
    std::vector<uint64_t> before = expected_;
    std::vector<graph::GraphDb> snapshots;
    for (uint32_t index = 0; index < crew_.size(); ++index) snapshots.push_back(db.clone("fuzz poll"));
    // Up to 200 rounds with pauses of 20 microseconds make a poll last 4 milliseconds or more at
    // the top end, while the owner waits less than 400 microseconds, so the write can fall before,
    // during or after a poll.
    uint32_t rounds = 1 + pick(200);
    crew_.start([&](uint32_t worker) {
      graph::GraphDb snapshot = std::move(snapshots[worker]);
      try {
        check(nodes[worker], snapshot.poll(nodes[worker], rounds, 20), before, "a polling snapshot");
      } catch (const query::Cancelled&) {
        counts_.cancelled.fetch_add(1, std::memory_order_relaxed);
      }
    });
    std::this_thread::sleep_for(std::chrono::microseconds(pick(400)));
    write_some(db);
    crew_.join();
  }

  std::mt19937_64 random_;
  Counts& counts_;
  query::CountingObserver& events_;
  Crew& crew_;
  uint64_t round_ = 0;
  graph::Graph graph_;
  graph::Inputs inputs_;
  std::vector<uint64_t> expected_;
};

// The whole text must be a number: for "12x" from_chars stops at the x, and the test on end
// rejects it. Empty, negative and too large input fails as well.
bool parse_number(std::string_view text, uint64_t& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// Arguments come in pairs of name and value. A name without a value, an unknown name or a thread
// count outside 1 to 256 returns false.
bool parse_options(int argc, char** argv, Options& options) {
  for (int index = 1; index < argc; ++index) {
    std::string_view name = argv[index];
    uint64_t value = 0;
    if (index + 1 >= argc || !parse_number(argv[index + 1], value)) return false;
    ++index;
    if (name == "--seed") {
      options.seed = value;
    } else if (name == "--rounds") {
      options.rounds = value;
    } else if (name == "--threads" && value > 0 && value <= 256) {
      options.threads = static_cast<uint32_t>(value);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: query_fuzz [--seed N] [--rounds N] [--threads N]\n");
    return 2;
  }
  Counts counts;
  query::CountingObserver events;
  Crew crew(options.threads);
  Fuzzer fuzzer(options, counts, events, crew);
  // All rounds draw from one random engine, so to see round 7 again, run rounds 0 to 6 before it
  // with the same seed.
  for (uint64_t round = 0; round < options.rounds; ++round) fuzzer.round(round);
  std::printf(
      "rounds %llu\nfetches %llu\nran %llu\nsame %llu\nverified %llu\ndurable-skips %llu\n"
      "cancelled %llu\nmismatches %llu\n",
      static_cast<unsigned long long>(options.rounds), static_cast<unsigned long long>(counts.fetches.load()),
      static_cast<unsigned long long>(events.ran()), static_cast<unsigned long long>(events.same()),
      static_cast<unsigned long long>(events.verified()), static_cast<unsigned long long>(events.durable_skips()),
      static_cast<unsigned long long>(counts.cancelled.load()),
      static_cast<unsigned long long>(counts.mismatches.load()));
  return counts.mismatches.load() == 0 ? 0 : 1;
}
