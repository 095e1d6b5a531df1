using Test
@test result isa AbstractVector
#     ^^^^^^^^^^^^^^^^^^^^^^^^^^^ test-isa-call: write `result isa AbstractVector` instead of calling `isa`

# Operands that would rebind are parenthesized; qualified names, calls and
# prefix operators stay bare.
@test (a + b) isa Number
#     ^^^^^^^^^^^^^^^^^^ test-isa-call: write `(a + b) isa Number` instead of calling `isa`
@test x isa Base.Vector
#     ^^^^^^^^^^^^^^^^^^^ test-isa-call: write `x isa Base.Vector` instead of calling `isa`
@test -x isa Union{Int, Nothing}
#     ^^^^^^^^^^^^^^^^^^^^^^^^^^^^ test-isa-call: write `-x isa Union{Int, Nothing}` instead of calling `isa`
@test f(x) isa (T where T)
#     ^^^^^^^^^^^^^^^^^^^^ test-isa-call: write `f(x) isa (T where T)` instead of calling `isa`
@test (c ? x : y) isa Int
#     ^^^^^^^^^^^^^^^^^^^ test-isa-call: write `(c ? x : y) isa Int` instead of calling `isa`
@test(x isa Int)
#     ^^^^^^^^^^^ test-isa-call: write `x isa Int` instead of calling `isa`
Test.@test x isa Int
#          ^^^^^^^^^^^ test-isa-call: write `x isa Int` instead of calling `isa`
@test(broken = true, x isa Int)
#                    ^^^^^^^^^^^ test-isa-call: write `x isa Int` instead of calling `isa`

# A renamed `@test` is still Test's.
using Test: @test as @check
@check x isa Int
#      ^^^^^^^^^^^ test-isa-call: write `x isa Int` instead of calling `isa`

# A comment outside the two arguments withholds the fix; one inside stays.
@test f(x #= value =#) isa Int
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
