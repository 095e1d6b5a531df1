/*
 * Holds the value names and help lines of the command-line enumerations, one table for each. The
 * overloads at the end choose a table by enum type alone, and value_name then indexes it with the
 * enumerator's number.
 */
#include "cli/value_enums.hpp"

namespace quelm::cli {
namespace {

using args::PossibleValue;

constexpr PossibleValue COLOR_MODES[] = {
    {"auto", "Colorize when writing to a terminal and `NO_COLOR` is unset"},
    {"always", "Always colorize"},
    {"never", "Never colorize"},
};

// The order must match the enumerators: OutputFormat::Concise is 1, so value_name reads entry 1,
// "concise". A reordered table would print wrong names.
constexpr PossibleValue OUTPUT_FORMATS[] = {{"pretty", ""}, {"concise", ""}, {"json", ""}};

constexpr PossibleValue PARSE_OUTPUTS[] = {
    {"cst", "The lossless concrete syntax tree, held in quelm's own green/red tree library"},
    {"sexpr", "The JuliaSyntax-native s-expression projection"},
};

constexpr PossibleValue DEBUG_CHECKS[] = {
    {"idempotency", "Only the formatter fixed-point check: `fmt(fmt(x)) == fmt(x)`"},
    {"losslessness", "Only the parser round-trip check: `reconstruct(x) == x`"},
    {"all", "Both checks (default)"},
};

}  // namespace

// The argument's value is ignored, which is why value_name can pass `E{}`.
std::span<const PossibleValue> possible_values(ColorMode) { return COLOR_MODES; }
std::span<const PossibleValue> possible_values(OutputFormat) { return OUTPUT_FORMATS; }
std::span<const PossibleValue> possible_values(ParseOutput) { return PARSE_OUTPUTS; }
std::span<const PossibleValue> possible_values(DebugCheck) { return DEBUG_CHECKS; }

}  // namespace quelm::cli
