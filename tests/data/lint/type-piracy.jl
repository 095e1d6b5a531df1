# fixture: library Base Core
Base.show(io::IO, x::Int) = print(io, x)
     #^^^ type-piracy: `Base.show` commits type piracy: it extends a function this module does not own, and no argument type is owned here either

struct MyType end
Base.show(io::IO, x::MyType) = print(io, x)
Base.show(io::IO, x::Vector{MyType}) = print(io, x)
Base.show(io::IO, x::T) where {T <: MyType} = print(io, x)

Base.length(x::T) where {T} = 1
     #^^^^^ type-piracy: `Base.length` commits type piracy: it extends a function this module does not own, and no argument type is owned here either
Base.length(x::Val{1}) = 1
     #^^^^^ type-piracy: `Base.length` commits type piracy: it extends a function this module does not own, and no argument type is owned here either
Base.length(x::Union{Int, MyType}) = 1
Base.length(x::Union{Int, Float64}) = 1
     #^^^^^ type-piracy: `Base.length` commits type piracy: it extends a function this module does not own, and no argument type is owned here either
Base.length(x::$(typeof(1))) = 1
Base.length(x::typeof(1)) = 1
function Base.push!(xs::Vector{Int}, item)
              #^^^^ type-piracy: `Base.push!` commits type piracy: it extends a function this module does not own, and no argument type is owned here either
    xs
end
Base.map(f, xs) = xs
     #^^ type-piracy: `Base.map` commits type piracy: it extends a function this module does not own, and no argument type is owned here either

own(x::Int) = 1
own(x::Float64) = 2
Unknown.f(x::Int) = 1
quote
    Base.length(x::Int) = 1
end
@inline Base.length(x::Float64) = 1

# An owned type inside `Type{...}` is owned, also as a bound.
struct Shape{T} end
Base.show(io::IO, ::Type{<:Shape{T}}) where {T} = print(io, "Shape")
Base.eltype(::Type{Shape{T}}) where {T} = T
Base.eltype(::Type{<:Vector{T}}) where {T} = T
     #^^^^^ type-piracy: `Base.eltype` commits type piracy: it extends a function this module does not own, and no argument type is owned here either
