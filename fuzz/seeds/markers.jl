function f(x)  # COV_EXCL_LINE
    "not a docstring"; x
end
@recipe function g(a, b)  # hot
    if a  # noqa
        b
    elseif b  # e
        a
    else  # f
        a; "s"; b
    end
end
module M  # m
"lone";
y = $ :c
end
for x in xs  # loop
    try  # t
        x
    catch e  # c
    end
end
z = ($ ^ 2, $ ::T); t
