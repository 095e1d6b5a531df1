# At global scope and in soft scopes, `global const` is allowed.
global const A = 1
let
    global const B = 2
end
for i in 1:3
    global const C = i
end
try
    global const D = 4
catch
end
module M
global const E = 5
end

function setup()
    global const LIMIT = 10
#   ^^^^^^^^^^^^^^^^^^^^^^^ global-const-in-function: `global const` declaration inside a function
end
function looped()
    for i in 1:3
        let
            global const LIMIT = i
#           ^^^^^^^^^^^^^^^^^^^^^^ global-const-in-function: `global const` declaration inside a function
        end
    end
end
f() = (global const L = 1)
#      ^^^^^^^^^^^^^^^^^^ global-const-in-function: `global const` declaration inside a function
g = () -> (global const L = 1)
#          ^^^^^^^^^^^^^^^^^^ global-const-in-function: `global const` declaration inside a function
foreach(1:3) do i
    global const L = i
#   ^^^^^^^^^^^^^^^^^^ global-const-in-function: `global const` declaration inside a function
end
xs = [(global const L = i) for i in 1:3]
#      ^^^^^^^^^^^^^^^^^^ global-const-in-function: `global const` declaration inside a function
macro m()
    const global L = 1
#   ^^^^^^^^^^^^^^^^^^ global-const-in-function: `global const` declaration inside a function
end

# Where the iteration ranges stand is not inside the comprehension.
ys = [i for i in (global const R = 1:3; R)]

# Quoted code and macro arguments are left alone.
q = quote
    function f()
        global const L = 1
    end
end
@m function f()
    global const L = 1
end

# `local` and plain `const` are other rules' findings.
function other()
    const a = 1
    local const b = 1
end
