# quelm-ignore unused-binding
#^^^^^^^^^^^^^^^^^^^^^^^^^^^^ unexplained-suppression: suppression states no reason
# help: add one: `# quelm-ignore <rule>: <reason>`
function f()
    handle = open_device()
    # quelm-ignore unused-binding:
  # ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ unexplained-suppression: suppression states no reason
    # help: add one: `# quelm-ignore <rule>: <reason>`
    other = 1
    # quelm-ignore unused-binding: kept for the C API
    1
end
# quelm-ignore-file unused-import
#^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ unexplained-suppression: suppression states no reason
# help: add one: `# quelm-ignore <rule>: <reason>`
# quelm-ignore
#^^^^^^^^^^^^^ unexplained-suppression: suppression states no reason
# help: add one: `# quelm-ignore <rule>: <reason>`
# quelm-ignore-file unused-import: with a reason
