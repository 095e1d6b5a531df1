# fixture: library Dep
# fixture: package P tokenize.jl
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

# A parameter wrapped in `@nospecialize` or `@specialize` is bound like any other.
function panic(msg::String, @nospecialize(err = nothing), bt = nothing)
    isnothing(err) ? msg : (msg, err, bt)
end
typed(@specialize x::Int) = x + typo_after
                                #^^^^^^^^^ undefined-name: `typo_after` is not defined

# An assignment in a parenthesised block of a condition binds where the block stands.
peek_token(ps) = ps
function scan(re, s, ps)
    if isempty(s)
        nothing
    elseif (m = match(re, s); m !== nothing)
        m
    end
    while (t = peek_token(ps); t != 0)
        ps = t + mm
                 #^ undefined-name: `mm` is not defined
    end
    n = (k = 1; k + 1)
    n + k
end

# A sub-module that an included file of the package defines.
Tokenize.Lexer()
Tokenise.Lexer()
#^^^^^^^ undefined-name: `Tokenise` is not defined
