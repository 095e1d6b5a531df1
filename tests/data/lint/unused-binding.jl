function f(x)
    tmp = x + 1
#   ^^^ unused-binding: local variable `tmp` is assigned but never used
    return x
end

function g(x)
    _tmp = x + 1
    return x
end

tmp = 1

let a = 1
#   ^ unused-binding: local variable `a` is assigned but never used
end

# Assignments inside attribute-declaring macros are declarations.
@recipe function plot(x)
    markersize = 3
    x
end
RecipesBase.@recipe function plot2(x)
    linewidth = 2
    x
end
@DocumentedAttributes begin
    color = :red
end
@gen_defaults! begin
    width = 1
end

# An assignment among the arguments of a macro the rules do not know is the
# macro's, at any depth; one that a macro of Base runs as code is a variable,
# unless it stands straight among the arguments.
function h()
    @something y = 2
    @something begin
        z = 3
    end
    @variables begin
        x = 1
    end
    @register_array_symbolic f(x) begin
        size = (2,)
    end
    @inbounds begin
        w = 3
#       ^ unused-binding: local variable `w` is assigned but never used
    end
    @inbounds v = 4
    nothing
end

# Without a load of Test, `@testset` is a macro the rules do not know: its
# body may well be a local scope that `@test got` reads `got` in.
@testset "not known" begin
    got = false
    try
        error("x")
    catch
        got = true
    end
    @test got
end

# `@.` and `@..` turn `x = a + b` into `x .= a .+ b`, a write into `x` that
# reads it; other macros keep their assignments.
function broadcast_into(y, a, b)
    x = similar(y)
    @. x = a + b
    z = similar(y)
    @.. z = a + b
    q = similar(y)
    Base.@. q = a * b
    w = similar(y)
#   ^ unused-binding: local variable `w` is assigned but never used
    @. a + b
    # A macro's own assignment may be read by the macro.
    v = similar(y)
    @something v = a + b
    y
end

# A name spliced after a dot inside `@eval` is read.
function forward_all(names)
    for n in names
        s = Symbol(n)
        @eval forwarded() = Base.$s
        t = Symbol(n)
#       ^ unused-binding: local variable `t` is assigned but never used
    end
end

# After a load of Test, its `@testset` body is a local scope.
using Test
@testset "known" begin
    left = 1
#   ^^^^ unused-binding: local variable `left` is assigned but never used
    @test true
end
