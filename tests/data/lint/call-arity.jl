# fixture: library Base Core Dep
# fixture: package P sizes.jl
using Dep

half(x) = x / 2
half(3, 4)
#^^^^^^^^^ call-arity: no method of `half` takes 2 positional arguments (methods accept 1)

g(a) = a
g(a, b, c = 1) = a
g(a, xs...) = a
g()
#^^ call-arity: no method of `g` takes 0 positional arguments (methods accept 1+)

h() = 1
h(a) = a
h(a, b, c) = a
h(1, 2)
#^^^^^^ call-arity: no method of `h` takes 2 positional arguments (methods accept 0-1, 3)

two(a, b) = a
two(1)
#^^^^^ call-arity: no method of `two` takes 1 positional argument (methods accept 2)

kw(x; verbose = false) = x
kw(1; verbose = true)
kw(1; quiet = true)
      #^^^^ call-arity: no matching method of `kw` accepts the keyword argument `quiet`
kw(1; kw...)
any_kw(x; options...) = x
any_kw(1; quiet = true)

half(xs...)
half(1, 2) do y
    y
end
@show half(1, 2)
ex = :(half(1, 2))
struct Point
    x
end
Point(1, 2)
function outer()
    local_fn(a) = a
    local_fn(1, 2)
end

visible(1, 2, 3)
#^^^^^^^^^^^^^^^ call-arity: no method of `visible` takes 3 positional arguments (methods accept 1-2)
visible(1, 2; scale = 3, shift = 1)
                         #^^^^ call-arity: no matching method of `visible` accepts the keyword argument `shift`
length(1, 2)
#^^^^^^^^^^^ call-arity: no method of `length` takes 2 positional arguments (methods accept 1)
Base.show(io::IO, x::Point) = print(io, x)
show(stdout, Point(1))
push!()
#^^^^^^ call-arity: no method of `push!` takes 0 positional arguments (methods accept 1+)
declared_only(x) = x
function declared_only end
declared_only(1, 2)

# A parameter wrapped in `@nospecialize` counts, optional when it has a default.
panic(msg::String, @nospecialize(err = nothing), bt = nothing) = msg
panic("boom")
panic("boom", 1, 2)
panic()
#^^^^^^ call-arity: no method of `panic` takes 0 positional arguments (methods accept 1-3)
noted(@nospecialize x::Int) = x
noted(1)
noted(1, 2)
#^^^^^^^^^^ call-arity: no method of `noted` takes 2 positional arguments (methods accept 1)

# A `Vararg` annotation makes the parameter variadic.
internal_error(strs::Vararg{String, N}) where {N} = strs
internal_error("a", "b")
at_least_two(a, b, rest::Vararg{Int}) = a
at_least_two(1)
#^^^^^^^^^^^^^^ call-arity: no method of `at_least_two` takes 1 positional argument (methods accept 2+)

# A method the package adds to Base's `print` extends it: Base's methods count too.
Base.print(io::IO, x::Point) = nothing
print(stdout, 1, " |", 2)

# A function the package imports before adding methods has methods outside
# the workspace; one it owns whole is judged by the methods of every file.
size(Box(), 1)
owned_elsewhere(1, 2)
#^^^^^^^^^^^^^^^^^^^^ call-arity: no method of `owned_elsewhere` takes 2 positional arguments (methods accept 1)
