# quelm-ignore unused-binding: set up by the C library
             # ^^^^^^^^^^^^^^^ misnamed-suppression: `unused-bindings` is not a quelm rule; this suppresses nothing
function f()
    handle = open_device()
    # quelm-ignore unused-binding
                 # ^^^^^^^^^^^^^^ misnamed-suppression: `Unused_Binding` is not a quelm rule; this suppresses nothing
    other = 1
    # quelm-ignore unused-binding,unused-import: both
                 # ^^^^^^^^^^^^^^^^^^^^^^^^^^^^ misnamed-suppression: `unused-binding,unused-import` is not a quelm rule; this suppresses nothing
    # help: a directive names one rule; repeat the comment for a second
    # quelm-ignore no-such-rule-anywhere: far from every id
                 # ^^^^^^^^^^^^^^^^^^^^^ misnamed-suppression: `no-such-rule-anywhere` is not a quelm rule; this suppresses nothing
    # help: check the rule reference for the shipped rule IDs
    # quelm-ignore unused-binding: a shipped id
    1
end
# quelm-ignore-file unused-import
                  # ^^^^^^^^^^^^^^ misnamed-suppression: `unused-imports` is not a quelm rule; this suppresses nothing
# quelm-ignore: names no rule
