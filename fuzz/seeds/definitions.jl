"""
    area(s)

Docstring with `code`.
"""
function area(s::Square{T}) where {T<:Real}
    return s.side^2
end
area(c::Circle) = π * c.r^2
macro twice(ex)
    esc(:($ex; $ex))
end
struct Point{T} <: AbstractPoint
    x::T
    y::T
    Point(x) = new{typeof(x)}(x, x)
end
mutable struct Box; const v::Int; end
abstract type Shape end
primitive type Bits8 8 end
module Inner
using Base: show, +
import ..Outer.f as g
export Point, (+)
public area
end
