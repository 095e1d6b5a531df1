// Speed of the query engine.
//
//   bench_query
//
// hit             a fetch of a memo already current in its revision
// verify          checking a memo's reads after a write of an input nothing
//                 read, per read (1,000 memos of 100 cells each under one top)
// durable-vs-hit  that graph on high cells after a low write: a fetch of each
//                 of its memos (an O(1) check by durability), over `hit`
// scratch-vs-plain  a random graph of 20,000 nodes computed through a fresh
//                 engine, over plain recursion with a hash-map memo (best of
//                 twenty rounds each, memory kept by the allocator)
// snapshot        a clone and its drop
// cancel-latency  a write while 8 snapshots run polling queries, from the
//                 write's start until it may go on, median of 31

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "bench_inputs.hpp"
#include "query/engine.hpp"
#include "query_graph.hpp"

namespace {

namespace query = quelm::query;
using query::Durability;
using query::Handle;
using clock_type = std::chrono::steady_clock;

constexpr uint32_t BLOCKS = 1000;
constexpr uint32_t CELLS_PER_BLOCK = 100;

struct CellTag;
const query::InputKind<CellTag> CELL{"Cell"};
const query::Field<CellTag, int64_t> CELL_VALUE{CELL, "value"};
using Cell = query::InputId<CellTag>;

struct BlockKey {
  uint32_t value;
  uint32_t index() const { return value; }
  static BlockKey from_index(uint32_t index) { return {index}; }
};

std::shared_ptr<const int64_t> boxed(int64_t value) { return std::make_shared<const int64_t>(value); }

const query::Query<Handle, BlockKey, int64_t> BLOCK_SUM{"block_sum", [](const Handle& db, BlockKey block) {
                                                          int64_t sum = 0;
                                                          for (uint32_t cell = 0; cell < CELLS_PER_BLOCK; ++cell)
                                                            sum += *db.get(CELL_VALUE,
                                                                           Cell{block.value * CELLS_PER_BLOCK + cell});
                                                          return boxed(sum);
                                                        }};
const query::Query<Handle, query::Unit, int64_t> TOTAL{"total", [](const Handle& db, query::Unit) {
                                                         int64_t sum = 0;
                                                         for (uint32_t block = 0; block < BLOCKS; ++block)
                                                           sum += *BLOCK_SUM.fetch(db, BlockKey{block});
                                                         return boxed(sum);
                                                       }};

// Polls for cancellation until it comes, reading the total between polls.
std::atomic<uint32_t> polling{0};
const query::Query<Handle, BlockKey, int64_t> POLLER{"poller", [](const Handle& db, BlockKey) {
                                                       polling.fetch_add(1);
                                                       for (;;) {
                                                         db.check_cancelled();
                                                         (void)TOTAL.fetch(db);
                                                       }
                                                       return boxed(0);
                                                     }};

// The block graph with its cells at `durability` and one spare low cell
// (the last) that nothing reads.
Cell build_blocks(Handle& engine, Durability durability) {
  for (uint32_t cell = 0; cell < BLOCKS * CELLS_PER_BLOCK; ++cell)
    engine.set(CELL_VALUE, engine.create_input(CELL), boxed(cell % 7), durability);
  Cell spare = engine.create_input(CELL);
  engine.set(CELL_VALUE, spare, boxed(0), Durability::Low);
  (void)TOTAL.fetch(engine);
  return spare;
}

double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

double hit_ns(const Handle& engine) {
  constexpr int FETCHES = 2'000'000;
  double best = quelm::bench::best_round([&] {
    for (int round = 0; round < FETCHES; ++round) (void)TOTAL.fetch(engine);
  });
  return best / FETCHES * 1e9;
}

// Seconds of the best of 30 rounds of `fetch`, each after a write of the
// spare cell.
template <class Fetch>
double best_after_spare_writes(Handle& engine, Cell spare, Fetch fetch) {
  static int64_t value = 1;
  double best = 1e9;
  for (int round = 0; round < 30; ++round) {
    engine.set(CELL_VALUE, spare, boxed(value++), Durability::Low);
    auto start = clock_type::now();
    fetch();
    best = std::min(best, seconds_since(start));
  }
  return best;
}

double verify_ns_per_read(Handle& engine, Cell spare) {
  double best = best_after_spare_writes(engine, spare, [&] { (void)TOTAL.fetch(engine); });
  return best / (BLOCKS + BLOCKS * CELLS_PER_BLOCK) * 1e9;
}

double durable_ns_per_memo(Handle& engine, Cell spare) {
  double best = best_after_spare_writes(engine, spare, [&] {
    (void)TOTAL.fetch(engine);
    for (uint32_t block = 0; block < BLOCKS; ++block) (void)BLOCK_SUM.fetch(engine, BlockKey{block});
  });
  return best / (BLOCKS + 1) * 1e9;
}

double scratch_vs_plain() {
  namespace graph = quelm::query_graph;
  std::mt19937_64 random(58);
  graph::Graph shape = graph::random_graph(random, 2000, 20'000, 4);
  graph::Inputs inputs;
  for (uint32_t cell = 0; cell < shape.cells; ++cell) {
    inputs.cells.push_back(static_cast<int64_t>(random() % 10));
    inputs.durability.push_back(Durability::Low);
  }
  // Best of twenty rounds each; every engine round starts from a new engine.
  double plain = 1e9, engine = 1e9;
  for (int round = 0; round < 20; ++round) {
    auto start = clock_type::now();
    (void)graph::evaluate_all(shape, inputs);
    plain = std::min(plain, seconds_since(start));
    graph::GraphDb db(shape, inputs);
    start = clock_type::now();
    for (uint32_t node = 0; node < shape.nodes.size(); ++node) (void)db.fetch(node);
    engine = std::min(engine, seconds_since(start));
  }
  return engine / plain;
}

double snapshot_ns(const Handle& engine) {
  constexpr int CLONES = 1'000'000;
  double best = quelm::bench::best_round([&] {
    for (int round = 0; round < CLONES; ++round) Handle snapshot = engine.clone("bench");
  });
  return best / CLONES * 1e9;
}

double cancel_latency_us(Handle& engine, Cell spare) {
  constexpr uint32_t READERS = 8;
  std::vector<double> latencies;
  int64_t value = 100;
  for (int trial = 0; trial < 31; ++trial) {
    polling.store(0);
    std::vector<std::thread> readers;
    for (uint32_t reader = 0; reader < READERS; ++reader)
      readers.emplace_back([reader, snapshot = engine.clone("poller")] {
        try {
          (void)POLLER.fetch(snapshot, BlockKey{reader});
        } catch (const query::Cancelled&) {
        }
      });
    while (polling.load() < READERS) std::this_thread::yield();
    auto start = clock_type::now();
    engine.set(CELL_VALUE, spare, boxed(value++), Durability::Low);
    latencies.push_back(seconds_since(start) * 1e6);
    for (auto& reader : readers) reader.join();
  }
  std::sort(latencies.begin(), latencies.end());
  return latencies[latencies.size() / 2];
}

}  // namespace

int main() {
  // Freed memory stays with the allocator, so that the rounds of building
  // from scratch time the engine and not the first touches of pages the
  // allocator gave back (a few times the engine's own work on this machine).
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  Handle low;
  Cell low_spare = build_blocks(low, Durability::Low);
  double hit = hit_ns(low);
  std::printf("hit %.1f ns\n", hit);
  std::printf("verify %.1f ns/edge\n", verify_ns_per_read(low, low_spare));
  Handle high;
  Cell high_spare = build_blocks(high, Durability::High);
  std::printf("durable-vs-hit %.1fx\n", durable_ns_per_memo(high, high_spare) / hit);
  std::printf("scratch-vs-plain %.1fx\n", scratch_vs_plain());
  std::printf("snapshot %.1f ns\n", snapshot_ns(low));
  std::printf("cancel-latency %.0f us\n", cancel_latency_us(low, low_spare));
}
