x = a ? b : c ? d : e
y = [1 2; 3 4]
z = [i^2 for i in 1:10 if isodd(i)]
g = (k => v for (k, v) in pairs(d))
t = (1, 2, a=3)
s = "interp $(x + 1) and $y"
r = r"a+b" * raw"\d" * `cmd $x`
c = 'c' + '\n'
v = x -> x .+ 1
w = f.(xs; kw...)
u = a::Int <: b >: c
q = :(a + $b)
m = @view A[1:end, begin]
n = x'ᵀ .* y
o = [1;; 2;;; 3]
p = A[:, 1]'
k = var"weird name" = 1
#= block #= nested =# comment =#
l = 1_000.5e-3 + 0x1p3 + 0b101 + 1f0
