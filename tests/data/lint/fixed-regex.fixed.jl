if occursin("error", line)
            #^^^^^^^ fixed-regex: use the plain string `"error"` instead of the regex `r"error"`, whose pattern has no metacharacter
    push!(failures, line)
end
failures = filter(contains("error"), lines)
                           #^^^^^^^ fixed-regex: use the plain string `"error"` instead of the regex `r"error"`, whose pattern has no metacharacter
fields = split(line, "::")
                     #^^^^ fixed-regex: use the plain string `"::"` instead of the regex `r"::"`, whose pattern has no metacharacter
# Every pattern position of the table.
contains(line, "a-b") || startswith(line, "# ") || endswith("é")
               #^^^^^ fixed-regex: use the plain string `"a-b"` instead of the regex `r"a-b"`, whose pattern has no metacharacter
                                           #^^^^ fixed-regex: use the plain string `"# "` instead of the regex `r"# "`, whose pattern has no metacharacter
                                                              #^^^^ fixed-regex: use the plain string `"é"` instead of the regex `r"é"`, whose pattern has no metacharacter
startswith("x") && endswith(line, "y") && eachsplit(line, ",")
           #^^^ fixed-regex: use the plain string `"x"` instead of the regex `r"x"`, whose pattern has no metacharacter
                                   #^^^ fixed-regex: use the plain string `"y"` instead of the regex `r"y"`, whose pattern has no metacharacter
                                                            #^^^ fixed-regex: use the plain string `","` instead of the regex `r","`, whose pattern has no metacharacter
# Each pair of a `replace`; one with a metacharacter is left alone.
replace(s, "a" => "b", r"c." => "d", "e" => 'f')
           #^^^ fixed-regex: use the plain string `"a"` instead of the regex `r"a"`, whose pattern has no metacharacter
                                      #^^^ fixed-regex: use the plain string `"e"` instead of the regex `r"e"`, whose pattern has no metacharacter
# A replacement that may be a substitution string makes the fix unsafe.
replace(s, r"a" => s"<\0>", r"b" => uppercase, r"c" => "$x")
           #^^^ fixed-regex: use the plain string `"a"` instead of the regex `r"a"`, whose pattern has no metacharacter
                            #^^^ fixed-regex: use the plain string `"b"` instead of the regex `r"b"`, whose pattern has no metacharacter
                                               #^^^ fixed-regex: use the plain string `"c"` instead of the regex `r"c"`, whose pattern has no metacharacter

# Metacharacters, escapes, flags, interpolation, an empty pattern.
occursin(r"err.r", line)
occursin(r"a\d", line)
occursin(r"a\-b", line)
occursin(r"error"i, line)
occursin(r"", line)
occursin(r"a$(b)", line)
occursin(raw"error", line)
occursin("error", line)
# No pattern position: the curried `occursin` fixes the haystack; `rsplit` takes no regex.
occursin(line)
rsplit(s, r"::")
occursin(r"a", line, 1)
split(s, r"::"; limit = 2)
replace(s, r"a" => "b"; count = 1)
replace(r"a" => "b")
replace(s, (r"a" => "b")...)
occursin(line, r"a")
# Not Base's function.
Base.occursin(r"error", line)
function shadowed(line)
    occursin = (a, b) -> false
    return occursin(r"error", line)
end
