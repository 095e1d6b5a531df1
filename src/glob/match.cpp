/*
 * Matches texts against compiled programs: simple shapes by string comparison, the rest by running
 * the automaton one unit at a time. A run keeps its live states in scratch lists owned by the
 * thread. Each step moves the states that take the unit and then adds what they reach without
 * consuming anything. Once no state is live, no longer text can match either.
 */
#include "glob/match.hpp"

#include <algorithm>
#include <optional>

namespace quelm::glob {
namespace {

// The states of the automaton that are live at one position of the text.
// `seen` stamps keep each state in a list at most once per step.
struct Scratch {
  std::vector<uint32_t> current;
  std::vector<uint32_t> next;
  std::vector<uint32_t> pending;  // the epsilon closure's work list
  std::vector<uint32_t> seen;
  uint32_t stamp = 0;

  void prepare(size_t states) {
    // Grows but never shrinks. Stamps left by other programs do no harm, because each step
    // compares against a fresh stamp.
    if (seen.size() < states) seen.resize(states, 0);
    current.clear();
    next.clear();
  }

  void next_step() {
    // When the counter wraps to 0, old stamps could equal new ones, so they are wiped. Counting
    // restarts at 1 because 0 marks a state not yet seen.
    if (++stamp == 0) {
      std::fill(seen.begin(), seen.end(), 0);
      stamp = 1;
    }
  }
};

// The lists keep their capacity between runs. A new run on the same thread overwrites the states
// of the previous one, so they must be read before it.
Scratch& thread_scratch() {
  thread_local Scratch scratch;
  return scratch;
}

// Adds `pc` and every state reachable from it without consuming a unit.
// Iterative: a pattern with thousands of alternatives chains thousands of
// Splits.
void add_state(const Program& program, Scratch& scratch, std::vector<uint32_t>& list, uint32_t pc) {
  scratch.pending.push_back(pc);
  while (!scratch.pending.empty()) {
    uint32_t at = scratch.pending.back();
    scratch.pending.pop_back();
    // Besides dropping duplicates, this ends the walk when Splits and Jumps form a loop.
    if (scratch.seen[at] == scratch.stamp) continue;
    scratch.seen[at] = scratch.stamp;
    const Instruction& instruction = program.code[at];
    switch (instruction.op) {
      case Op::Split:
        scratch.pending.push_back(instruction.alternative);
        scratch.pending.push_back(instruction.value);
        break;
      case Op::Jump: scratch.pending.push_back(instruction.value); break;
      case Op::StarButSlash:
      case Op::StarAny:
        list.push_back(at);
        // A star may consume nothing, so the instruction after it is live at once: "a*b" matches
        // "ab".
        scratch.pending.push_back(at + 1);
        break;
      default: list.push_back(at); break;
    }
  }
}

bool in_class(const Program& program, const CharClass& char_class, Unit unit) {
  bool found = false;
  for (uint32_t i = 0; i < char_class.range_count && !found; ++i) {
    const ClassRange& range = program.ranges[char_class.first_range + i];
    found = range.low <= unit && unit <= range.high;
  }
  // A negated class flips the result: for "[!a-c]" and 'x', found is false, false != true holds,
  // and the unit is taken.
  return found != char_class.negated;
}

// The state a live state moves to on `unit`, if it takes the unit at all.
std::optional<uint32_t> step_target(const Program& program, uint32_t pc, Unit unit) {
  const Instruction& instruction = program.code[pc];
  switch (instruction.op) {
    case Op::Literal:
      if (unit == instruction.value) return pc + 1;
      return std::nullopt;
    case Op::AnyButSlash:
      if (unit != SLASH) return pc + 1;
      return std::nullopt;
    case Op::Class:
      // The slash is ruled out before the class is asked, since a negated class such as "[!a]"
      // would otherwise take it.
      if (unit != SLASH && in_class(program, program.classes[instruction.value], unit)) return pc + 1;
      return std::nullopt;
    case Op::StarButSlash:
      // The star stays live at its own index, and add_state then makes its successor live again
      // after each unit taken.
      if (unit != SLASH) return pc;
      return std::nullopt;
    case Op::StarAny: return pc;
    // Match takes no unit, so a match reached before the end of the text is dropped by the next
    // step; this is what makes a program match only whole texts.
    default: return std::nullopt;
  }
}

void step(const Program& program, Scratch& scratch, Unit unit) {
  scratch.next_step();
  scratch.next.clear();
  for (uint32_t pc : scratch.current)
    if (auto target = step_target(program, pc, unit)) add_state(program, scratch, scratch.next, *target);
  scratch.current.swap(scratch.next);
}

// The live states after `text` (in `scratch.current`).
void run_automaton(const Program& program, Scratch& scratch, std::string_view text) {
  scratch.prepare(program.code.size());
  scratch.next_step();
  // State 0 is the start, so the program must hold at least one instruction.
  add_state(program, scratch, scratch.current, 0);
  for (size_t offset = 0; offset < text.size() && !scratch.current.empty();) {
    UnitRead read = read_unit(text, offset);
    offset += read.length;
    step(program, scratch, read.unit);
  }
}

bool has_slash(std::string_view text) { return text.find('/') != std::string_view::npos; }

}  // namespace

bool program_matches(const Program& program, std::string_view text) {
  const std::string& literal = program.literal;
  switch (program.shape) {
    case Shape::Everything: return true;
    case Shape::Literal: return text == literal;
    // For "*.jl" the literal is ".jl": "a.jl" leaves "a" and matches, "x/a.jl" leaves "x/a" and
    // does not. The ends_with test comes first so that the subtraction cannot wrap.
    case Shape::Suffix: return text.ends_with(literal) && !has_slash(text.substr(0, text.size() - literal.size()));
    case Shape::Prefix: return text.starts_with(literal) && !has_slash(text.substr(literal.size()));
    case Shape::General: break;
  }
  Scratch& scratch = thread_scratch();
  run_automaton(program, scratch, text);
  for (uint32_t pc : scratch.current)
    if (program.code[pc].op == Op::Match) return true;
  return false;
}

bool program_may_match_below(const Program& program, std::string_view folder) {
  Scratch& scratch = thread_scratch();
  // The shape is not consulted here, so programs with a simple shape need their instructions as
  // well.
  run_automaton(program, scratch, folder);
  if (!scratch.current.empty()) step(program, scratch, SLASH);
  return !scratch.current.empty();
}

}  // namespace quelm::glob
