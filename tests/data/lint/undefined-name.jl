# fixture: library Dep
# fixture: package P tokenize.jl modes.jl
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

# Property destructuring binds the names after `;`, in every position.
function unpack(nt, xs)
    (; width, height) = nt
    (; depth)::NamedTuple = nt
    for (; weight) in xs
        width += weight
    end
    return width * height * depth * heigth
                                    #^^^^^ undefined-name: `heigth` is not defined
end
corner((; x, y)) = x + y

# `@enum` binds its type and members; those of another file's enum resolve.
@enum Color::UInt8 begin
    RED
    GREEN = 2
end
hue(c::Color) = c == RED ? GREEN : DIRECT
shade() = BLUE
          #^^^ undefined-name: `BLUE` is not defined

# A macro call's assignment at statement level binds its name; a logging
# macro's `name = value` is a keyword.
function fill_first(a, l)
    @inbounds first_value = a[1]
    Base.@lock l locked = first_value
    @info "filled" logged = 1
    return first_value + locked + logged
                                  #^^^^^ undefined-name: `logged` is not defined
end

# Every macro body sees `__source__` and `__module__`; no function body does.
macro here(x)
    return QuoteNode(__source__), __module__, x
end
where_am_i() = __module__
               #^^^^^^^^^ undefined-name: `__module__` is not defined

# A `where` binds its type parameters, in an alias's value or a parametric alias's.
const Pairs{N} = NTuple{N,Int}
const Maybe = Union{T, Vector{T}} where {T}
const CVec = Vector{<:Complex{T}} where T
const Wrong = Vector{S} where {T}
#                    ^ undefined-name: `S` is not defined

# A docstring on a bare signature documents the methods; its names are no reads.
"The area of a disc of radius `r`."
disc_area(r::T, scale = r; digits::Int = 2) where {T<:Real}
disc_area(r::Real, scale = r; digits::Int = 2) = round(pi * r^2 * scale; digits)
"The volume."
volume(h::Heigth)
          #^^^^^ undefined-name: `Heigth` is not defined
volume(h) = h
