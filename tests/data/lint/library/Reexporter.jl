# A package that re-exports another, which the summary cannot follow.
using Reexport
export own_thing
own_thing() = 1
other_thing() = 2
