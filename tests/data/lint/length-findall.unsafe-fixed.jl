n = count(isodd, xs)
    #^^^^^^^^^^^^^^^^^^^^^^^^^ length-findall: call `count(isodd, xs)` instead of `length(findall(isodd, xs))`, which builds an index vector just to count it
hits = count(mask)
       #^^^^^^^^^^^^^^^^^^^^ length-findall: call `count(mask)` instead of `length(findall(mask))`, which builds an index vector just to count it
# Comments inside `findall`'s argument list are carried over; one outside it withholds the fix.
n = count(x -> x > 0 #= positive =#, xs)
    #^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ length-findall: call `count(x -> x > 0, xs)` instead of `length(findall(x -> x > 0, xs))`, which builds an index vector just to count it
n = length(#= matches =# findall(isodd, xs))
    #^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ length-findall: call `count(isodd, xs)` instead of `length(findall(isodd, xs))`, which builds an index vector just to count it

# A bare generator carries its own parentheses.
k = count(x > 0 for x in xs)
    #^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ length-findall: call `count(x > 0 for x in xs)` instead of `length(findall(x > 0 for x in xs))`, which builds an index vector just to count it

# Not plain calls.
length(findall(f, xs; init = 0))
length(findall(xs...))
length(findall(a, b, c))
length(findall())
length(findall(f, xs), 1)
length(findall(f, xs)) do x
end
# A local `count` withholds the fix.
function counted(xs)
    count = 0
    return length(findall(isodd, xs)) + count
           #^^^^^^^^^^^^^^^^^^^^^^^^^ length-findall: call `count(isodd, xs)` instead of `length(findall(isodd, xs))`, which builds an index vector just to count it
end
# Not Base's functions.
length(Base.findall(f, xs))
Base.length(findall(f, xs))
function local_findall(xs)
    findall = filter
    return length(findall(isodd, xs))
end
