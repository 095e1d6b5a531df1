// Constructs whose projection lands with its own change: until then they are
// written as "(unsupported KIND)", which consumers read as "not faithful".

#include "parser/sexpr/projector.hpp"

namespace quelm::sexpr {


}  // namespace quelm::sexpr
