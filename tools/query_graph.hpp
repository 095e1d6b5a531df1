#pragma once
// Random query graphs over the engine, with their evaluation from scratch,
// for query_fuzz, the engine's randomised tests and bench_query.
//
// Cells are inputs holding a number, each with a durability class; an
// optional singleton holds a bias. Node i is a query keyed by its interned
// index: it reads its selector cell first, then, by the selector's parity,
// one of two lists of cells and lower nodes, and perhaps the bias (-1 while
// the singleton is missing), and keeps its value below a small modulus so
// that equal re-runs are common. Half the nodes have an equality.

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "query/engine.hpp"

namespace quelm::query_graph {

using query::Durability;

struct Ref {
  bool node;  // a lower node, else a cell
  uint32_t index;
};

struct Node {
  uint32_t selector = 0;
  std::vector<Ref> odd, even;
  bool reads_bias = false;
  bool has_equality = false;
  uint64_t modulus = 1;
};

struct Graph {
  uint32_t cells = 0;
  std::vector<Node> nodes;
};

// `cells` cells and `nodes` nodes with up to `fan_out` reads in each list.
Graph random_graph(std::mt19937_64& random, uint32_t cells, uint32_t nodes, uint32_t fan_out);

// The inputs as plain values.
struct Inputs {
  std::vector<int64_t> cells;
  std::vector<Durability> durability;
  std::optional<int64_t> bias;
};

// One node from scratch: plain recursion with a hash-map memo.
uint64_t evaluate(const Graph& graph, const Inputs& inputs, uint32_t node,
                  std::unordered_map<uint32_t, uint64_t>& memo);
// Every node from scratch.
std::vector<uint64_t> evaluate_all(const Graph& graph, const Inputs& inputs);

// What a node reads, in order, given the inputs and the nodes' values.
struct Read {
  enum class Kind : uint8_t { Cell, Node, MissingBias, Bias } kind;
  uint32_t index = 0;
};
std::vector<Read> reads_of(const Graph& graph, const Inputs& inputs, uint32_t node);

struct CellTag;
struct BiasTag;
using Cell = query::InputId<CellTag>;

// The graph in an engine: the owner (or a snapshot) and the graph it runs.
class GraphDb {
 public:
  // A new engine with the cells of `inputs` (and the bias when it has one).
  GraphDb(const Graph& graph, const Inputs& inputs);
  GraphDb clone(std::string_view label) const { return GraphDb(graph_, handle_.clone(label)); }

  const query::Handle& query_handle() const { return handle_; }
  query::Handle& handle() { return handle_; }
  const Graph& graph() const { return *graph_; }

  uint64_t fetch(uint32_t node) const;
  // Node `node` read `rounds` times, polling for cancellation between reads
  // and sleeping `pause_us` microseconds after each.
  uint64_t poll(uint32_t node, uint32_t rounds, uint32_t pause_us) const;
  void write_cell(uint32_t cell, int64_t value, Durability durability);
  // Creates the singleton on the first call.
  void write_bias(int64_t value, Durability durability);
  // The node index behind an observer event's key.
  uint32_t node_of_key(uint32_t key) const;
  // Whether the event's query is one of the node queries.
  static bool is_node_query(uint32_t query);

 private:
  GraphDb(const Graph* graph, query::Handle handle) : graph_(graph), handle_(std::move(handle)) {}

  const Graph* graph_;
  query::Handle handle_;
};

}  // namespace quelm::query_graph
