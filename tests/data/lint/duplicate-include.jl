# fixture: include-problem duplicate 1 util.jl
# fixture: include-problem duplicate 5 util.jl
# fixture: include-problem duplicate 9 gone.jl
include("util.jl")
include("util.jl")
#       ^^^^^^^^^ duplicate-include: duplicate include: "util.jl" is already included earlier in this file

# Calls that are no static includes do not move the count.
include(f)
include("$dir/a.jl")
include(mapexpr, "a.jl")
M.include("a.jl")
include(raw"a.jl")

module A
include("util.jl")
end
module B
include("util.jl")
function later()
    include("./util.jl")
end
end
quote
    include("util.jl")
#           ^^^^^^^^^ duplicate-include: duplicate include: "util.jl" is already included earlier in this file
end
