# fixture: select unused-binding outdated-suppression julia-version-compat missing-include-file
function f(x)
    # quelm-ignore unused-binding: the scratch value below
    tmp = x + 1
    # quelm-ignore unused-binding: y is read now
  # ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ outdated-suppression: `unused-binding` reports nothing here; this suppression is no longer needed
    # help: delete the directive
    y = x + 1
    return y
end

# Dormant: rules that are not enabled, or cannot report without a Julia
# version or an include graph.
module M
# quelm-ignore julia-version-compat: no version targeted in this run
public foo
# quelm-ignore missing-include-file: no include graph in this run
x = 1
# quelm-ignore unexplained-suppression: not selected
y = 1
end

# Misnamed ids are another rule's finding.
# quelm-ignore unused-bindings: misspelt
z = 1
w = 2  # quelm-ignore unused-binding: trailing
     # ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ outdated-suppression: `unused-binding` reports nothing here; this suppression is no longer needed
# help: delete the directive
v = 3
# quelm-ignore unused-import: at the end, even though its rule is off
#^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ outdated-suppression: suppression has nothing after it to apply to
# help: delete the directive
