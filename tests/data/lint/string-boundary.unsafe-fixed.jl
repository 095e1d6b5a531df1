if startswith(name, "Test")
#  ^^^^^^^^^^^^^^^^^^^^^^^^ string-boundary: test `startswith(name, "Test")` instead of matching the anchored regex `r"^Test"`
    run(name)
end
sources = filter(f -> endswith(f, "_test"), files)
#                     ^^^^^^^^^^^^^^^^^^^^^^ string-boundary: test `endswith(f, "_test")` instead of matching the anchored regex `r"_test$"`
sources = filter(startswith("src"), files)
#                ^^^^^^^^^^^^^^^^^ string-boundary: test `startswith("src")` instead of matching the anchored regex `r"^src"`

# The flipped `contains`, and texts kept as written.
a = startswith(path, "/tmp/")
#   ^^^^^^^^^^^^^^^^^^^^^^^^^ string-boundary: test `startswith(path, "/tmp/")` instead of matching the anchored regex `r"^/tmp/"`
a = endswith(names[1], "é-x")
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^^^ string-boundary: test `endswith(names[1], "é-x")` instead of matching the anchored regex `r"é-x$"`
a = endswith("done")
#   ^^^^^^^^^^^^^^^^^^ string-boundary: test `endswith("done")` instead of matching the anchored regex `r"done$"`

# A needle that is no plain string gets the short body and no fix.
a = occursin(r"""^a"b""", s)
#   ^^^^^^^^^^^^^^^^^^^^^^^^ string-boundary: test the boundary with `startswith` instead of matching an anchored regex

# A comment outside the haystack and the pattern withholds the fix.
a = occursin(r"^abc", #= subject =# s)
#   ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ string-boundary: test `startswith(s, "abc")` instead of matching the anchored regex `r"^abc"`

# Not reported: an exact match, a lone anchor, no anchor, metacharacters,
# flags, a pattern position that is no search, an escaped anchor, another
# callee.
a = occursin(r"^abc$", s)
a = occursin(r"^", s)
a = occursin(r"$", s)
a = occursin(r"abc", s)
a = occursin(r"^a.c", s)
a = occursin(r"^a\"b", s)
a = occursin(r"^abc"i, s)
a = startswith(s, r"^abc")
a = occursin(r"abc\$", s)
a = occursin("^abc", s)
a = Base.occursin(r"^abc", s)
a = occursin(r"^ab$x", s)
