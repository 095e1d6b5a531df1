length = 3
n = length(xs)
#   ^^^^^^ shadowed-base-name: `length` here is this file's own binding, not Base's `length`

try
    risky()
catch error
    error("failed")
#   ^^^^^ shadowed-base-name: `error` here is this file's own binding, not Base's `error`
end

function locals(xs)
    for sum in xs
        sum(xs)
#       ^^^ shadowed-base-name: `sum` here is this file's own binding, not Base's `sum`
    end
    let first = 1
        first(xs)
#       ^^^^^ shadowed-base-name: `first` here is this file's own binding, not Base's `first`
    end
end

# Parameters, keywords, definitions and imports of the name are exempt.
function params(print, xs; show = nothing)
    print(xs)
    show(xs)
end
module Defs
import Base: sort
size(x) = 1
function sort(v) end
f(x) = size(x) + sort(x)
end

# A binding visibly assigned something callable is an alias.
module Aliases
const lastindex = size
len = length
exit = t.__exit__
close = () -> nothing
open = function (x) x end
lastindex(xs) + len(xs) + exit() + close() + open(1)
end

# An assignment that is not the whole left side, or a value that may not be
# callable, gives no alias.
module Values
push!::Int = 1
push!(xs, 1)
#^^^^ shadowed-base-name: `push!` here is this file's own binding, not Base's `push!`
end

# Inside macro calls and quoted code, a DSL may spell attributes as it likes.
@kwdef struct Options
    length = 32
end
@eval begin
    max = 1
    max(1, 2)
end
ex = :(min = 1; min(1, 2))

# So is a call of a name bound outside them: `length` is bound at the top.
@show length(xs)
ex2 = :(length(xs))

# A loop's iterable is evaluated before the loop binds its variable: the
# call is Base's. A binding around the loop still shadows in the iterable.
function loop_iterable(state)
    for values in values(state.fields)
        println(values)
    end
    keys = copy(state)
    for keys in keys(state)
#               ^^^^ shadowed-base-name: `keys` here is this file's own binding, not Base's `keys`
        println(keys)
    end
end
