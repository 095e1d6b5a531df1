ready = queue_started(q)
#       ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: this conditional just yields `queue_started(q)`
if !isempty(queue)
#  ^^^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `!isempty(queue)`
    process(queue)
end

# Comparisons of operands known to be Bool, in either order.
a = (x < y)
#   ^^^^^^^^^^^^^^^ redundant-boolean: comparing to `true` is redundant: write `(x < y)`
a = haskey(d, k)
#   ^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `haskey(d, k)`
a = !startswith(s, "#")
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: comparing to `true` is redundant: write `!startswith(s, "#")`
a = !done
#   ^^^^^^^^^^^^^ redundant-boolean: comparing to `true` is redundant: write `!done`
a = !(k in keys(d))
#   ^^^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `!(k in keys(d))`
a = (0 < x <= 1)
#   ^^^^^^^^^^^^^^^^^^^^ redundant-boolean: comparing to `true` is redundant: write `(0 < x <= 1)`
a = !any(isnan, xs)
#   ^^^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `!any(isnan, xs)`

# A negated operand that a bare `!` would rebind is parenthesized.
a = !(p || q)
#   ^^^^^^^^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `!(p || q)`
a = !(x isa T)
#   ^^^^^^^^^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `!(x isa T)`
a = !(!ok)
#   ^^^^^^^^^^^^ redundant-boolean: comparing to `false` is redundant: write `!(!ok)`

# An operand that may be no Bool: comparing it to `true` is a test of its
# own. Names, fields, indexing, calls of functions not known to answer a
# Bool, a predicate of the file's own, a broadcast comparison.
a = x == true
a = x.valid == false
a = sp[:framestyle] == false
a = get(d, :arrow, true) == true
a = f(x) != false
a = Base.isempty(xs) == false
a = (xs .== 1) == true
let isdir = p -> 1
    isdir(path) == true
end

# Conditionals.
b = !c
#   ^^^^^^^^^^^^^^^^ redundant-boolean: this conditional just yields `!c`
b = !(a || b)
#   ^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: this conditional just yields `!(a || b)`
b = isempty(xs)
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: this conditional just yields `isempty(xs)`

# A comment outside the kept operand withholds the fix; one inside it stays.
a = isfile(p) #= why =# == true
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: comparing to `true` is redundant: write `isfile(p)`
b = c #= why =# ? true : false
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: this conditional just yields `c`
b = f(x #= kept =#)
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ redundant-boolean: this conditional just yields `f(x #= kept =#)`

# Not reported: no operand survives, another operator, agreeing arms, other
# arms.
a = true == true
a = isempty(xs) === true
a = isempty(xs) !== false
a = isempty(xs) .== true
a = x == 1
a = (x < y) == true == z
b = c ? true : true
b = c ? 1 : 0
b = c ? true : nothing
