lowest = minimum(scores)
         #^^^^^^^^^^^^^^ sorted-extremum: call `minimum(scores)` instead of `sort(scores)[1]`, which sorts the whole collection
highest = maximum(scores)
          #^^^^^^^^^^^^^^^^ sorted-extremum: call `maximum(scores)` instead of `sort(scores)[end]`, which sorts the whole collection
first_one = minimum(values(d))
            #^^^^^^^^^^^^^^^^^^^^^ sorted-extremum: call `minimum(values(d))` instead of `sort(values(d))[begin]`, which sorts the whole collection
# A comment outside the collection withholds the fix; one inside it is kept.
low = sort(#= c =# xs)[1]
      #^^^^^^^^^^^^^^^^^^ sorted-extremum: call `minimum(xs)` instead of `sort(#= c =# xs)[1]`, which sorts the whole collection
low = sort(xs #= c =#)[ 1 ]
      #^^^^^^^^^^^^^^^^^^^^ sorted-extremum: call `minimum(xs)` instead of `sort(xs #= c =#)[ 1 ]`, which sorts the whole collection
high = maximum(vcat(xs, #= more =# ys))
       #^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ sorted-extremum: call `maximum(vcat(xs, #= more =# ys))` instead of `sort(vcat(xs, #= more =# ys))[end]`, which sorts the whole collection
# A local `minimum` withholds the fix.
function smallest(xs)
    minimum = 0
    return sort(xs)[1] + minimum
           #^^^^^^^^^^ sorted-extremum: call `minimum(xs)` instead of `sort(xs)[1]`, which sorts the whole collection
end

# Any other index needs the order.
sort(xs)[2]
sort(xs)[0x1]
sort(xs)[1.0]
sort(xs)[01]
sort(xs)[-1]
sort(xs)[end-1]
sort(xs)[i]
sort(xs)[1, 1]
sort(xs)[]
sort(xs)[begin:end]
# A keyword or another argument decides where each element lands; `sort!` is another function.
sort(xs; rev = true)[1]
sort(xs, by = abs)[end]
sort(xs, 1)[1]
sort(xs...)[1]
sort!(xs)[1]
# Not Base's `sort`.
Base.sort(xs)[1]
function local_sort(xs)
    sort = identity
    return sort(xs)[1]
end
