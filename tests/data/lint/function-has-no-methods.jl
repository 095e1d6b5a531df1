# fixture: package Pkg
function normalize end

normalize("data")
#^^^^^^^^ function-has-no-methods: `normalize` has no methods: every definition is a bodyless `function normalize end`

function hooked end
export hooked
hooked(1)

function announced end
public announced
announced(1)

function given_later end
given_later(x) = x
given_later(1)

function Shape end
struct Shape end
Shape(1)

function in_macro end
@show in_macro(1)
