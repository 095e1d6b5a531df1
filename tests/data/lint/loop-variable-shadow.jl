for i in 1:3
    for i in 1:2
#       ^ loop-variable-shadow: loop variable `i` shadows the enclosing loop's variable
        println(i)
    end
end

for i in 1:10
    if isodd(i)
        i += 1
#       ^ loop-variable-shadow: assignment to loop variable `i` is discarded at the next iteration
    end
    i = 0
#   ^ loop-variable-shadow: assignment to loop variable `i` is discarded at the next iteration
    println(i)
end

# `let`, `while` and `if` between the loops are transparent.
for k in 1:3
    let
        while true
            if k > 1
                for k in 1:2
#                   ^ loop-variable-shadow: loop variable `k` shadows the enclosing loop's variable
                end
            end
            break
        end
    end
end

# Several bindings of one `for`, and destructured ones.
for i in a, j in b
    for j in c
#       ^ loop-variable-shadow: loop variable `j` shadows the enclosing loop's variable
    end
    for (x, i) in pairs(c)
#           ^ loop-variable-shadow: loop variable `i` shadows the enclosing loop's variable
    end
end

# A function, a closure or a `do` block between the loops ends the search;
# comprehensions are left alone.
for i in 1:3
    function inner()
        for i in 1:2
        end
    end
    g = () -> [i for i in 1:2]
    foreach(1:2) do x
        for i in 1:x
        end
    end
    total = sum(i for i in 1:3)
end

# Sibling loops and reads are fine.
for i in 1:3
    println(i + 1)
end
for i in 1:3
end
