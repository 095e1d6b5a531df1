for (i, x) in enumerate(xs), j = 1:3
    i > j && continue
    while true
        break
    end
end
try
    risky()
catch err
    rethrow()
else
    ok()
finally
    cleanup()
end
let a = 1, b
    if a == 1
        b = 2
    elseif a < 0
        b = 3
    else
        b = 4
    end
end
open("f") do io
    write(io, "x")
end
const K = begin
    local x = 1
    global y = x
end
quote
    $(esc(x))
end
@testset "name" begin
    @test 1 == 1
end
