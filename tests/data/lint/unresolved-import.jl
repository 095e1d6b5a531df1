# fixture: library Dep
# fixture: deps LinearAlgebra
using LinearAlgebra
using Frobnicate
      #^^^^^^^^^ unresolved-import: `Frobnicate` is not a dependency of this project
import Frobnicate.Sub: thing
       #^^^^^^^^^ unresolved-import: `Frobnicate` is not a dependency of this project
using Dep
using .Local
using ..Parent
import Base.Iterators
using Core: Box
using Main.X
using LinearAlgebra.NoSuchModule
ex = quote
    using NotLoadedHere
end
@eval using NorHere
