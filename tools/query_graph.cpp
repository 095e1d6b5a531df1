/*
 * Computes the values of a random graph in two ways: through the query engine, with GraphDb over
 * cell and bias inputs, and by a plain recursion over the same inputs. node_body and evaluate must
 * mix the same reads in the same order, or their results no longer agree. Nodes made by
 * random_graph refer only to nodes with lower numbers, which is what ends the recursion in both.
 */
#include "query_graph.hpp"

#include <chrono>
#include <memory>
#include <thread>

namespace quelm::query_graph {
namespace {

const query::InputKind<CellTag> CELL{"Cell"};
const query::Field<CellTag, int64_t> CELL_VALUE{CELL, "value"};
const query::InputKind<BiasTag> BIAS{"Bias"};
const query::Field<BiasTag, int64_t> BIAS_VALUE{BIAS, "value"};
const query::Interner<uint32_t> NODE_NAMES{"node names"};

struct PollKey {
  uint32_t node, rounds, pause_us;
  friend bool operator==(const PollKey&, const PollKey&) = default;
};
struct PollKeyHash {
  size_t operator()(const PollKey& key) const {
    // The node is widened to size_t first, so the product is not cut to 32 bits where size_t is
    // wider.
    return (size_t{key.node} * 1'000'003 + key.rounds) * 31 + key.pause_us;
  }
};
const query::Interner<PollKey, PollKeyHash> POLL_KEYS{"poll keys"};

// Depends on the order of the values: from 1, mixing 2 then 3 gives 1026, and 3 then 2 gives 1056.
// Overflow wraps the same way in both evaluations.
uint64_t mix(uint64_t accumulator, uint64_t value) { return accumulator * 31 + value; }

// The modulus must not be zero. random_graph draws it from 2 to 7, so different inputs often
// reduce to the same value.
uint64_t reduce(const Node& node, uint64_t accumulator) { return accumulator % node.modulus; }

// Declared ahead because the queries need the body, and the body reaches the queries again through
// GraphDb::fetch. The two queries share it and differ in name and in the equality function.
std::shared_ptr<const uint64_t> node_body(const GraphDb& db, query::Interned<uint32_t> key);
const query::Query<GraphDb, query::Interned<uint32_t>, uint64_t> NODE_EQUAL{"node", node_body,
                                                                            query::equal_values<uint64_t>};
const query::Query<GraphDb, query::Interned<uint32_t>, uint64_t> NODE_PLAIN{"node_plain", node_body};

std::shared_ptr<const uint64_t> node_body(const GraphDb& db, query::Interned<uint32_t> key) {
  const query::Handle& handle = db.query_handle();
  uint32_t index = handle.lookup(NODE_NAMES, key);
  const Node& node = db.graph().nodes[index];
  // The selector cell is read first and decides which list is read at all, so a node's
  // dependencies change with the data. Comparing the remainder with 0 also counts negative odd
  // values as odd.
  int64_t selector = *handle.get(CELL_VALUE, Cell{node.selector});
  // For node 0 with one chosen cell holding 5, no bias read and modulus 4, this starts at 1,
  // becomes 1 * 31 + 5 = 36 and reduces to 0.
  uint64_t accumulator = index + 1;
  for (Ref ref : (selector % 2 != 0 ? node.odd : node.even)) {
    uint64_t value = ref.node ? db.fetch(ref.index) : static_cast<uint64_t>(*handle.get(CELL_VALUE, Cell{ref.index}));
    accumulator = mix(accumulator, value);
  }
  if (node.reads_bias) {
    std::optional<query::InputId<BiasTag>> bias = handle.singleton(BIAS);
    // A missing bias is mixed in as all ones, which keeps it apart from a bias of 0; evaluate uses
    // the same value.
    accumulator = mix(accumulator, bias ? static_cast<uint64_t>(*handle.get(BIAS_VALUE, *bias)) : ~uint64_t{0});
  }
  return std::make_shared<const uint64_t>(reduce(node, accumulator));
}

// Fetches the node once per round and returns the last value, with a cancellation check before
// each fetch so that a long poll can unwind between pauses. Zero rounds give 0 without a fetch.
const query::Query<GraphDb, query::Interned<PollKey>, uint64_t> POLL{
    "poll", [](const GraphDb& db, query::Interned<PollKey> key) {
      PollKey poll = db.query_handle().lookup(POLL_KEYS, key);
      uint64_t value = 0;
      for (uint32_t round = 0; round < poll.rounds; ++round) {
        db.query_handle().check_cancelled();
        value = db.fetch(poll.node);
        if (poll.pause_us != 0) std::this_thread::sleep_for(std::chrono::microseconds(poll.pause_us));
      }
      return std::make_shared<const uint64_t>(value);
    }};

// Returns up to fan_out references, to cells or to nodes numbered under below. For node 0 below is
// 0, so the test comes first and leaves only cells, which also avoids a remainder by zero. There
// must be at least one cell.
std::vector<Ref> random_refs(std::mt19937_64& random, uint32_t cells, uint32_t below, uint32_t fan_out) {
  std::vector<Ref> refs(random() % (fan_out + 1));
  for (Ref& ref : refs) {
    ref.node = below > 0 && random() % 2 == 0;
    ref.index = static_cast<uint32_t>(random() % (ref.node ? below : cells));
  }
  return refs;
}

}  // namespace

Graph random_graph(std::mt19937_64& random, uint32_t cells, uint32_t nodes, uint32_t fan_out) {
  Graph graph;
  graph.cells = cells;
  graph.nodes.resize(nodes);
  for (uint32_t index = 0; index < nodes; ++index) {
    Node& node = graph.nodes[index];
    node.selector = static_cast<uint32_t>(random() % cells);
    node.odd = random_refs(random, cells, index, fan_out);
    node.even = random_refs(random, cells, index, fan_out);
    node.reads_bias = random() % 5 == 0;
    node.has_equality = random() % 2 == 0;
    node.modulus = 2 + random() % 6;
  }
  return graph;
}

// The memo holds for one set of inputs, so a change to them needs a new one.
uint64_t evaluate(const Graph& graph, const Inputs& inputs, uint32_t index,
                  std::unordered_map<uint32_t, uint64_t>& memo) {
  if (auto found = memo.find(index); found != memo.end()) return found->second;
  const Node& node = graph.nodes[index];
  uint64_t accumulator = index + 1;
  for (Ref ref : (inputs.cells[node.selector] % 2 != 0 ? node.odd : node.even)) {
    uint64_t value =
        ref.node ? evaluate(graph, inputs, ref.index, memo) : static_cast<uint64_t>(inputs.cells[ref.index]);
    accumulator = mix(accumulator, value);
  }
  if (node.reads_bias) accumulator = mix(accumulator, inputs.bias ? static_cast<uint64_t>(*inputs.bias) : ~uint64_t{0});
  uint64_t value = reduce(node, accumulator);
  memo.emplace(index, value);
  return value;
}

std::vector<uint64_t> evaluate_all(const Graph& graph, const Inputs& inputs) {
  std::unordered_map<uint32_t, uint64_t> memo;
  std::vector<uint64_t> values(graph.nodes.size());
  // In a graph from random_graph the nodes a node refers to come earlier, so they are already in
  // the memo and the recursion stays shallow.
  for (uint32_t index = 0; index < graph.nodes.size(); ++index) values[index] = evaluate(graph, inputs, index, memo);
  return values;
}

// Lists the reads in the order node_body makes them, with repeats kept. A bias that is not there
// counts as a read too, under its own kind.
std::vector<Read> reads_of(const Graph& graph, const Inputs& inputs, uint32_t index) {
  const Node& node = graph.nodes[index];
  std::vector<Read> reads{{Read::Kind::Cell, node.selector}};
  for (Ref ref : (inputs.cells[node.selector] % 2 != 0 ? node.odd : node.even))
    reads.push_back({ref.node ? Read::Kind::Node : Read::Kind::Cell, ref.index});
  if (node.reads_bias) reads.push_back({inputs.bias ? Read::Kind::Bias : Read::Kind::MissingBias, 0});
  return reads;
}

// Keeps a pointer to the graph, which must outlive this object. Cells are created in index order
// because the other functions name them by number, as Cell{index}.
GraphDb::GraphDb(const Graph& graph, const Inputs& inputs) : graph_(&graph) {
  for (uint32_t index = 0; index < graph.cells; ++index) {
    Cell cell = handle_.create_input(CELL);
    handle_.set(CELL_VALUE, cell, std::make_shared<const int64_t>(inputs.cells[index]), inputs.durability[index]);
  }
  if (inputs.bias) write_bias(*inputs.bias, Durability::Low);
}

uint64_t GraphDb::fetch(uint32_t node) const {
  query::Interned<uint32_t> key = handle_.intern(NODE_NAMES, node);
  // The flag belongs to the graph, so a node goes to the same query as long as its graph is
  // unchanged.
  const auto& query = graph_->nodes[node].has_equality ? NODE_EQUAL : NODE_PLAIN;
  return *query.fetch(*this, key);
}

uint64_t GraphDb::poll(uint32_t node, uint32_t rounds, uint32_t pause_us) const {
  return *POLL.fetch(*this, handle_.intern(POLL_KEYS, PollKey{node, rounds, pause_us}));
}

void GraphDb::write_cell(uint32_t cell, int64_t value, Durability durability) {
  handle_.set(CELL_VALUE, Cell{cell}, std::make_shared<const int64_t>(value), durability);
}

void GraphDb::write_bias(int64_t value, Durability durability) {
  std::optional<query::InputId<BiasTag>> bias = handle_.singleton(BIAS);
  // The first write creates the singleton and later ones reuse it; until then node_body finds
  // none.
  if (!bias) bias = handle_.create_singleton(BIAS);
  handle_.set(BIAS_VALUE, *bias, std::make_shared<const int64_t>(value), durability);
}

// A query's key is an interned id, which need not equal the node's number, so it is looked up.
uint32_t GraphDb::node_of_key(uint32_t key) const { return handle_.lookup(NODE_NAMES, query::Interned<uint32_t>{key}); }

bool GraphDb::is_node_query(uint32_t query) { return query == NODE_EQUAL.id() || query == NODE_PLAIN.id(); }

}  // namespace quelm::query_graph
