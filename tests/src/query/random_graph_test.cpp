// Random graphs through the engine against a model of what must run: every
// value equals evaluation from scratch, and exactly the memos whose reads
// changed run again (fetching nodes in index order, so a node's reads are
// current when it is checked).

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "query_graph.hpp"

namespace quelm::query_graph {
namespace {

// What one node did since the last `start`. `runs` counts recomputations whether or not the result
// was equal, so the test can demand exactly one or none; `same` marks a run whose value left its
// readers alone.
struct Seen {
  uint32_t runs = 0;
  bool same = false;
  bool verified_by_reads = false;
};

// The events of the node queries, per node.
class NodeEvents final : public query::Observer {
 public:
  explicit NodeEvents(const GraphDb& db) : db_(db) {}
  // Ran and Same both mean that the query function was executed, so both add to `runs`. A check
  // settled by durability alone is deliberately not recorded as `verified_by_reads`. The key is
  // turned into a node index that is used unchecked, so `start` must have sized `seen_` before the
  // first fetch.
  void on_event(const query::Event& event) override {
    if (!GraphDb::is_node_query(event.query)) return;
    Seen& seen = seen_[db_.node_of_key(event.key)];
    if (event.kind == query::EventKind::Ran || event.kind == query::EventKind::Same) ++seen.runs;
    if (event.kind == query::EventKind::Same) seen.same = true;
    if (event.kind == query::EventKind::Verified && !event.by_durability) seen.verified_by_reads = true;
    ++events_;
  }
  void start(size_t nodes) {
    seen_.assign(nodes, Seen{});
    events_ = 0;
  }
  const Seen& seen(uint32_t node) const { return seen_[node]; }
  uint64_t events() const { return events_; }

 private:
  const GraphDb& db_;
  std::vector<Seen> seen_;
  uint64_t events_ = 0;
};

// The model's memo for one node, as of its last run. `reads` is what that run read, not what a run
// would read now: only a change among those can make the node run again.
struct ModelNode {
  bool computed = false;
  uint64_t value = 0;
  std::vector<Read> reads;
  Durability durability = Durability::High;
};

class Model {
 public:
  Model(const Graph& graph, Inputs& inputs) : graph_(graph), inputs_(inputs), nodes_(graph.nodes.size()) {}

  // Marks writes, not changes of value: a cell set to the value it already had still counts.
  // Creating the bias is kept apart from writing it, because the first concerns nodes that found
  // it missing and the second those that read it.
  struct Written {
    std::vector<bool> cells;
    bool bias = false;
    bool bias_created = false;
  };

  // What must happen to each node in index order after the writes.
  struct Expected {
    bool runs;
    bool same;
  };
  // Reads `inputs_` as it stands, so the caller must apply the writes first. Going up in index
  // order means that `changed` and the durability of the nodes a node reads are settled before it
  // is looked at.
  std::vector<Expected> step(const Written& written) {
    std::vector<uint64_t> values = evaluate_all(graph_, inputs_);
    std::vector<bool> changed(nodes_.size(), false);
    std::vector<Expected> expected(nodes_.size(), Expected{false, false});
    for (uint32_t index = 0; index < nodes_.size(); ++index) {
      ModelNode& node = nodes_[index];
      if (node.computed && !any_changed(node.reads, written, changed)) continue;
      Durability durability = durability_of(reads_of(graph_, inputs_, index));
      // Equality alone is not enough. If a node had value 1 at High and gets 1 again at Low, it
      // counts as changed, since its readers must run to become Low themselves; otherwise later
      // low writes would pass them by.
      bool same = node.computed && graph_.nodes[index].has_equality && node.value == values[index] &&
                  durability >= node.durability;
      expected[index] = {true, same};
      changed[index] = !same;
      // Stored after an equal run too, so reads and durability follow the newest run even when no
      // reader is told.
      node = {true, values[index], reads_of(graph_, inputs_, index), durability};
    }
    return expected;
  }

  Durability durability(uint32_t node) const { return nodes_[node].durability; }
  // Set by the test along with each bias write, before the next `step`.
  Durability bias_durability = Durability::Low;

 private:
  bool any_changed(const std::vector<Read>& reads, const Written& written, const std::vector<bool>& changed) const {
    for (Read read : reads) {
      switch (read.kind) {
        case Read::Kind::Cell:
          if (written.cells[read.index]) return true;
          break;
        case Read::Kind::Node:
          if (changed[read.index]) return true;
          break;
        case Read::Kind::MissingBias:
          if (written.bias_created) return true;
          break;
        case Read::Kind::Bias:
          if (written.bias) return true;
          break;
      }
    }
    return false;
  }

  // A memo is as durable as its least durable read, and High if it reads nothing. A missing bias
  // counts as Low, because creating it must reach the nodes that found it missing even when no
  // High input was written.
  Durability durability_of(const std::vector<Read>& reads) const {
    Durability lowest = Durability::High;
    for (Read read : reads) {
      Durability durability = Durability::High;
      switch (read.kind) {
        case Read::Kind::Cell: durability = inputs_.durability[read.index]; break;
        case Read::Kind::Node: durability = nodes_[read.index].durability; break;
        case Read::Kind::MissingBias: durability = Durability::Low; break;
        case Read::Kind::Bias: durability = bias_durability; break;
      }
      lowest = std::min(lowest, durability);
    }
    return lowest;
  }

  const Graph& graph_;
  Inputs& inputs_;
  std::vector<ModelNode> nodes_;
};

Durability random_durability(std::mt19937_64& random) { return random() % 2 == 0 ? Durability::Low : Durability::High; }

// Each step predicts with the model, fetches and compares, then draws the next writes and applies
// them to `inputs`, `model` and `db` alike; if one were left out, the prediction would no longer
// describe the engine. The fixed seed makes the round, step and node of a failure come up again in
// the same build.
TEST(QueryRandomGraph, RunsExactlyWhatChangedAndValuesMatchScratch) {
  std::mt19937_64 random(58);
  uint64_t same_runs = 0, low_only_steps = 0;
  for (int round = 0; round < 150; ++round) {
    uint32_t cells = 2 + random() % 12;
    Graph graph = random_graph(random, cells, 1 + random() % 30, 1 + random() % 3);
    Inputs inputs;
    for (uint32_t index = 0; index < cells; ++index) {
      inputs.cells.push_back(static_cast<int64_t>(random() % 6));
      inputs.durability.push_back(random_durability(random));
    }
    GraphDb db(graph, inputs);
    NodeEvents events(db);
    db.handle().set_observer(&events);
    Model model(graph, inputs);
    // Nothing is marked for the first step, yet every node is expected to run, since none is
    // computed.
    Model::Written written{std::vector<bool>(cells, false)};
    for (int step = 0; step < 8; ++step) {
      std::vector<Model::Expected> expected = model.step(written);
      std::vector<uint64_t> values = evaluate_all(graph, inputs);
      events.start(graph.nodes.size());
      for (uint32_t node = 0; node < graph.nodes.size(); ++node) {
        ASSERT_EQ(db.fetch(node), values[node]) << "round " << round << " step " << step << " node " << node;
        const Seen& seen = events.seen(node);
        ASSERT_EQ(seen.runs, expected[node].runs ? 1u : 0u)
            << "round " << round << " step " << step << " node " << node;
        if (expected[node].runs) {
          ASSERT_EQ(seen.same, expected[node].same) << "round " << round << " node " << node;
        }
      }
      // A second fetch in the revision runs and checks nothing.
      events.start(graph.nodes.size());
      for (uint32_t node = 0; node < graph.nodes.size(); ++node) (void)db.fetch(node);
      for (uint32_t node = 0; node < graph.nodes.size(); ++node) {
        ASSERT_EQ(events.seen(node).runs, 0u);
        ASSERT_FALSE(events.seen(node).verified_by_reads);
      }
      for (const auto& one : expected) same_runs += one.runs && one.same;

      // The next writes; after low writes alone no high memo is run or has
      // its reads checked.
      written = {std::vector<bool>(cells, false)};
      bool stamps_high = false;
      // One to three writes, about one in six to the bias. The same cell may be drawn twice; its
      // last value and durability stand.
      for (uint32_t count = 1 + random() % 3; count > 0; --count) {
        if (random() % 6 == 0) {
          if (!inputs.bias) {
            written.bias_created = true;
          } else {
            written.bias = true;
            // Judged by the durability the bias had before this write, so it must come before the
            // new one is drawn. A High bias rewritten as Low still has High readers that need
            // checking.
            stamps_high = stamps_high || model.bias_durability == Durability::High;
          }
          inputs.bias = static_cast<int64_t>(random() % 6);
          model.bias_durability = random_durability(random);
          db.write_bias(*inputs.bias, model.bias_durability);
          continue;
        }
        uint32_t cell = random() % cells;
        // The old durability decides here as well: a Low cell that turns High is still a low
        // write, because its readers so far are Low.
        stamps_high = stamps_high || inputs.durability[cell] == Durability::High;
        written.cells[cell] = true;
        inputs.cells[cell] = static_cast<int64_t>(random() % 6);
        if (random() % 4 == 0) inputs.durability[cell] = random_durability(random);
        db.write_cell(cell, inputs.cells[cell], inputs.durability[cell]);
      }
      if (stamps_high) continue;
      ++low_only_steps;
      events.start(graph.nodes.size());
      for (uint32_t node = 0; node < graph.nodes.size(); ++node) {
        // Low nodes are left alone, as fetching one could use up the run that the next step
        // expects to see. High nodes must not run here, so fetching them leaves that prediction
        // intact.
        if (model.durability(node) != Durability::High) continue;
        (void)db.fetch(node);
        ASSERT_EQ(events.seen(node).runs, 0u) << "round " << round << " node " << node;
        ASSERT_FALSE(events.seen(node).verified_by_reads) << "round " << round << " node " << node;
      }
    }
  }
  // The cases the checks are about did occur.
  EXPECT_GT(same_runs, 50u);
  // Without these two counts the checks on equal runs and on low writes could pass by never being
  // reached.
  EXPECT_GT(low_only_steps, 50u);
}

}  // namespace
}  // namespace quelm::query_graph
