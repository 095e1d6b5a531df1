/*
 * Checks that the packed optional id converts to and from std::optional without loss and keeps its
 * empty state apart from id 0.
 */
#include <optional>

#include <gtest/gtest.h>

#include "semantic/model.hpp"

namespace quelm::semantic {
namespace {

// It reads and writes as a std::optional<BindingId>, 0 included, in four bytes.
TEST(OptionalBindingId, RoundTripsThroughStdOptional) {
  static_assert(sizeof(OptionalBindingId) == 4);
  // Four bytes hold 2^32 values and the empty state needs one of them, so the ids tried stop at
  // UINT32_MAX - 1.
  for (std::optional<BindingId> id : {std::optional<BindingId>(), std::optional<BindingId>(0),
                                      std::optional<BindingId>(7), std::optional<BindingId>(UINT32_MAX - 1)}) {
    OptionalBindingId packed = id;
    EXPECT_EQ(std::optional<BindingId>(packed), id);
    EXPECT_EQ(packed.has_value(), id.has_value());
    // 42 is none of the ids tried, so getting it back can only mean empty.
    EXPECT_EQ(packed.value_or(42), id.value_or(42));
    if (id) {
      EXPECT_EQ(*packed, *id);
    }
  }
  OptionalBindingId none = std::nullopt;
  EXPECT_FALSE(none);
  EXPECT_EQ(none, OptionalBindingId());
  EXPECT_NE(none, OptionalBindingId(0));
  EXPECT_THROW((void)none.value(), std::bad_optional_access);
}

}  // namespace
}  // namespace quelm::semantic
