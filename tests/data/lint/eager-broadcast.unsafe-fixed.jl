total = sum(abs, residuals)
        #^^^^^^^^^^^^^^^^^^^ eager-broadcast: call `sum(abs, residuals)` instead of `sum(abs.(residuals))`, which materializes the broadcast result
if any(isnan, xs)
   #^^^^^^^^^^^^^^ eager-broadcast: call `any(isnan, xs)` instead of `any(isnan.(xs))`, which materializes the broadcast result
    error("bad data")
end
# Every reducer with an `(f, itr)` method; the broadcast callee may be any expression.
n = count(ismissing, row) + prod(float, ws) + all(Base.isvalid, cs)
    #^^^^^^^^^^^^^^^^^^^^^ eager-broadcast: call `count(ismissing, row)` instead of `count(ismissing.(row))`, which materializes the broadcast result
                             #^^^^^^^^^^^^^^^ eager-broadcast: call `prod(float, ws)` instead of `prod(float.(ws))`, which materializes the broadcast result
                                                #^^^^^^^^^^^^^^^^^^^^^ eager-broadcast: call `all(Base.isvalid, cs)` instead of `all(Base.isvalid.(cs))`, which materializes the broadcast result
squares = maximum((x -> x^2), xs) - minimum(f, g(xs))
          #^^^^^^^^^^^^^^^^^^^^^^^ eager-broadcast: call `maximum((x -> x^2), xs)` instead of `maximum((x -> x^2).(xs))`, which materializes the broadcast result
                                     #^^^^^^^^^^^^^^^^^ eager-broadcast: call `minimum(f, g(xs))` instead of `minimum(f.(g(xs)))`, which materializes the broadcast result
# A block comment inside the broadcast withholds the fix.
total = sum(abs.(#= magnitudes =# xs))
        #^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ eager-broadcast: call `sum(abs, xs)` instead of `sum(abs.(xs))`, which materializes the broadcast result

# A different call: keywords, a second argument, a fused or operator broadcast, a splat.
sum(abs.(xs); dims = 1)
sum(abs.(xs), w)
sum(abs.(xs; digits = 2))
sum(hypot.(xs, ys))
any(xs .> 0)
sum(abs.(xs...))
sum(abs.(xs)) do x
    x
end
# Not Base's reducer, or not a reducer at all.
Base.sum(abs.(xs))
mean(abs.(xs))
function shadowed(xs)
    sum = identity
    return sum(abs.(xs))
end
quote
    sum(abs.(xs))
end
# The head of a method definition.
let
    sum(f.(xs)) = 0
end
