local const LIMIT = 10
#^^^^^^^^^^^^^^^^^^^^^ local-const: `local const` declaration is not supported
const local OTHER = 10
#^^^^^^^^^^^^^^^^^^^^^ local-const: `local const` declaration is not supported
module M
local const A = 1
#^^^^^^^^^^^^^^^^ local-const: `local const` declaration is not supported
end
struct S
    local const B = 1
#   ^^^^^^^^^^^^^^^^^ local-const: `local const` declaration is not supported
end
function scale(x)
    const local factor = 2
#   ^^^^^^^^^^^^^^^^^^^^^^ local-const: `local const` declaration is not supported
    factor * x
end
for i in 1:3
    local const C = i
#   ^^^^^^^^^^^^^^^^^ local-const: `local const` declaration is not supported
end

# Quoted code and macro arguments are left alone.
q1 = quote
    local const D = 1
end
q2 = :(const local E = 1)
@m function f()
    local const F = 1
end

# Other modifiers and none are other rules' findings.
function g()
    const a = 1
    global const b = 1
end
