module A

module A
#      ^ module-shadows-parent: module `A` has the same name as its parent module
end

# Only the direct parent counts.
module B
module A
end
end

baremodule A
#          ^ module-shadows-parent: module `A` has the same name as its parent module
end

# Code for later: a quoted module and one made inside `@eval`.
ex = quote
    module A
    end
end
@eval module A
end

# A `begin` block between the modules does not hide the parent's name.
begin
    module A
#          ^ module-shadows-parent: module `A` has the same name as its parent module
    end
end

end

# A top-level module has no parent.
module C
end
