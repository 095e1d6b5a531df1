ff(x::Int) = 1
ff(y::Int) = 2
#^ duplicate-method: `ff` is already defined with this signature earlier in this file; the later definition replaces the earlier one

# Untyped parameters are alike whatever their names, but unlike `::Any`.
gg(x) = 1
gg(y) = 2
#^ duplicate-method: `gg` is already defined with this signature earlier in this file; the later definition replaces the earlier one
gg(z::Any) = 3

# Defaults, keywords and return types take no part; a varargs mark does.
hh(x::Int; k = 1) = 1
hh(x::Int = 0; j = 2)::Int = 2
#^ duplicate-method: `hh` is already defined with this signature earlier in this file; the later definition replaces the earlier one
hh(x::Int...) = 3
p(x::Int) = 1
p(x::Int, y = 2) = 2

# `where` bounds tell methods apart; the names of parameters do not.
ww(x::T) where {T<:Real} = 1
ww(x::T) where {T<:Integer} = 2
ww(y::T) where {T<:Real} = 3
#^ duplicate-method: `ww` is already defined with this signature earlier in this file; the later definition replaces the earlier one

# Each repeat is reported on its own.
tt() = 1
tt() = 2
#^ duplicate-method: `tt` is already defined with this signature earlier in this file; the later definition replaces the earlier one
function tt()
#        ^^ duplicate-method: `tt` is already defined with this signature earlier in this file; the later definition replaces the earlier one
    3
end

# Type arguments applied to the name, and qualified names.
struct PP{T} end
PP{T}(x) where {T} = 1
PP{T}(y) where {T} = 2
#^ duplicate-method: `PP` is already defined with this signature earlier in this file; the later definition replaces the earlier one
PP{Int}(x) = 3
Base.show(io::IO, x::PP) = 1
Base.show(io::IO, y::PP) = 2
#    ^^^^ duplicate-method: `Base.show` is already defined with this signature earlier in this file; the later definition replaces the earlier one
show(io::IO, x::PP) = 3

# A parameter the summary cannot read is not compared.
n(x) = x
function n(@unknown(x::Vector))
    x
end
function n(@unknown(y::Vector))
    y
end

# `@nospecialize` leaves the parameter's type as written: the same signature.
uu(@nospecialize(x::Vector)) = x
uu(@nospecialize y::Vector) = y
#^ duplicate-method: `uu` is already defined with this signature earlier in this file; the later definition replaces the earlier one

# Declarations have no signature.
function d end
function d end

# Each module holds its own methods.
module A
k(x) = 1
mm(x) = 1
mm(x) = 2
#^ duplicate-method: `mm` is already defined with this signature earlier in this file; the later definition replaces the earlier one
end
module B
k(x) = 2
end

# A script that calls a function and then defines it anew ran the first
# body; a call inside a function has not run when the second comes.
once(x) = 1
println(once(1))
once(x) = 2
once(x) = 3
#^^^ duplicate-method: `once` is already defined with this signature earlier in this file; the later definition replaces the earlier one
twice(x) = 1
runner() = twice(1)
twice(x) = 2
#^^^^ duplicate-method: `twice` is already defined with this signature earlier in this file; the later definition replaces the earlier one
# Inside a module the call does not excuse it.
module C
again(x) = 1
again(1)
again(x) = 2
#^^^^ duplicate-method: `again` is already defined with this signature earlier in this file; the later definition replaces the earlier one
end

# What a macro or a condition defines is not evidence.
@inline q(x) = 1
q(x) = 2
@inline q(x) = 3
if Sys.iswindows()
    r(x) = 1
else
    r(x) = 2
end
@static if VERSION >= v"1.6"
    s(x) = 1
else
    s(x) = 2
end
