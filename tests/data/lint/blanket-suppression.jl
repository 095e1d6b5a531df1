# quelm-ignore
#^^^^^^^^^^^^^ blanket-suppression: suppression names no rule; it suppresses nothing
# help: name the rule: `# quelm-ignore <rule>: <reason>`
x = 1
function f()
    # quelm-ignore: a reason without a rule
  # ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ blanket-suppression: suppression names no rule; it suppresses nothing
    # help: name the rule: `# quelm-ignore <rule>: <reason>`
    y = 2
    #quelm-ignore
  # ^^^^^^^^^^^^^ blanket-suppression: suppression names no rule; it suppresses nothing
    # help: name the rule: `# quelm-ignore <rule>: <reason>`
    y
end
# quelm-ignore unused-binding: names a rule
# quelm-ignore-file unused-import
#= quelm-ignore =#
z = 3  # quelm-ignore
     # ^^^^^^^^^^^^^^ blanket-suppression: suppression names no rule; it suppresses nothing
# help: name the rule: `# quelm-ignore <rule>: <reason>`
