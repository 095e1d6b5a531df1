# fixture: include-problem missing 0 gone.jl
# fixture: include-problem missing 3 sub/lost.jl
# fixture: include-problem not-regular 4 sub
include("gone.jl")
#       ^^^^^^^^^ missing-include-file: included file "gone.jl" does not exist
include("present.jl")
function load()
    include("gone.jl")
#           ^^^^^^^^^ missing-include-file: included file "gone.jl" does not exist
end
include("sub/lost.jl")
#       ^^^^^^^^^^^^^ missing-include-file: included file "sub/lost.jl" does not exist
include("sub")
#       ^^^^^ missing-include-file: included file "sub" is not a regular file

# Calls that are no static includes are never reported.
include(f)
include("$dir/gone.jl")
include(mapexpr, "gone.jl")
M.include("gone.jl")
include(raw"gone.jl")
