# A dependency with an API, internals and a sub-module.
export visible, Widget, Inner, @dep_macro
public declared_public

struct Widget end
visible(x) = x
visible(x, y; scale = 1) = x
declared_public(x) = x
hidden(x) = x
macro dep_macro(ex) end

module Inner
export deep
deep() = 1
internal() = 2
end
