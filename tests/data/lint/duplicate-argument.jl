function dist(x, y, x)
#                   ^ duplicate-argument: argument name `x` is used more than once
    hypot(x, y)
end

# Every repeat after the first is reported.
f(x, y, x, x) = x
#       ^ duplicate-argument: argument name `x` is used more than once
#          ^ duplicate-argument: argument name `x` is used more than once

# Positional and keyword parameters share one namespace.
g(x, y; x = 1) = x
#       ^ duplicate-argument: argument name `x` is used more than once
function h(; a, a) end
#               ^ duplicate-argument: argument name `a` is used more than once
k(x::T, x::T) where {T} = x
#       ^ duplicate-argument: argument name `x` is used more than once
m(x, x = 1) = x
#    ^ duplicate-argument: argument name `x` is used more than once
double = (v, v) -> v
#            ^ duplicate-argument: argument name `v` is used more than once
map(xs) do a, a
#             ^ duplicate-argument: argument name `a` is used more than once
    a
end

# Each function has its own scope.
outer(x) = (x -> x)(1)
nested(x) = map(x -> x + 1, x)

# Only parameters count: fields, `let` and loop bindings are other findings.
struct Pair2
    x
    y
end
let a = 1, b = 2
    a + b
end
for (i, j) in pairs
    i + j
end

# Julia accepts several throwaway parameters.
ignore(_, _) = nothing
