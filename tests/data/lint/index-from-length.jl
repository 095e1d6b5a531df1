for i in 1:length(x)
#        ^^^^^^^^^^^ index-from-length: iterate `eachindex(x)` instead of `1:length(x)`
    println(x[i])
end
for i in 3.5
#        ^^^ index-from-length: iterating a numeric literal runs the loop body once; did you mean a range?
    println(i)
end
for i in 10
#        ^^ index-from-length: iterating a numeric literal runs the loop body once; did you mean a range?
end
for c in "abc"
end

for j in 1:size(A, 2)
#        ^^^^^^^^^^^^ index-from-length: iterate `axes(A, 2)` instead of `1:size(A, 2)`
    A[1, j] += 1
end
for j in 1:size(A)
#        ^^^^^^^^^ index-from-length: iterate `axes(A, d)` instead of `1:size(A, d)`
    A[j] = 0
end
for j in 1:size(A, dims = 1)
#        ^^^^^^^^^^^^^^^^^^^ index-from-length: iterate `axes(A, d)` instead of `1:size(A, d)`
    A[j] = 0
end
for k in 1 : length(v)
#        ^^^^^^^^^^^^^ index-from-length: iterate `eachindex(v)` instead of `1:length(v)`
    total += v[k + 1]
end
# A comment inside the replaced span withholds the fix.
for k in 1:#= one-based =#length(v)
#        ^^^^^^^^^^^^^^^^^^^^^^^^^^ index-from-length: iterate `eachindex(v)` instead of `1:length(v)`
    v[k] = 0
end
# The indexing may stand anywhere in the loop, also in a nested function.
# Of several bindings in one `for`, the first is examined.
for i in 1:length(x), j in 1:length(y)
#        ^^^^^^^^^^^ index-from-length: iterate `eachindex(x)` instead of `1:length(x)`
    g = () -> y[j] * x[i]
end
squares = [x[i]^2 for i in 1:length(x)]
#                          ^^^^^^^^^^^ index-from-length: iterate `eachindex(x)` instead of `1:length(x)`

# Not reported: no indexing of the collection by the variable, another
# start, another callee or collection form, a destructuring variable.
for i in 1:length(x)
    println(i, y[i])
end
for i in 0:length(x)
    x[i]
end
for i in 01:length(x)
    x[i]
end
for i in 1:length(x.data)
    x.data[i]
end
for i in 1:Base.length(x)
    x[i]
end
for (i, v) in 1:length(x)
    x[i]
end
for i in 1:2:length(x)
    x[i]
end

# Inside `eachindex`'s own method the advice would make it call itself.
Base.eachindex(r::Ring) = [i for i in 1:length(r) if isassigned(r.data, i)]
Base.eachindex(r::Ring, s::Ring) = [r[i] for i in 1:length(r)]
others(r::Ring) = [r[i] for i in 1:length(r)]
#                                ^^^^^^^^^^^ index-from-length: iterate `eachindex(r)` instead of `1:length(r)`
