function f(x) where {T}
#                    ^ unused-type-parameter: type parameter `T` is never used
    x + 1
end

g(x::T) where {T} = x
h(x) where T = x
#          ^ unused-type-parameter: type parameter `T` is never used
k(x::S) where {S<:Number, R} = x
#                         ^ unused-type-parameter: type parameter `R` is never used
m(x::A) where B where A = x
#             ^ unused-type-parameter: type parameter `B` is never used

struct Unit{T} end
abstract type Shape{N} end
function u(x) where {_} 1 end

# A macro the rules do not know reads its arguments as it likes: `Ts__` is a
# pattern. A macro of Base runs them as code.
function match_where(ex)
    @capture(ex, name_(args__) where {Ts__} = body_)
    name
end
@inline n(x) where {T} = x
#                   ^ unused-type-parameter: type parameter `T` is never used
