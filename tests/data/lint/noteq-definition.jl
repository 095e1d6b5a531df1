!=(a::Grade, b::Grade) = a.score != b.score
#^ noteq-definition: `!=` is defined as `!(==)` and should not be overloaded; define `==` instead

# Parenthesised, qualified, with `where` and a return type.
(!=)(a::Grade, b::Grade) = false
 #^ noteq-definition: `!=` is defined as `!(==)` and should not be overloaded; define `==` instead
Base.:!=(a::Grade, b::Grade)::Bool = false
#     ^^ noteq-definition: `!=` is defined as `!(==)` and should not be overloaded; define `==` instead
function Base.:≠(a::T, b::T) where {T}
#              ^^^ noteq-definition: `≠` is defined as `!(==)` and should not be overloaded; define `==` instead
    false
end
function Base.:(!=)(a::Grade, b::Grade)
#               ^^ noteq-definition: `!=` is defined as `!(==)` and should not be overloaded; define `==` instead
    false
end

# The infix form of a head.
a != b = false
# ^^ noteq-definition: `!=` is defined as `!(==)` and should not be overloaded; define `==` instead

# `==` carries the method; a comparison is no head.
==(a::Grade, b::Grade) = a.score == b.score
!==(a, b) = false
x != y
z = x != y
(a != b) += 1
function compare(a, b)
    a != b
end
