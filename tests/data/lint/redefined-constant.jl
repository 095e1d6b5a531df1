const threshold = 1.0
threshold = 2.0
#^^^^^^^^ redefined-constant: reassignment of constant `threshold`
count = 0
count(xs) = length(xs)
#^^^^ redefined-constant: cannot define function `count`: it already has a value
x = 1
const x = 2
#     ^ redefined-constant: cannot declare `x` constant: it already has a value
const bb = 1
bb += 1
#^ redefined-constant: reassignment of constant `bb`
const bb = 2
#     ^^ redefined-constant: reassignment of constant `bb`

# The site is found from the name through the target's shape.
const tup = 1
tup, other = 2, 3
#^^ redefined-constant: reassignment of constant `tup`
const typed = 1
typed(x::T)::T where {T} = x
#^^^^ redefined-constant: cannot define function `typed`: it already has a value
function typed(x::T, y) where {T}
#        ^^^^^ redefined-constant: cannot define function `typed`: it already has a value
end

# A constant that may hold a function or a type can be extended.
const f = g
f(x::Int) = 1
const V = Vector{Int}
V(x) = 1
const s = Base.sin
s(x::String) = 1
const made = make()
made(x) = 1
const nn = 3
nn(x) = x
#^ redefined-constant: cannot define function `nn`: it already has a value
const sum2 = 1 + 2
sum2(x) = x
#^^^ redefined-constant: cannot define function `sum2`: it already has a value

# Functions, types and modules are constants too; methods extend them.
hh(x) = 1
hh(x, y) = 2
hh = 3
#^ redefined-constant: reassignment of constant `hh`
struct Point end
Point(x) = 1
Point = 3
#^^^^ redefined-constant: reassignment of constant `Point`
module Mod end
Mod = 1
#^^ redefined-constant: reassignment of constant `Mod`

# Only one branch of an `if` runs.
if c
    const a = 1
elseif d
    a = 2
else
    a = 3
end
if c
    const e = 1
    e = 2
#   ^ redefined-constant: reassignment of constant `e`
end

# `global f` first, then the definition.
global gf
gf(x) = 1

# Macro calls may rewrite either site.
@m const mc = 1
mc = 2
const md = 1
@m md = 2

# Inside functions: a local function is not a constant, a parameter is a value.
function outer(v)
    inner(x) = 1
    inner = 2
    v(x) = 1
#   ^ redefined-constant: cannot define function `v`: it already has a value
end

# A local function definition assigns the local it names; only a global
# that holds a value cannot become a function.
function local_function(c, T)
    if c
        f = zero(T)
    end
    function f(x)
        x
    end
    let g = 1
        g(x) = x
    end
    for h in 1:2
        h(x) = x
    end
    f
end
glob = 1
glob(x) = 2
#^^^ redefined-constant: cannot define function `glob`: it already has a value

# Parametric and `where` aliases name types, whose constructors a method extends.
const Pairs{N} = NTuple{N,Int}
Pairs(x...) = x
const SDiag = Matrix{T} where {T}
SDiag(x...) = collect(x)
const limit = 3
limit(x...) = x
#^^^^ redefined-constant: cannot define function `limit`: it already has a value
