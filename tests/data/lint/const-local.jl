# At global scope, and in blocks that make no scope, `const` is fine.
const A = 1
module M
const B = 2
end
begin
    const C = 3
end
if true
    const D = 4
end

function f()
    const y = 2
#   ^^^^^^^^^^^ const-local: `const` declaration on a local variable
    y
end
g() = (const y = 2; y)
#      ^^^^^^^^^^^ const-local: `const` declaration on a local variable
h = x -> (const y = 2; y)
#         ^^^^^^^^^^^ const-local: `const` declaration on a local variable
let
    const y = 1
#   ^^^^^^^^^^^ const-local: `const` declaration on a local variable
end
for i in 1:3
    const y = i
#   ^^^^^^^^^^^ const-local: `const` declaration on a local variable
end
while c
    const y = 1
#   ^^^^^^^^^^^ const-local: `const` declaration on a local variable
end
try
    const y = 1
#   ^^^^^^^^^^^ const-local: `const` declaration on a local variable
catch
end
xs = [(const y = i) for i in 1:3]
#      ^^^^^^^^^^^ const-local: `const` declaration on a local variable
foreach(1:3) do i
    const y = i
#   ^^^^^^^^^^^ const-local: `const` declaration on a local variable
end
function nested()
    if true
        begin
            const y = 1
#           ^^^^^^^^^^^ const-local: `const` declaration on a local variable
        end
    end
end

# A loop header, `let` bindings and a comprehension's ranges are evaluated
# where the construct stands.
for i in (const r1 = 1:3; r1)
end
let a = (const r2 = 1; r2)
end
ys = [i for i in (const r3 = 1:3; r3)]

# A `const` field of a mutable struct is another construct, also when the
# struct stands in a function.
mutable struct S
    const x::Int
end
function make()
    mutable struct T
        const x::Int
    end
end

# Quoted code and macro arguments may never be lowered as written, also when
# the quote or the macro call stands above the function.
q1 = quote
    function f()
        const y = 1
    end
end
q2 = :(const y = 1)
@m function f()
    const y = 1
end
function k()
    @m const y = 1
end

# A modifier makes it another rule's finding.
function modified()
    local const a = 1
    global const b = 1
    const local c = 1
end
