# fixture: library Base Core Dep
# fixture: package Pkg
using Dep

"""
See [`Base.raduis`](@ref Base.raduis), [`Base.sum`](@ref Base.sum) and
                         #^^^^^^^^^^ unresolved-docstring-reference: documentation reference `Base.raduis` does not resolve
[`Base.Iterators`](@ref Base.Iterators).

# Usage

A [section](@ref Usage), [`Base.NoSuchModule.f`](@ref Base.NoSuchModule.f),
                                                      #^^^^^^^^^^^^^^^^^^ unresolved-docstring-reference: documentation reference `Base.NoSuchModule.f` does not resolve
[`Base.Iterators.flatten`](@ref Base.Iterators.flatten),
[`Base.Iterators.unflatten`](@ref Base.Iterators.unflatten),
                                  #^^^^^^^^^^^^^^^^^^^^^^^ unresolved-docstring-reference: documentation reference `Base.Iterators.unflatten` does not resolve
[`Base.@time`](@ref Base.@time), [`Base.@nosuch`](@ref Base.@nosuch),
                                                       #^^^^^^^^^^^ unresolved-docstring-reference: documentation reference `Base.@nosuch` does not resolve
[`Dep.visible`](@ref Dep.visible), [`Dep.invisible`](@ref Dep.invisible),
                                                          #^^^^^^^^^^^^ unresolved-docstring-reference: documentation reference `Dep.invisible` does not resolve
[`Unknown.thing`](@ref Unknown.thing), [`area(::Int)`](@ref area(::Int)),
[`nowhere`](@ref nowhere), [`area`](@ref area), [`1 + 1`](@ref 1 + 1),
                 #^^^^^^ unresolved-docstring-reference: documentation reference `nowhere` does not resolve
[`broken(`](@ref broken(), [`Pkg.area`](@ref Pkg.area), [`Pkg.missing_one`](@ref Pkg.missing_one).
                                                                                 #^^^^^^^^^^^^^^ unresolved-docstring-reference: documentation reference `Pkg.missing_one` does not resolve
"""
area(radius) = pi * radius^2
