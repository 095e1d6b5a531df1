# fixture: library Base Core Dep NoApi Reexporter CompatApi
using Dep
import NoApi, Reexporter, CompatApi
import Dep as D
import Dep: Widget

Base.summarysize(1)
Base.unwrap_unionall(1)
#^^^^^^^^^^^^^^^^^^^ non-public-access: `Base` does not export `unwrap_unionall` or declare it `public`
Base.@_inline_meta
#^^^^^^^^^^^^^^^^^ non-public-access: `Base` does not export `@_inline_meta` or declare it `public`
Base.@time 1
ex = :(Base.@_inline_meta)
Base.Iterators.flatten(1)
Base.Iterators.tail(1)
#^^^^^^^^^^^^^^^^^^ non-public-access: `Base.Iterators` does not export `tail` or declare it `public`
Threads.ReentrantLock()
Threads.unlock_all()
#^^^^^^^^^^^^^^^^^ non-public-access: `Threads` does not export `unlock_all` or declare it `public`
Dep.visible(1)
Dep.declared_public(1)
Dep.hidden(1)
#^^^^^^^^^ non-public-access: `Dep` does not export `hidden` or declare it `public`
D.hidden(1)
#^^^^^^^ non-public-access: `D` does not export `hidden` or declare it `public`
Dep.Inner.internal()
#^^^^^^^^^^^^^^^^^ non-public-access: `Dep.Inner` does not export `internal` or declare it `public`
Dep.println(1)
Widget.field
NoApi.helper(1)
Reexporter.other_thing()
Base.show(io, x) = nothing
Dep.settable = 1
function reader(Dep)
    Dep.hidden
end
@show Dep.hidden(1)
Unknown.thing(1)

# Names declared public by `@compat public` are public.
CompatApi.documented_api()
CompatApi.other_api()
CompatApi.@api_macro
CompatApi.internal_api()
#^^^^^^^^^^^^^^^^^^^^^ non-public-access: `CompatApi` does not export `internal_api` or declare it `public`
