# fixture: library Dep
using Dep

scale(x) = 2x

apply(y::scale) = y
         #^^^^ invalid-type-declaration: `scale` is a function, not a type: `::scale` is not a valid type declaration
apply(y::Vector{scale}) = y
apply(y::Base.sin) = y
apply(y::sin) = y
apply(y::visible) = y

Point(x::Int) = x
struct Point end
apply(y::Point) = y

alias(x) = x
const Alias = alias
apply(y::Alias) = y

function body(z)
    w::scale = z
       #^^^^ invalid-type-declaration: `scale` is a function, not a type: `::scale` is not a valid type declaration
    w
end
@show (1::scale)
