if x == 5
#  ^^^^^ assignment-in-condition: assignment used as a condition; did you mean `==`?
    println(x)
elseif (y == f())
#       ^^^^^^^ assignment-in-condition: assignment used as a condition; did you mean `==`?
end
while (line == readline(io))
#      ^^^^^^^^^^^^^^^^^^^ assignment-in-condition: assignment used as a condition; did you mean `==`?
end

# Not a plain `=`, or not the whole test.
if x += 1
end
if (x = 5) && y
end
if ((x = 5))
end
if x == 5
end
