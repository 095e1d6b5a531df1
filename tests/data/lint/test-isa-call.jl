using Test
@test isa(result, AbstractVector)
#     ^^^^^^^^^^^^^^^^^^^^^^^^^^^ test-isa-call: write `result isa AbstractVector` instead of calling `isa`

# Operands that would rebind are parenthesized; qualified names, calls and
# prefix operators stay bare.
@test isa(a + b, Number)
#     ^^^^^^^^^^^^^^^^^^ test-isa-call: write `(a + b) isa Number` instead of calling `isa`
@test isa(x, Base.Vector)
#     ^^^^^^^^^^^^^^^^^^^ test-isa-call: write `x isa Base.Vector` instead of calling `isa`
@test isa(-x, Union{Int, Nothing})
#     ^^^^^^^^^^^^^^^^^^^^^^^^^^^^ test-isa-call: write `-x isa Union{Int, Nothing}` instead of calling `isa`
@test isa(f(x), T where T)
#     ^^^^^^^^^^^^^^^^^^^^ test-isa-call: write `f(x) isa (T where T)` instead of calling `isa`
@test isa(c ? x : y, Int)
#     ^^^^^^^^^^^^^^^^^^^ test-isa-call: write `(c ? x : y) isa Int` instead of calling `isa`
@test(isa(x, Int))
#     ^^^^^^^^^^^ test-isa-call: write `x isa Int` instead of calling `isa`
Test.@test isa(x, Int)
#          ^^^^^^^^^^^ test-isa-call: write `x isa Int` instead of calling `isa`
@test(broken = true, isa(x, Int))
#                    ^^^^^^^^^^^ test-isa-call: write `x isa Int` instead of calling `isa`

# A renamed `@test` is still Test's.
using Test: @test as @check
@check isa(x, Int)
#      ^^^^^^^^^^^ test-isa-call: write `x isa Int` instead of calling `isa`

# A comment outside the two arguments withholds the fix; one inside stays.
@test isa(f(x #= value =#), Int)
#     ^^^^^^^^^^^^^^^^^^^^^^^^^^ test-isa-call: write `f(x #= value =#) isa Int` instead of calling `isa`
@test isa(x #= value =#, Int)
#     ^^^^^^^^^^^^^^^^^^^^^^^ test-isa-call: write `x isa Int` instead of calling `isa`
@test isa(x, #= type =# Int)
#     ^^^^^^^^^^^^^^^^^^^^^^ test-isa-call: write `x isa Int` instead of calling `isa`

# Not reported: other argument shapes, no `isa` call, another macro.
@test isa(x; T)
@test isa(x)
@test isa(x, T, U)
@test x isa Int
@test !isa(x, Int)
@test_broken isa(x, Int)
@assert isa(x, Int)
