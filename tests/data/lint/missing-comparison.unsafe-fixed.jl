if x === missing
#  ^^^^^^^^^^^^ missing-comparison: comparison against `missing` by value is always `missing`; use `ismissing` or `===`
    1
end
keep = filter(v -> missing !== v, values)
#                  ^^^^^^^^^^^^ missing-comparison: comparison against `missing` by value is always `missing`; use `ismissing` or `!==`
@assert row.value === missing
#       ^^^^^^^^^^^^^^^^^^^^ missing-comparison: comparison against `missing` by value is always `missing`; use `ismissing` or `===`

# Identity tests, broadcasts, chains and other names are not reported.
a = x === missing
b = x .== missing
c = a == b == missing
d = (missing) == x
e = x == Missing
f = ismissing(x)

# No name question: a file that shadows `missing` is still reported.
function g(missing)
    return x === missing
#          ^^^^^^^^^^^^ missing-comparison: comparison against `missing` by value is always `missing`; use `ismissing` or `===`
end
