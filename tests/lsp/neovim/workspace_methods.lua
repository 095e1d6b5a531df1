-- A package made at test time as Neovim 0.7.2 sees it, in UTF-16: a
-- function with methods in two files and one that a sub-module adds as
-- `P.f(...)`, a `@kwdef` struct whose header spans lines, and a struct
-- declared through a constant alias of a parametric type. Hover and signature
-- help list every method, definition every place (the same at a call and at
-- a method's own definition), the struct hovers the same
-- in its own file and at a use, and the alias's struct is among the subtypes
-- of the parametric type (raw requests: 0.7.2 has no type hierarchy client).
-- Run as
--   QUELM_BINARY=build/quelm nvim --headless -u NONE -i NONE -n -c "luafile workspace_methods.lua"
-- Neovim's own status is the verdict, with the reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local problems = {}
local TIMEOUT = 60000

local function problem(text) table.insert(problems, text) end

local folder = quelm.folder()
local files = {
  ['Project.toml'] = { 'name = "P"', 'uuid = "7d0b1e2f-5f69-4b47-9a3d-0e5c6a3e3a4b"' },
  ['src/P.jl'] = { 'module P', 'abstract type Shape{T} end', 'const RealShape = Shape{Real}', 'include("a.jl")',
    'include("b.jl")', 'include("Sub.jl")', 'use(x) = f(x, )', 'end' },
  ['src/a.jl'] = { 'f(x::Int) = x', '"Options of a run."', '@kwdef struct Options{', '    T<:Real,', '} <: Shape{T}',
    '    tol::T = 1', 'end' },
  ['src/b.jl'] = { 'f(x::String) = x', 'struct Circle <: RealShape end', 'g(o::Options) = o' },
  ['src/Sub.jl'] = { 'module Sub', 'P.f(x::Float64) = x', 'end' },
}
vim.fn.mkdir(folder .. '/P/src', 'p')
for name, lines in pairs(files) do vim.fn.writefile(lines, folder .. '/P/' .. name) end

local exit = quelm.exit_watch()
local client_id = quelm.start(binary, folder, exit.on_exit, { roots = { 'P' } })
local not_ready = quelm.start_problem(client_id, TIMEOUT)
if not_ready then
  problem(not_ready)
  return quelm.finish(problems)
end

local buffers = {}
for _, name in ipairs({ 'src/P.jl', 'src/a.jl', 'src/b.jl' }) do
  buffers[name] = quelm.open(client_id, folder .. '/P/' .. name)
end

local function request(name, method, params)
  local result, why = quelm.request(client_id, buffers[name], method, params, TIMEOUT)
  if why then problem(why) end
  return result
end

local function at(name, line, character)
  return { textDocument = { uri = vim.uri_from_bufnr(buffers[name]) }, position = { line = line, character = character } }
end

-- Once the index is in, the call `f(x, )` on line 6 sees all three methods.
local METHODS = '```julia\nf(x::Int)\nf(x::String)\nf(x::Float64)\n```'
local hover
vim.wait(TIMEOUT, function()
  hover = request('src/P.jl', 'textDocument/hover', at('src/P.jl', 6, 10))
  return hover ~= nil and hover.contents.value == METHODS
end, 100)
if hover == nil or hover.contents.value ~= METHODS then problem('hover of f: ' .. vim.inspect(hover)) end
-- The same at the definition of one of its methods.
hover = request('src/a.jl', 'textDocument/hover', at('src/a.jl', 0, 0))
if hover == nil or hover.contents.value ~= METHODS then problem('hover of f in a.jl: ' .. vim.inspect(hover)) end

local help = request('src/P.jl', 'textDocument/signatureHelp', at('src/P.jl', 6, 14))
local labels = {}
for _, signature in ipairs(help and help.signatures or {}) do table.insert(labels, signature.label) end
if table.concat(labels, ' | ') ~= 'f(x::Int) | f(x::String) | f(x::Float64)' then
  problem('signature help of f: ' .. vim.inspect(help))
end

local definition = request('src/P.jl', 'textDocument/definition', at('src/P.jl', 6, 10)) or {}
local where = {}
for _, location in ipairs(definition) do
  table.insert(where, vim.fn.fnamemodify(vim.uri_to_fname(location.uri), ':t') .. ':' .. location.range.start.line)
end
table.sort(where)
if table.concat(where, ' ') ~= 'Sub.jl:1 a.jl:0 b.jl:0' then problem('definition of f: ' .. vim.inspect(definition)) end

-- The struct's whole header, in its own file and at a use.
local OPTIONS = '```julia\nstruct Options{T <: Real} <: Shape{T}\n```\n\n---\n\nOptions of a run.'
local own = request('src/a.jl', 'textDocument/hover', at('src/a.jl', 2, 15))
local used = request('src/b.jl', 'textDocument/hover', at('src/b.jl', 2, 6))
if own == nil or own.contents.value ~= OPTIONS then problem('hover of Options in its file: ' .. vim.inspect(own)) end
if used == nil or used.contents.value ~= OPTIONS then problem('hover of Options at a use: ' .. vim.inspect(used)) end

-- The subtypes of Shape: Options directly, Circle through RealShape.
local items = request('src/P.jl', 'textDocument/prepareTypeHierarchy', at('src/P.jl', 1, 15))
local subtypes = items and items[1] and request('src/P.jl', 'typeHierarchy/subtypes', { item = items[1] }) or {}
local found = {}
for _, item in ipairs(subtypes) do table.insert(found, item.name) end
table.sort(found)
if table.concat(found, ' ') ~= 'Circle Options' then problem('subtypes of Shape: ' .. vim.inspect(subtypes)) end

exit.stop(client_id, problems)
quelm.finish(problems, 'every method of f in hover, signature help and definition, a multi-line header, ' ..
  'and a subtype through an alias')
