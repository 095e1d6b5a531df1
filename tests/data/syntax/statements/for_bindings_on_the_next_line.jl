# As released test suites write it: the loop's header breaks right after
# `for`, and its bindings stand on the next line.
@testset "combine (skipmissing=$skip, sort=$sort)" for
    skip in (false, true), sort in (false, true)
    body(skip, sort)
end
