# A package whose top level defines and exports names by `eval`.
export Model
struct Model end
for (name, value) in ((:Variable, 1), (:Constraint, 2))
    @eval const $name = $value
end
for s in names(@__MODULE__; all = true)
    @eval export $s
end
