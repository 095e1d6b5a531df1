# fixture: select unused-argument
function scale(x, factor)
#                 ^^^^^^ unused-argument: function argument `factor` is never used
    2 * x
end

# Stubs: a body that is one placeholder.
f1(x) = 0
f2(x) = "text"
f3(x) = nothing
f4(x) = error("stub")
function f5(x) throw(ArgumentError("no")) end
g1 = x -> 0
f6(x) = `ls`

# No stubs.
h1(x) = Base.error("stub")
#  ^ unused-argument: function argument `x` is never used
function h2(x) nothing; nothing end
#           ^ unused-argument: function argument `x` is never used
function h3(x) end
#           ^ unused-argument: function argument `x` is never used

# Throwaway names.
function u1(_, __) 1 end
function u2(_x) 1 + 1 end
#           ^^ unused-argument: function argument `_x` is never used

# Defaults are part of the signature: the method owns the parameter.
function d1(x::Int = 1)
#           ^ unused-argument: function argument `x` is never used
    println("no")
end
d2(y = 1; k::Bool = true) = 3y
#         ^ unused-argument: function argument `k` is never used
d3(y::Int = 1) = 0

# Keywords, anonymous functions and do-blocks.
kw(; verbose) = 1 + 1
#    ^^^^^^^ unused-argument: function argument `verbose` is never used
a1 = (p, q) -> p + 1
#        ^ unused-argument: function argument `q` is never used
map([1]) do item
#           ^^^^ unused-argument: function argument `item` is never used
    println(1)
end

# A signature among the arguments of a macro the rules do not know is the
# macro's pattern; one that a macro of Base runs is a method.
function match_call(ex)
    @capture(ex, f_(x_) = y_)
    f
end
@inline twice(x, y) = 2x
#                ^ unused-argument: function argument `y` is never used
