#pragma once
// A document in the tagged JSON form of the public TOML conformance suite:
// tables as objects, arrays as arrays, and every scalar as
// {"type": T, "value": V} with V a string. Date-times are written with an
// upper-case T and Z; floats in their shortest exact form, inf, -inf, nan.

#include <string>

#include "toml/document.hpp"

namespace quelm::toml {

std::string to_tagged_json(const Document& document);

}  // namespace quelm::toml
