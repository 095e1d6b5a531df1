-- A package made at test time as Neovim 0.7.2 sees it, in UTF-16: its entry
-- file includes one file inside `@static if` (no include error, and the
-- names of that file are defined), the name before a "." answers hover,
-- definition, highlights, references and rename like any use of its
-- parameter, signature help lists every method of a function of the file and
-- the constructors of a type of another file, and that type hovers as its
-- declaration before its constructors and is coloured a type. Run as
--   QUELM_BINARY=build/quelm nvim --headless -u NONE -i NONE -n -c "luafile package_features.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local problems = {}
local TIMEOUT = 60000

local function problem(text) table.insert(problems, text) end

local function finish(summary) quelm.finish(problems, summary) end

local folder = quelm.folder()
local files = {
  ['Project.toml'] = { 'name = "Foo"', 'uuid = "7d0b1e2f-5f69-4b47-9a3d-0e5c6a3e3a4b"' },
  ['src/Foo.jl'] = { 'module Foo', '', '@static if VERSION > v"1.0"', '    include("helpers.jl")', 'end',
    'include("types.jl")', '', 'function run(joiner, n)', '    s = joiner.dfl + helper(n)',
    '    seriestype_supported(joiner, )', '    nothing_defines_this()', '    return Point(s, )', 'end', '', 'end' },
  ['src/helpers.jl'] = { '"Helps."', 'helper(n) = n + 1', '', 'seriestype_supported(pkg) = true',
    'seriestype_supported(pkg, st) = false' },
  ['src/types.jl'] = { '"A point."', 'struct Point', '    x::Int', '    y::Int', 'end', 'Point(x) = Point(x, 0)' },
}
vim.fn.mkdir(folder .. '/Foo/src', 'p')
for name, lines in pairs(files) do vim.fn.writefile(lines, folder .. '/Foo/' .. name) end

local exit = quelm.exit_watch()
local client_id = quelm.start(binary, folder, exit.on_exit, { roots = { 'Foo' } })
local not_ready = quelm.start_problem(client_id, TIMEOUT)
if not_ready then
  problem(not_ready)
  return finish()
end

local buffer = quelm.open(client_id, folder .. '/Foo/src/Foo.jl')
local uri = vim.uri_from_bufnr(buffer)

local function request(method, params)
  local result, why = quelm.request(client_id, buffer, method, params, TIMEOUT)
  if why then problem(why) end
  return result
end

local function at(line, character)
  return { textDocument = { uri = uri }, position = { line = line, character = character } }
end

-- The package's own diagnostics arrive once the index is in: the name no file
-- defines is flagged, the include inside `@static if` is found and the name it
-- defines is known.
local function messages()
  local out = {}
  for _, d in ipairs(vim.diagnostic.get(buffer)) do table.insert(out, d.message) end
  return out
end
local function flags(text)
  for _, message in ipairs(messages()) do
    if message:find(text, 1, true) then return true end
  end
  return false
end
if not vim.wait(TIMEOUT, function() return flags('`nothing_defines_this` is not defined') end, 100) then
  problem('no package diagnostics: ' .. vim.inspect(messages()))
end
vim.wait(1000, function() return false end, 100)
for _, wrong in ipairs({ 'cannot resolve include', '`helper` is not defined' }) do
  if flags(wrong) then problem('diagnostics: ' .. vim.inspect(messages())) end
end

-- `joiner` of `joiner.dfl` (line 8, characters 8 to 14) is its parameter
-- (line 7, characters 13 to 19), used again on line 9.
local receiver = at(8, 10)
local function range_is(label, range, line, first, last)
  if range == nil or range.start.line ~= line or range.start.character ~= first or range['end'].character ~= last then
    problem(label .. ': ' .. vim.inspect(range))
  end
end
local hover = request('textDocument/hover', receiver)
if hover == nil or hover.contents.value ~= '```julia\njoiner\n```\n\n*parameter*' then
  problem('receiver hover: ' .. vim.inspect(hover))
else
  range_is('receiver hover range', hover.range, 8, 8, 14)
end
local definition = request('textDocument/definition', receiver)
range_is('receiver definition', definition and (definition.range or (definition[1] and definition[1].range)), 7, 13, 19)
local marks = request('textDocument/documentHighlight', receiver) or {}
local kinds = {}
for _, mark in ipairs(marks) do table.insert(kinds, mark.range.start.line .. ':' .. mark.kind) end
if table.concat(kinds, ' ') ~= '7:3 8:2 9:2' then problem('receiver highlights: ' .. vim.inspect(marks)) end
local refs = request('textDocument/references', vim.tbl_extend('force', receiver, { context = { includeDeclaration = true } }))
if refs == nil or #refs ~= 3 then problem('receiver references: ' .. vim.inspect(refs)) end
local edit = request('textDocument/rename', vim.tbl_extend('force', receiver, { newName = 'j' }))
local edits = edit and edit.changes and edit.changes[uri]
if edits == nil or #edits ~= 3 then problem('receiver rename: ' .. vim.inspect(edit)) end

-- Every method of a function of the package, the second active with the
-- cursor on the second argument.
local function labels(help)
  local out = {}
  for _, signature in ipairs(help and help.signatures or {}) do table.insert(out, signature.label) end
  return table.concat(out, ' | ')
end
local help = request('textDocument/signatureHelp', at(9, 33))
if labels(help) ~= 'seriestype_supported(pkg) | seriestype_supported(pkg, st)' or help.activeSignature ~= 1 or
    help.activeParameter ~= 1 then
  problem('signature help of a function: ' .. vim.inspect(help))
end
-- A type of another file: its default constructor, then the one written after it.
help = request('textDocument/signatureHelp', at(11, 20))
if labels(help) ~= 'Point(x::Int, y::Int) | Point(x)' or help.activeSignature ~= 0 or help.activeParameter ~= 1 then
  problem('signature help of a constructor: ' .. vim.inspect(help))
end

-- The type hovers as its declaration and docstring, then its constructors.
hover = request('textDocument/hover', at(11, 13))
local wanted = '```julia\nstruct Point\n```\n\n---\n\nA point.\n\n---\n\n```julia\nPoint(x)\n```'
if hover == nil or hover.contents.value ~= wanted then problem('type hover: ' .. vim.inspect(hover)) end

-- And its name is a type (legend number 5) where it is called.
local tokens = request('textDocument/semanticTokens/full', { textDocument = { uri = uri } })
local line, start, found = 0, 0, nil
local data = tokens and tokens.data or {}
for i = 1, #data, 5 do
  line = line + data[i]
  start = data[i] == 0 and start + data[i + 1] or data[i + 1]
  if line == 11 and start == 11 then found = data[i + 3] end
end
if found ~= 5 then problem('token of Point: ' .. vim.inspect(found)) end

exit.stop(client_id, problems)
finish('an include inside @static if, a receiver through five requests, signature help of a function and a ' ..
  'constructor, a type\'s hover and token')
