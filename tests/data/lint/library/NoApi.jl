# A package that declares no API: reached qualified by design.
helper(x) = x
