if x isa Integer
#  ^^^^^^^^^^^^^^^^^^^^ typeof-comparison: `typeof(x) == T` matches only the exact type; use `x isa T`, which includes subtypes
    1
end
a = !(x isa Integer)
#   ^^^^^^^^^^^^^^^^^^^^ typeof-comparison: `typeof(x) != T` matches only the exact type; use `!(x isa T)`, which includes subtypes
b = a.b isa Vector{Int}
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^ typeof-comparison: `typeof(x) == T` matches only the exact type; use `x isa T`, which includes subtypes
c = f(y)[1] isa Int && !(-y isa Float64)
#   ^^^^^^^^^^^^^^^^^^^^^^ typeof-comparison: `typeof(x) == T` matches only the exact type; use `x isa T`, which includes subtypes
#                             ^^^^^^^^^^^^^^^^^^^^^ typeof-comparison: `typeof(x) != T` matches only the exact type; use `!(x isa T)`, which includes subtypes

# Reported without a fix: the argument binds more loosely than `isa`, or a
# comment stands inside the comparison.
d = typeof(a + b) == Int
#   ^^^^^^^^^^^^^^^^^^^^ typeof-comparison: `typeof(x) == T` matches only the exact type; use `x isa T`, which includes subtypes
e = typeof(x) == #= exact =# Int
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^^^ typeof-comparison: `typeof(x) == T` matches only the exact type; use `x isa T`, which includes subtypes

# Left alone: identity and broadcast tests, chains, two runtime types,
# other arities, keywords, qualified or shadowed callees, quoted code.
f1 = typeof(x) === Int
f2 = typeof(x) .== Int
f3 = Int == typeof(x) == T
f4 = typeof(a) == typeof(b)
f5 = typeof(x, y) == T
f6 = typeof(x; k = 1) == T
f7 = Base.typeof(x) == T
f8 = typeof(xs...) == T
f9 = :(typeof(x) == T)
function h(typeof)
    return typeof(x) == Int
end
