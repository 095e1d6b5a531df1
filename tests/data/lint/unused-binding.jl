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

# An assignment written straight among a macro's arguments belongs to it;
# one inside a block of the arguments is a variable.
function h()
    @something y = 2
    @something begin
        z = 3
#       ^ unused-binding: local variable `z` is assigned but never used
    end
    nothing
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
