if isempty(xs)
#  ^^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `0`
    println("nothing to do")
end
while !isempty(queue)
#     ^^^^^^^^^^^^^^^^^ length-zero: test `!isempty(queue)` instead of comparing `length(queue)` to `0`
    pop!(queue)
end

# Every spelling of the two tests, the mirrored ones included.
a = isempty(xs)
#   ^^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `0`
a = isempty(xs)
#   ^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `1`
a = isempty(xs)
#   ^^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `0`
a = isempty(xs)
#   ^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `1`
a = isempty(xs)
#   ^^^^^^^^^^^^^^^ length-zero: test `isempty(xs)` instead of comparing `length(xs)` to `0`
a = !isempty(xs)
#   ^^^^^^^^^^^^^^^ length-zero: test `!isempty(xs)` instead of comparing `length(xs)` to `0`
a = !isempty(xs)
#   ^^^^^^^^^^^^^^ length-zero: test `!isempty(xs)` instead of comparing `length(xs)` to `0`
a = !isempty(xs)
#   ^^^^^^^^^^^^^^^ length-zero: test `!isempty(xs)` instead of comparing `length(xs)` to `1`
a = !isempty(xs)
#   ^^^^^^^^^^^^^^^ length-zero: test `!isempty(xs)` instead of comparing `length(xs)` to `1`
a = !isempty(xs)
#   ^^^^^^^^^^^^^^^ length-zero: test `!isempty(xs)` instead of comparing `length(xs)` to `0`

# An `Index` that defines `length` but neither `isempty` nor `iterate`:
# `isempty(x)` would throw, so the fix is unsafe wherever the argument is not
# known to be a Base collection.
struct Index
    names::Vector{Symbol}
end
Base.length(x::Index) = length(x.names)
function check(x::Index)
    if isempty(x)
#      ^^^^^^^^^^^^^^ length-zero: test `isempty(x)` instead of comparing `length(x)` to `0`
        throw(ArgumentError("an index needs a name"))
    end
    return x
end

# Literal arrays, tuples, strings and ranges, and what Base functions
# known to return one give, are Base collections: the fix is safe.
a = !isempty([x for x in xs if p(x)])
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ length-zero: test `!isempty([x for x in xs if p(x)])` instead of comparing `length([x for x in xs if p(x)])` to `0`
a = isempty((a, b))
#   ^^^^^^^^^^^^^^^^^^^ length-zero: test `isempty((a, b))` instead of comparing `length((a, b))` to `0`
a = isempty("$(name)")
#   ^^^^^^^^^^^^^^^^^^^^^^ length-zero: test `isempty("$(name)")` instead of comparing `length("$(name)")` to `0`
a = isempty(1:n)
#   ^^^^^^^^^^^^^^^^ length-zero: test `isempty(1:n)` instead of comparing `length(1:n)` to `0`
a = !isempty(split(line))
#   ^^^^^^^^^^^^^^^^^^^^^^^^ length-zero: test `!isempty(split(line))` instead of comparing `length(split(line))` to `0`
a = isempty((readdir(dir)))
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^ length-zero: test `isempty((readdir(dir)))` instead of comparing `length((readdir(dir)))` to `1`
a = isempty(ARGS)
#   ^^^^^^^^^^^^^^^^^ length-zero: test `isempty(ARGS)` instead of comparing `length(ARGS)` to `0`
# A parameter declared a Base collection type, or a splat, which is a tuple,
# is one too while the function leaves it unassigned.
function first_or_none(ps::Tuple, v::Vector{Int}, nt::NamedTuple{names}, rest...; kw...) where {names}
    isempty(ps) && return nothing
#   ^^^^^^^^^^^^^^^ length-zero: test `isempty(ps)` instead of comparing `length(ps)` to `0`
    !isempty(v) && return v[1]
#   ^^^^^^^^^^^^^ length-zero: test `!isempty(v)` instead of comparing `length(v)` to `0`
    isempty(nt) && return nothing
#   ^^^^^^^^^^^^^^^ length-zero: test `isempty(nt)` instead of comparing `length(nt)` to `0`
    isempty(rest) && return nothing
#   ^^^^^^^^^^^^^^^^^ length-zero: test `isempty(rest)` instead of comparing `length(rest)` to `0`
    return isempty(kw)
#          ^^^^^^^^^^^^^^^ length-zero: test `isempty(kw)` instead of comparing `length(kw)` to `0`
end
# Not known: a parameter of another type or none, one assigned in the body, a
# type or an `ARGS` of the file's own.
function count_or_none(x::Index, y, z::Vector)
    isempty(x) && return nothing
#   ^^^^^^^^^^^^^^ length-zero: test `isempty(x)` instead of comparing `length(x)` to `0`
    isempty(y) && return nothing
#   ^^^^^^^^^^^^^^ length-zero: test `isempty(y)` instead of comparing `length(y)` to `0`
    z = Index(z)
    return isempty(z)
#          ^^^^^^^^^^^^^^ length-zero: test `isempty(z)` instead of comparing `length(z)` to `0`
end
let Tuple = Index, ARGS = Index([])
    f(t::Tuple) = isempty(t)
#                 ^^^^^^^^^^^^^^ length-zero: test `isempty(t)` instead of comparing `length(t)` to `0`
    isempty(ARGS)
#   ^^^^^^^^^^^^^^^^^ length-zero: test `isempty(ARGS)` instead of comparing `length(ARGS)` to `0`
end

# Not known: a prefixed string, a call of another function, a qualified
# call, a field, an own `split`.
a = isempty(b"abc")
#   ^^^^^^^^^^^^^^^^^^^ length-zero: test `isempty(b"abc")` instead of comparing `length(b"abc")` to `0`
a = isempty(names(x))
#   ^^^^^^^^^^^^^^^^^^^^^ length-zero: test `isempty(names(x))` instead of comparing `length(names(x))` to `0`
a = isempty(Base.split(line))
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ length-zero: test `isempty(Base.split(line))` instead of comparing `length(Base.split(line))` to `0`
a = isempty(x.items)
#   ^^^^^^^^^^^^^^^^^^^^ length-zero: test `isempty(x.items)` instead of comparing `length(x.items)` to `0`
let split = identity
    isempty(split(line))
#   ^^^^^^^^^^^^^^^^^^^^^^^^ length-zero: test `isempty(split(line))` instead of comparing `length(split(line))` to `0`
end

# The argument's text is kept as written, a comment inside it too; a comment
# elsewhere in the comparison withholds the fix.
a = isempty(x.items[2:end])
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^^ length-zero: test `isempty(x.items[2:end])` instead of comparing `length(x.items[2:end])` to `0`
a = isempty(f(xs #= all =#))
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

# A method of `isempty` itself answers through `length`: the rewrite would
# make it call itself. Any other function keeps the finding.
struct Bag
    items::Vector{Int}
end
Base.length(b::Bag) = length(b.items)
Base.isempty(b::Bag) = (length(b) == 0)
function Base.isempty(b::Bag, strict::Bool)
    strict && length(b) == 0
end
nonempty(b::Bag) = !isempty(b)
#                  ^^^^^^^^^^^^^ length-zero: test `!isempty(b)` instead of comparing `length(b)` to `0`
