# fixture: library Dep
# fixture: package P
using Dep

scale(x) = 2x

apply(y::scale) = y
         #^^^^ invalid-type-declaration: `scale` is a function, not a type: `::scale` is not a valid type declaration
apply(y::Vector{scale}) = y
apply(y::Base.sin) = y
apply(y::sin) = y
apply(y::visible) = y

Point(x::Int) = x
struct Point end
apply(y::Point) = y

alias(x) = x
const Alias = alias
apply(y::Alias) = y

function body(z)
    w::scale = z
       #^^^^ invalid-type-declaration: `scale` is a function, not a type: `::scale` is not a valid type declaration
    w
end
@show (1::scale)

# A method the package adds to Base's `Expr` leaves `Expr` a type.
Base.Expr(node::Point) = node
apply(y::Expr) = y
evaluate(x) = x
apply(y::evaluate) = y
         #^^^^^^^ invalid-type-declaration: `evaluate` is a function, not a type: `::evaluate` is not a valid type declaration

# A parametric alias names a type, also with constructor methods of its own.
const Pairs{N} = NTuple{N,Int}
Pairs(x...) = x
apply(p::Pairs) = p
const Both = Union{T, Vector{T}} where {T}
apply(b::Both) = b
