plot(xs, ys, label = "before", label = "after")
#                              ^^^^^ duplicate-keyword-argument: keyword argument `label` is passed more than once

# Keywords before and after the `;` share one namespace; a bare name after
# it passes itself.
h(a = 1; a = 2)
#        ^ duplicate-keyword-argument: keyword argument `a` is passed more than once
h(; a, a = 1)
#      ^ duplicate-keyword-argument: keyword argument `a` is passed more than once
h(a = 1, a = 2, a = 3)
#        ^ duplicate-keyword-argument: keyword argument `a` is passed more than once
#               ^ duplicate-keyword-argument: keyword argument `a` is passed more than once

# A splat names nothing: it neither reports nor silences.
h(; kw..., a = 1)
h(; a = 1, kw...)
h(; kw..., a = 1, a = 2)
#                 ^ duplicate-keyword-argument: keyword argument `a` is passed more than once

# Different keywords, and keywords of different calls.
h(x; a = 1, b = 2)
h(g(a = 1), a = 2)

# Quoted code and macro arguments are not lowered as written.
q = quote
    h(a = 1, a = 2)
end
r = :(h(a = 1, a = 2))
@show h(a = 1, a = 2)

# Repeated parameters of a method head are duplicate-argument's finding.
function h2(; a, a) end
k(; a = 1, a = 2) = a
