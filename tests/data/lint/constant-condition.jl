if true
#  ^^^^ constant-condition: this condition is always `true`
    println("always")
elseif false
#      ^^^^^ constant-condition: this condition is always `false`
end
while false
#     ^^^^^ constant-condition: this condition is always `false`
end
if (false)
#   ^^^^^ constant-condition: this condition is always `false`
end
while true
    break
end
while (true)
    break
end

ok = false && check(x)
#    ^^^^^ constant-condition: `&&` has a constant `false` operand
both = true || false
#      ^^^^ constant-condition: `||` has a constant `true` operand
#              ^^^^^ constant-condition: `||` has a constant `false` operand
bits = x & true
paren = (true) && x

# Quoted code and `@static` branches are meant; other macros do not exempt.
@static if true
    1
end
Base.@static if false
    1
end
quote
    if true end
end
q = :(false || y)
@inbounds if true
#            ^^^^ constant-condition: this condition is always `true`
    2
end
@time z = x || true
             # ^^^^ constant-condition: `||` has a constant `true` operand

# A macro that reads its arguments as it likes, not as code, is not judged.
@expression(model, true && false)
@constraint model x >= 0 || true
@assert ready || true
#                ^^^^ constant-condition: `||` has a constant `true` operand
