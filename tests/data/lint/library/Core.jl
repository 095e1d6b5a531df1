# A small harvested Core.
export Any, Int, Float64, String, Symbol, Nothing, Union, Val, Vector, Type, nothing

abstract type Any end
primitive type Int 64 end
primitive type Float64 64 end
struct String end
struct Symbol end
struct Nothing end
struct Val{T} end
struct Vector{T} end
struct Type{T} end
const nothing = Nothing()
