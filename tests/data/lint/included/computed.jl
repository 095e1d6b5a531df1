# Constants the package defines by `eval` when it loads.
for (k, v) in pairs((alpha = 1, beta = 2))
    @eval const $k = $v
end
