#pragma once
// Revisions, durability classes and the cancellation signal of the query
// engine.

#include <cstddef>
#include <cstdint>

namespace quelm::query {

// Every input write starts a new revision; the first revision is 1.
using Revision = uint32_t;

// How rarely an input field changes. A memo that read only High fields stays
// valid without being checked again after writes of Low fields alone.
enum class Durability : uint8_t { Low = 0, High = 1 };
inline constexpr size_t DURABILITY_COUNT = 2;

// Thrown out of a fetch on a snapshot (and out of `check_cancelled`) while a
// write waits for exclusive access. It is deliberately no std::exception, so
// that a handler for ordinary failures does not swallow it: a reader that
// catches it stops using its snapshot and drops it.
struct Cancelled final {};

}  // namespace quelm::query
