if a && b; x; end
#^^^ unnecessary-nesting: this `if` only guards another `if`: write `if a && b`

# Tests that bind looser than `&&` are parenthesized; parentheses around a
# whole test are looked through.
if (a || c) && b; x; end
#^^^^^^^^ unnecessary-nesting: this `if` only guards another `if`: write `if (a || c) && b`
if b && (a || c); x; end
#^^^ unnecessary-nesting: this `if` only guards another `if`: write `if b && (a || c)`
if a && b; x; end
#^^^^^ unnecessary-nesting: this `if` only guards another `if`: write `if a && b`
if x > 0 && y && !z; w; end
#^^^^^^^^^^^^ unnecessary-nesting: this `if` only guards another `if`: write `if x > 0 && y && !z`
if k in ks && 1 <= k < n; w; end
#^^^^^^^^^ unnecessary-nesting: this `if` only guards another `if`: write `if k in ks && 1 <= k < n`
if (a = f()) && a |> g; w; end
#^^^^^^^^^^^ unnecessary-nesting: this `if` only guards another `if`: write `if (a = f()) && a |> g`
if (a #= note =# + b) && c; w; end
#^^^^^^^^^^^^^^^^^^ unnecessary-nesting: this `if` only guards another `if`: write `if (a #= note =# + b) && c`
if (a #= note =# || b) && c; w; end
#^^^^^^^^^^^^^^^^^^^^^ unnecessary-nesting: this `if` only guards another `if`: write `if (a #= note =# || b) && c`

# Three levels: each `if` that guards only an `if` is reported.
if a && b; if c; x; end; end
#^^^ unnecessary-nesting: this `if` only guards another `if`: write `if a && b`
#     ^^^^ unnecessary-nesting: this `if` only guards another `if`: write `if b && c`

# A comment in the discarded headers withholds the fix.
if a; #= why =# if b; x; end; end
#^^^ unnecessary-nesting: this `if` only guards another `if`: write `if a && b`
if a; if b; x; end #= after =#; end
#^^^ unnecessary-nesting: this `if` only guards another `if`: write `if a && b`
if a && b; x; end # a trailing comment stands outside
#^^^ unnecessary-nesting: this `if` only guards another `if`: write `if a && b`

# Not reported: an alternative on either `if`, a second statement, an inner
# test written as `&&`, an outer `if` that a macro reads.
if a; if b; x; end; else; y; end
if a; if b; x; else; y; end; end
if a; if b; x; elseif c; y; end; end
if a; if b; x; end; y; end
if a; b && x; end
@static if Sys.iswindows(); if x; y; end; end
