# Methods added to a function of Base, and a function the package owns whole.
import Base: size
struct Box end
size(b::Box) = (1,)
owned_elsewhere(x) = x
