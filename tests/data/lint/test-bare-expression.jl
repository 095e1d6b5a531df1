using Test

@test result
#     ^^^^^^ test-bare-expression: this assertion has no comparison or predicate
@test x[1]
#     ^^^^ test-bare-expression: this assertion has no comparison or predicate
@test a.b
#     ^^^ test-bare-expression: this assertion has no comparison or predicate
@test a & b
#     ^^^^^ test-bare-expression: this assertion has no comparison or predicate
@test (ready)
#     ^^^^^^^ test-bare-expression: this assertion has no comparison or predicate
@test(done, broken = true)
#     ^^^^ test-bare-expression: this assertion has no comparison or predicate
Test.@test flag skip = true
#          ^^^^ test-bare-expression: this assertion has no comparison or predicate

# Assertion-shaped: comparisons, connectives, negation, calls, macro calls.
@test a == b
@test !done
@test isempty(x)
@test a ≈ b
@test x isa Int
@test (a < b)
@test a < b < c
@test a && b
@test T <: Real
@test all(xs .> 0)
@test @inferred f(x)

# Not one asserted expression, or not Test's `@test`.
@test a b
@testset "set" begin
    ok
end
@assert ready
