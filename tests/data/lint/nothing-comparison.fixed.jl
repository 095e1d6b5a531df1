using Test

if x === nothing
#  ^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`
    1
end
ok = nothing !== x
#    ^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `!==` or `isnothing`
same = nothing === nothing
#      ^^^^^^^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`

# Identity tests, broadcasts, chains and a parenthesised `nothing` are not reported.
a = x === nothing
b = x .== nothing
c = a == b == nothing
d = (nothing) == x
e = x == Nothing

# The asserted expression of Test's `@test` becomes an `isnothing` test.
@test isnothing(x)
#     ^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`
@test !isnothing(f(y))
#     ^^^^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `!==` or `isnothing`
@test(isnothing(x))
#     ^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`
@test isnothing(get(d, k, nothing)) atol = 1
#     ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`
Test.@test isnothing(x)
#          ^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`

# Not the asserted expression itself: the operator fix.
@test (x === nothing)
#      ^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`
@test f(x === nothing)
#       ^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`
@test x === nothing && y
#     ^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`
@assert x === nothing
#       ^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`

# A comment the rewrite would drop keeps the operator fix.
@test x #= first =# === nothing
#     ^^^^^^^^^^^^^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`

# Where a local `isnothing` is visible, it may not be Base's predicate.
function check(isnothing)
    @test x === nothing
#         ^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`
end

# Inside a method of `isnothing` the rewrite would call the method itself:
# the operator fix.
function Base.isnothing(m::Maybe)
    @test m.value === nothing
#         ^^^^^^^^^^^^^^^^^^ nothing-comparison: comparison against `nothing` by value; use `===` or `isnothing`
end

# Quoted code is a value: a rewrite would change it.
q = :(x == nothing)
r = quote
    if x == nothing
        1
    end
end
s = :(f($(x == nothing)))
