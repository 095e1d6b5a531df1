# An entry's expectation is a continuation line of its list item, so the
# list stays whole.
"""
    area(radius; scale)

# Arguments
- `raduis`: The radius.
   #^^^^^ docstring-argument-mismatch: documented argument `raduis` is not in the attached signature
- `radius`: The radius.
- `scale`: A keyword.
- `x::Int`, `f(x)` and prose entries are not read.
- The radius, in `m`.
"""
function area(radius; scale = 1)
    pi * radius^2 * scale
end

# Names may arrive through `rest...` and `kw...`: any documented name is
# accepted then.
"""
# Arguments
- `rest...`: Documents `rest`.
- `first`: The first of the rest.
"""
spread(rest...) = rest
"""
# Arguments
- `verbose`: Passed on in `kw`.
"""
forward(x; kw...) = x

# A docstring of one method speaks for all methods of the function in the
# module: the names are the union of their parameters.
"""
# Arguments
- `x`: The value.
- `digits`: A keyword of the other method.
- `base`: A parameter of the other method.
- `bass`: In no method.
   #^^^ docstring-argument-mismatch: documented argument `bass` is not in the attached signature
"""
rounded(x) = x
rounded(x, base; digits = 2) = x

# `function f end` documents the generic function: compared with the
# methods of the file, or, without any, not at all.
"""
# Arguments
- `io`: The stream.
- `value`: What is shown.
- `vlaue`: A typo.
   #^^^^ docstring-argument-mismatch: documented argument `vlaue` is not in the attached signature
"""
function display_value end
display_value(io, value) = print(io, value)
"""
# Arguments
- `anything`: The methods live elsewhere.
"""
function implemented_elsewhere end

# Methods of a function of the same name in another module do not count.
module Other
rounded(y) = y
"""
# Arguments
- `base`: Not in this module's `rounded`.
   #^^^ docstring-argument-mismatch: documented argument `base` is not in the attached signature
"""
function rounded end
rounded(z, w) = z
end

# Sub-headings stay in the section; a heading as high as it closes it.
"""
## Arguments
### Keywords
- `kw`: Not a parameter.
   #^ docstring-argument-mismatch: documented argument `kw` is not in the attached signature
## Returns
- `nothing`: Not read.
"""
f(x) = nothing

"""
Arguments
=========
- `yy`: A setext heading opens the section too.
   #^ docstring-argument-mismatch: documented argument `yy` is not in the attached signature
"""
macro m(x)
    x
end

# Structs, constants and the like have no signature to compare with.
"""
# Arguments
- `n`: A field.
"""
struct S
    m::Int
end

"""
# Arguments
- `z`: Not read.
"""
const C = 1

# Type parameters are documented arguments too: those of `where` and the
# `T` of a `::Type{T}` argument.
"""
    element_type(::Type{T}) where {T}

# Arguments
- `T`: The element type.
- `Elt`: No parameter of this name.
   #^^ docstring-argument-mismatch: documented argument `Elt` is not in the attached signature
"""
element_type(::Type{T}) where {T} = T
"""
# Arguments
- `N`: The dimension.
- `x`: The value.
"""
function fill_to(x, ::Val{D}) where {N, D}
    ntuple(_ -> x, N + D)
end
"""
# Arguments
- `T`: Bound by the argument's type.
- `x`: The value.
"""
convert_to(::Type{T}, x) = convert(T, x)

# A method whose argument has no name may be documented by any name.
"""
# Arguments
- `alg`: an algorithm.
"""
is_fast(::Any) = false
"""
# Arguments
- `alg`: an algorithm.
   #^^ docstring-argument-mismatch: documented argument `alg` is not in the attached signature
"""
is_slow(algorithm) = false
