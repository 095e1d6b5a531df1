function process(x)
    if x < 0
        break
#       ^^^^^ break-outside-loop: `break` outside of a `for` or `while` loop
    end
    x
end

for i in 1:3
    foreach(1:2) do x
        continue
#       ^^^^^^^^ break-outside-loop: `continue` outside of a `for` or `while` loop
    end
end

break
#^^^^ break-outside-loop: `break` outside of a `for` or `while` loop

# Through `if`, `let`, `try` and `begin`, the loop is in reach.
for i in 1:3
    if i > 1
        let j = i
            try
                begin
                    break
                end
            catch
                continue
            end
        end
    end
end

# A loop inside a function inside a loop.
while true
    function inner()
        while true
            break
        end
        continue
#       ^^^^^^^^ break-outside-loop: `continue` outside of a `for` or `while` loop
    end
    g = () -> break
#             ^^^^^ break-outside-loop: `break` outside of a `for` or `while` loop
    xs = [(break) for k in 1:2]
#          ^^^^^ break-outside-loop: `break` outside of a `for` or `while` loop
    ys = ((continue) for k in 1:2)
#          ^^^^^^^^ break-outside-loop: `continue` outside of a `for` or `while` loop
    zs = [k for k in (break; 1:2)]
end

# Macro arguments and quoted code are never judged.
@m break
q1 = quote break end
q2 = :(break)
for i in 1:3
    @m foo() do x
        continue
    end
end
