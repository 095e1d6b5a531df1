if length(xs) == 0
#  ^^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `0`
    println("nothing to do")
end
while 0 < length(queue)
#     ^^^^^^^^^^^^^^^^^ length-zero: test `!isempty(queue)` instead of comparing `length(queue)` to `0`
    pop!(queue)
end

# Every spelling of the two tests, the mirrored ones included.
a = length(xs) <= 0
#   ^^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `0`
a = length(xs) < 1
#   ^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `1`
a = 0 == length(xs)
#   ^^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `0`
a = 1 > length(xs)
#   ^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `1`
a = 0 >= length(xs)
#   ^^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `0`
a = length(xs) != 0
#   ^^^^^^^^^^^^^^^ length-zero: test `!isempty(xs)` instead of comparing `length(xs)` to `0`
a = length(xs) > 0
#   ^^^^^^^^^^^^^^ length-zero: test `!isempty(xs)` instead of comparing `length(xs)` to `0`
a = length(xs) >= 1
#   ^^^^^^^^^^^^^^^ length-zero: test `!isempty(xs)` instead of comparing `length(xs)` to `1`
a = 1 <= length(xs)
#   ^^^^^^^^^^^^^^^ length-zero: test `!isempty(xs)` instead of comparing `length(xs)` to `1`
a = 0 != length(xs)
#   ^^^^^^^^^^^^^^^ length-zero: test `!isempty(xs)` instead of comparing `length(xs)` to `0`

# The argument's text is kept as written, a comment inside it too; a comment
# elsewhere in the comparison withholds the fix.
a = length(x.items[2:end]) == 0
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^^ length-zero: test `isempty(x.items[2:end])` instead of comparing `length(x.items[2:end])` to `0`
a = length(f(xs #= all =#)) == 0
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^^^ length-zero: test `isempty(f(xs #= all =#))` instead of comparing `length(f(xs #= all =#))` to `0`
a = length(xs #= all =#) == 0
#   ^^^^^^^^^^^^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `0`
a = length(xs) == #= none =# 0
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `0`

# A file's own `isempty` keeps the finding but not the fix.
let isempty = identity
    length(xs) == 0
#   ^^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `0`
end

# Not reported: other bounds, other operators, other spellings of the bound,
# another `length`.
a = length(xs) == 1
a = length(xs) >= 0
a = length(xs) > 1
a = length(xs) === 0
a = length(xs) .== 0
a = length(xs) == 0x0
a = length(xs) == 00
a = length(xs) == 0.0
a = Base.length(xs) == 0
a = length(xs, 1) == 0
a = length(xs) == length(ys)
a = 0 < length(xs) < 3
let length = x -> 1
    length(xs) == 0
end
