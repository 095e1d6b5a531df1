# Fences that hold Julia are parsed; the finding lies on the broken code.
"""
```julia
f(x))
#   ^ invalid-docstring-code: invalid Julia in documentation fence: trailing tokens after statement
```
"""
a1() = 1

"""
~~~@example
1 +* 2
#  ^ invalid-docstring-code: invalid Julia in documentation fence: invalid operator in prefix position
~~~
"""
a2() = 1

# Other languages, plain fences, raw and unknown at-blocks are not parsed.
"""
```python
f(x))
```

```
f(x))
```

```@raw html
<p>f(x))</p>
```

```@unknown
f(x))
```
"""
b1() = 1

# A `julia` fence that starts with a prompt is a transcript: its output is
# not parsed, a broken input still is. A prompt further down leaves the
# fence code.
"""
```julia

julia> [1, 2]
2-element Vector{Int64}:
 1
 2

julia> f(x))
#          ^ invalid-docstring-code: invalid Julia in documentation fence: trailing tokens after statement
ERROR: UndefVarError: `f` not defined
```

```julia
x = 1
julia> x
2-element Vector{Int64}:
#         ^^^^^^ invalid-docstring-code: invalid Julia in documentation fence: trailing tokens after statement
```
"""
c1() = 1

# One finding per fence error: what the parser finds after it is its
# recovery, not another error.
"""
```julia
x = )
# ^ invalid-docstring-code: invalid Julia in documentation fence: expected right-hand side for operator
```
"""
c2() = 1

# Transcripts: only the inputs are parsed, with their continuation lines.
"""
```jldoctest
julia> f(x))
#          ^ invalid-docstring-code: invalid Julia in documentation fence: trailing tokens after statement
ERROR: not parsed (

julia> g(1,
          2)
3
```

```julia-repl
julia> end
#      ^^^ invalid-docstring-code: invalid Julia in documentation fence: unexpected block keyword
```
"""
d1() = 1

# Without prompts, the code above `# output` is parsed and the output is not.
"""
```jldoctest
x = )
# ^ invalid-docstring-code: invalid Julia in documentation fence: expected right-hand side for operator

# output

ERROR: not parsed (
```

```jldoctest
no prompt and no output line: not parsed (
```
"""
e1() = 1

# A docstring indented in its module maps back through the stripped indentation.
module M
    """
    ```julia
    f(x))
    #   ^ invalid-docstring-code: invalid Julia in documentation fence: trailing tokens after statement
    ```
    """
    g1() = 1
end

# An unclosed fence leaves the docstring alone; an interpolated docstring is opaque.
"""
```julia
f(x))
"""
h1() = 1

"""
$(1 + 1)
```julia
f(x))
```
"""
h2() = 1
