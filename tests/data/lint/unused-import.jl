using Base: sortperm, sum
#           ^^^^^^^^ unused-import: `sortperm` is imported but never used

println(sum([1, 2, 3]))

using LinearAlgebra
import Statistics
#      ^^^^^^^^^^ unused-import: `Statistics` is imported but never used
import Random as R
#                ^ unused-import: `R` is imported but never used
import Printf: @printf, @sprintf
#              ^^^^^^^ unused-import: `@printf` is imported but never used
@sprintf("%d", 1)
import Dates
Dates.now()
using Base: maximum
export maximum

# A sub-module reaches its parent's imports by a relative path: `..Dates`
# reads `Dates` of the module above, `...` two modules up.
module Parent
import Dates, Unzip, Tables
#                    ^^^^^^ unused-import: `Tables` is imported but never used
import JSON
module Child
using ..Dates
import ..Unzip: unzip
pairs_of(x) = unzip(x)
module Grandchild
import ...JSON
JSON.parse("{}")
end
end
end
