ready = queue_started(q)
#       ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: this conditional just yields `queue_started(q)`
if x.valid == false
#  ^^^^^^^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `!x.valid`
    reject(x)
end

# Comparisons, in either order of the operands.
a = x == true
#   ^^^^^^^^^ redundant-boolean: comparing to `true` is redundant: write `x`
a = x != false
#   ^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `x`
a = x != true
#   ^^^^^^^^^ redundant-boolean: comparing to `true` is redundant: write `!x`
a = true == f(x)
#   ^^^^^^^^^^^^ redundant-boolean: comparing to `true` is redundant: write `f(x)`
a = false == xs[1]
#   ^^^^^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `!xs[1]`

# A negated operand that a bare `!` would rebind is parenthesized.
a = a + b == false
#   ^^^^^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `!(a + b)`
a = -x == false
#   ^^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `!(-x)`
a = (p || q) == false
#   ^^^^^^^^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `!(p || q)`
a = (x isa T) == false
#   ^^^^^^^^^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `!(x isa T)`
a = x.y.z == false
#   ^^^^^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `!x.y.z`

# Conditionals.
b = !c
#   ^^^^^^^^^^^^^^^^ redundant-boolean: this conditional just yields `!c`
b = !(a || b)
#   ^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: this conditional just yields `!(a || b)`
b = isempty(xs)
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: this conditional just yields `isempty(xs)`

# A comment outside the kept operand withholds the fix; one inside it stays.
a = x #= why =# == true
#   ^^^^^^^^^^^^^^^^^^^ redundant-boolean: comparing to `true` is redundant: write `x`
b = c #= why =# ? true : false
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: this conditional just yields `c`
b = f(x #= kept =#)
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: this conditional just yields `f(x #= kept =#)`

# Not reported: no operand survives, another operator, agreeing arms, other
# arms.
a = true == true
a = x === true
a = x !== false
a = x .== true
a = x == 1
a = x == true == y
b = c ? true : true
b = c ? 1 : 0
b = c ? true : nothing
