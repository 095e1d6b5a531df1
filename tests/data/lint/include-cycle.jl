# fixture: include-problem cycle 0 include-cycle.jl
# fixture: include-problem missing 1 other.jl
include("include-cycle.jl")
#       ^^^^^^^^^^^^^^^^^^ include-cycle: include cycle: "include-cycle.jl" transitively includes this file
include("other.jl")
