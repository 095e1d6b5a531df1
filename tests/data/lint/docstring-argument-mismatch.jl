# An entry's expectation is a continuation line of its list item, so the
# list stays whole.
"""
    area(radius; scale)

# Arguments
- `raduis`: The radius.
   #^^^^^ docstring-argument-mismatch: documented argument `raduis` is not in the attached signature
- `radius`: The radius.
- `scale`: A keyword.
- `rest...`: Documents `rest`.
- `x::Int`, `f(x)` and prose entries are not read.
- The radius, in `m`.
"""
function area(radius, rest...; scale = 1)
    pi * radius^2 * scale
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
