# fixture: julia-version 1.0.0
module M
public foo
#^^^^^^^^^ julia-version-compat: the `public` keyword requires Julia 1.11.0, but the project supports 1.0.0 and up
public bar, @baz
#^^^^^^^^^^^^^^^ julia-version-compat: the `public` keyword requires Julia 1.11.0, but the project supports 1.0.0 and up
import A as B
#      ^^^^^^ julia-version-compat: renaming with `as` in `import`/`using` requires Julia 1.6.0, but the project supports 1.0.0 and up
using C: d as e, f
#        ^^^^^^ julia-version-compat: renaming with `as` in `import`/`using` requires Julia 1.6.0, but the project supports 1.0.0 and up
import G
end
