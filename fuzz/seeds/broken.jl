function f(x
    [1, 2
    "unterminated $(x
end end )
if else elseif
x = ; y = , z
'ab' "\q" 1e400 0x
@. a + b; @m[1]
else if x end
