# A package that declares its public names through `@compat`, as Julia
# before 1.11 needs.
using Compat
@compat public documented_api, @api_macro
@compat(public, (other_api,))
documented_api() = 1
other_api() = 2
internal_api() = 3
macro api_macro() end
