# fixture: library Dep
using Dep

function area(radius)
    return pi * raduis^2
                #^^^^^ undefined-name: `raduis` is not defined
end

visible(1)
Inner.deep()
hidden(1)
#^^^^^ undefined-name: `hidden` is not defined
@dep_macro x
@nomacro 1
 #^^^^^^ undefined-name: `@nomacro` is not defined
@show not_reported_among_macro_arguments
ex = :(not_reported_in_quotes + 1)
quote
    neither_in_a_block
end
_ = 1
f(x) = new(x)
