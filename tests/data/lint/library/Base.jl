# A small harvested Base: methods, sub-modules and public names, which the
# built-in name list lacks.
export show, print, println, length, sum, push!, map, IO, Iterators, Threads, stdout, @time
public summarysize

abstract type IO end
show(io::IO, x) = nothing
show(io::IO, mime, x) = nothing
print(io::IO, xs...) = nothing
println(xs...) = nothing
length(x) = 0
sum(xs; init = 0) = init
sum(f, xs; init = 0, dims = :) = init
push!(xs, items...) = xs
map(f, xs, more...) = xs
summarysize(x; exclude = nothing) = 0
unwrap_unionall(t) = t
const stdout = nothing
macro time(ex) end
macro _inline_meta() end

module Iterators
export flatten, take
flatten(xs) = xs
take(xs, n) = xs
end

module Threads
export ReentrantLock, @spawn
struct ReentrantLock end
macro spawn(ex) end
end
