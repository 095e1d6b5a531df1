function scale(xs; y::Int = 1.0)
#                  ^^^^^^^^^^^^ kwarg-default-mismatch: keyword argument `y` is declared `::Int`, but its default `1.0` has type `Float64`
# help: a keyword's `::T` is a dispatch constraint, not a `convert`, so the default raises a `MethodError`
    xs .* y
end

counter(; start::Int8 = 0) = start
#         ^^^^^^^^^^^^^^^ kwarg-default-mismatch: keyword argument `start` is declared `::Int8`, but its default `0` has type `Int`
# help: a keyword's `::T` is a dispatch constraint, not a `convert`, so the default raises a `MethodError`

# Each mismatching keyword is reported on its own; the rest match exactly or
# cannot be judged.
function options(; a::Int32 = 1, b::Float64 = 1, c::Real = 1, d::Vector{Int} = [1], e::UInt8 = 0x01,
#                                ^^^^^^^^^^^^^^ kwarg-default-mismatch: keyword argument `b` is declared `::Float64`, but its default `1` has type `Int`
# help: a keyword's `::T` is a dispatch constraint, not a `convert`, so the default raises a `MethodError`
                 f::Int = n, s::String = "a$(b)", t::Symbol = "a", u::Float32 = 1.5f0, v::Bool = true,
#                                                 ^^^^^^^^^^^^^^^ kwarg-default-mismatch: keyword argument `t` is declared `::Symbol`, but its default `"a"` has type `String`
# help: a keyword's `::T` is a dispatch constraint, not a `convert`, so the default raises a `MethodError`
                 w::Char = 'x', z::Int64 = -9223372036854775808)
end

# Calls are not definitions; positional defaults are not examined.
options(; b::Float64 = 1)
position(x::Int = 1.0) = x

# A type of the file's own named `Int` makes the annotation its own.
module OwnInt
struct Int end
g(; x::Int = 1.0) = x
end
