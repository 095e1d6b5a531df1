function f(x)
    return x + 1
    println("never")
#   ^^^^^^^^^^^^^^^^ unreachable-code: unreachable code: no path of execution reaches this statement
    println("reported once")
end

function classify(x)
    if x > 0
        return :pos
    else
        throw(DomainError(x))
    end
    return :unknown
#   ^^^^^^^^^^^^^^^ unreachable-code: unreachable code: no path of execution reaches this statement
end

# Tails that stay live: no `else`, a loop that may not run, `catch`, a
# guarded return, a return inside a macro call, a `finally` that falls through.
function live(x)
    if x > 0
        return 1
    end
    for i in x
        return i
    end
    try
        return risky()
    catch
        @warn "failed"
    end
    x < 0 && return 2
    @inbounds begin
        return x
    end
    try
        step()
    finally
        cleanup()
    end
    x
end

function loops(xs)
    for x in xs
        break
        println(x)
#       ^^^^^^^^^^ unreachable-code: unreachable code: no path of execution reaches this statement
    end
    while true
        step()
    end
    done()
#   ^^^^^^ unreachable-code: unreachable code: no path of execution reaches this statement
end

function stops(x)
    while true
        x > 0 && break
    end
    rethrow()
    cleanup()
#   ^^^^^^^^^ unreachable-code: unreachable code: no path of execution reaches this statement
end

# A macro call in a `while true` body leaves it endless; only a `@goto` or a
# `@label` there may lead out.
function logs_forever(x)
    while true
        @info "waiting" x
    end
    stopped(x)
#   ^^^^^^^^^^ unreachable-code: unreachable code: no path of execution reaches this statement
end

function jumps_out(x)
    while true
        x > 0 && @goto out
    end
    reached(x)
    @label out
    x
end

# A nested function is judged by its own region, once.
function outer()
    function inner()
        error("no")
        after()
#       ^^^^^^^ unreachable-code: unreachable code: no path of execution reaches this statement
    end
    map(1:2) do i
        return i
        i + 1
#       ^^^^^ unreachable-code: unreachable code: no path of execution reaches this statement
    end
    inner
end

function jumps(x)
    @goto done
    skipped(x)
#   ^^^^^^^^^^ unreachable-code: unreachable code: no path of execution reaches this statement
    @label done
    x
end

error("stop here")
top_level_tail()
#^^^^^^^^^^^^^^^ unreachable-code: unreachable code: no path of execution reaches this statement

# A module whose own `error` may return: its regions are not judged, even
# after a plain `return`; regions without such a call still are.
module OwnError

error(msg) = println(msg)

function g()
    error("returns")
    println("runs")
end

function h()
    return 1
    error("dead")
end

function k()
    return 1
    println("dead")
#   ^^^^^^^^^^^^^^^ unreachable-code: unreachable code: no path of execution reaches this statement
end

end

# Quoted code and macro arguments are one statement each.
ex = quote
    return 1
    2
end
