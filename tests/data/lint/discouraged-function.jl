function cleanup()
    cd("/tmp")
#   ^^ discouraged-function: `cd` is discouraged: use the `cd(f, dir)` do-block form so the working directory is restored
    exit(1)
#   ^^^^ discouraged-function: `exit` is discouraged: let the caller decide when the process ends
end
redirect_stdout(io)
#^^^^^^^^^^^^^^ discouraged-function: `redirect_stdout` is discouraged: use the `redirect_stdout(f, io)` do-block form
p = unsafe_load(ptr)
#   ^^^^^^^^^^^ discouraged-function: `unsafe_load` is discouraged: prefer a safe alternative; the caller must guarantee the pointer stays valid
s = unsafe_string(ptr, n)
#   ^^^^^^^^^^^^^ discouraged-function: `unsafe_string` is discouraged: prefer a safe alternative; the caller must guarantee the pointer stays valid

# A name alone may be the directory; beside a second argument it is the
# function.
cd(dir)
#^ discouraged-function: `cd` is discouraged: use the `cd(f, dir)` do-block form so the working directory is restored
redirect_stdout(devnull)
#^^^^^^^^^^^^^^ discouraged-function: `redirect_stdout` is discouraged: use the `redirect_stdout(f, io)` do-block form

# Not reported: the do-block form and the function passed first, a qualified
# callee, a local of the same name, a method definition, a macro argument,
# another function.
cd(dir) do
    run(cmd)
end
cd(build, dir)
cd(() -> run(cmd), dir)
cd(function ()
    run(cmd)
end, dir)
cd(() -> run(cmd))
redirect_stdout(Base.print, io)
redirect_stdout(() -> warn(), devnull)
Base.exit(1)
function quit(exit)
    exit(0)
end
redirect_stderr(f::Function) = f()
@time exit(2)
println("done")
