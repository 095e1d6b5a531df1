if !(status == :ok)
#  ^^^^^^^^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
    retry()
end
found = !(lookup(key) === nothing)
#       ^^^^^^^^^^^^^^^^^^^^^^^^^^ comparison-negation: write the comparison directly: `!(a === b)` is `a !== b`

# Every operator of the equality family, the Unicode ones included.
y = !(a != b)
#   ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a != b)` is `a == b`
y = !(a !== b)
#   ^^^^^^^^^^ comparison-negation: write the comparison directly: `!(a !== b)` is `a === b`
y = !(a ≠ b)
#   ^^^^^^^^^^ comparison-negation: write the comparison directly: `!(a ≠ b)` is `a == b`
y = !(a ≡ b)
#   ^^^^^^^^^^ comparison-negation: write the comparison directly: `!(a ≡ b)` is `a ≢ b`
y = !(a ≢ b)
#   ^^^^^^^^^^ comparison-negation: write the comparison directly: `!(a ≢ b)` is `a ≡ b`

# A comment between the operands is kept; one in the removed `!(` or `)` withholds the fix.
y = !(a #= why =# == b)
#   ^^^^^^^^^^^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
y = !( #= lost =# a == b)
#   ^^^^^^^^^^^^^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
y = !(a == b #= lost =#)
#   ^^^^^^^^^^^^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`

# Parents where the bare comparison keeps its operands.
f(!(a == b), !(c == d))
# ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
#            ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
ok = c && !(a == b) || !(d == e)
#         ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
#                      ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
g(x) = !(x == 0)
#      ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
h = x -> !(x == 0)
#        ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
v = [!(a == b), (!(c == d), 1)]
#    ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
#                ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
w = [x for x in xs if !(x == 0)]
#                     ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
k(; flag = !(a == b))
#          ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
t = p ? !(a == b) : q
#       ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
@assert !(a == b)
#       ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
function r(a, b)
    return !(a == b)
#          ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
end

# Elsewhere the finding stands without a fix: `x + a != b` would rebind.
z = x + !(a == b)
#       ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
z = -!(a == b)
#    ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`
@m !(a == b) x
#  ^^^^^^^^^ comparison-negation: write the comparison directly: `!(a == b)` is `a != b`

# Not reported: orderings, broadcasts, chains, extra parentheses, no parentheses.
z = !(a < b)
z = !(a .== b)
z = .!(a == b)
z = !(a == b == c)
z = !((a == b))
z = !x
