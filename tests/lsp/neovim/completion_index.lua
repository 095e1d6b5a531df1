-- Completion, resolve and signature help as Neovim 0.7.2 asks for them, with
-- a fake Julia installation (reached through JULIA_BINDIR), a project and a
-- copy of the corpus's Flux.jl as workspace roots, once the first index is
-- in: println resolved to its signature and docstring, its signature's
-- parameters, ten of a function's twelve methods, Flux's members, and a
-- local of a jldoctest block of Flux. Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS=DIR nvim --headless -u NONE -i NONE -n -c "luafile completion_index.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local corpus = os.getenv('QUELM_CORPUS')
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local problems = {}
local TIMEOUT = 30000

local function problem(text) table.insert(problems, text) end
local function finish(summary) quelm.finish(problems, summary) end

local PRINTLN_SIGNATURE = 'println(io::IO, xs...)'
local PRINTLN_DOC = 'Print `xs` and a newline.'
local CLAMP_TYPES = { 'Int8', 'Int16', 'Int32', 'Int64', 'UInt8', 'UInt16', 'UInt32', 'UInt64', 'Float16', 'Float32',
  'Float64', 'Bool' }

-- The installation the Node checks use, with twelve methods of `clamp` added.
local folder = quelm.folder()
local share = folder .. '/julia/share/julia'
for _, sub in ipairs({ '/julia/bin', '/julia/share/julia/base', '/julia/share/julia/stdlib/v1.13', '/cache' }) do
  vim.fn.mkdir(folder .. sub, 'p')
end
local base = { 'baremodule Base', '', '"""', '    ' .. PRINTLN_SIGNATURE, '', PRINTLN_DOC, '"""',
  PRINTLN_SIGNATURE .. ' = nothing', '', 'export println', '', '"""', '    clamp(x, lo, hi)', '', 'Clamps x.', '"""' }
for _, type in ipairs(CLAMP_TYPES) do table.insert(base, 'clamp(x::' .. type .. ', lo, hi) = x') end
vim.list_extend(base, { '', 'export clamp', '', 'end' })
vim.fn.writefile(base, share .. '/base/Base.jl')
vim.fn.writefile({}, share .. '/base/boot.jl')

local project = folder .. '/Proj'
vim.fn.mkdir(project .. '/src', 'p')
vim.fn.writefile({ 'name = "Proj"', 'uuid = "5b2f4c1e-3a5d-4f7e-9b8c-1d2e3f4a5b6c"' }, project .. '/Project.toml')
vim.fn.writefile({ 'module Proj', '', 'end' }, project .. '/src/Proj.jl')
vim.fn.writefile({ '' }, project .. '/src/scratch.jl')
quelm.copy_packages(corpus, folder, { 'Flux.jl' })

local exit = quelm.exit_watch()
local client_id = quelm.start(binary, folder, exit.on_exit, {
  roots = { 'Proj', 'Flux.jl' },
  env = { QUELM_CACHE_HOME = folder .. '/cache', JULIA_BINDIR = folder .. '/julia/bin', JULIA_DEPOT_PATH = folder .. '/depot' },
})
local not_ready = quelm.start_problem(client_id)
if not_ready then
  problem(not_ready)
  return finish()
end

local function indexed()
  local client = vim.lsp.get_client_by_id(client_id)
  local p = client and client.messages.progress['quelm/harvest/0']
  return p ~= nil and p.done == true and (p.message or ''):find('^Indexed') ~= nil
end
if not vim.wait(60000, indexed, 20) then
  problem('the first index did not end')
  return finish()
end

local function open(file) return (quelm.open(client_id, file)) end

local function request(buffer, method, params)
  local result, why = quelm.request(client_id, buffer, method, params, TIMEOUT)
  if why then problem(why) end
  return result
end

local scratch = open(project .. '/src/scratch.jl')

-- The buffer becomes `line`; the answer to `method` at its end.
local function ask_at_end(line, method)
  vim.api.nvim_buf_set_lines(scratch, 0, -1, false, { line })
  local position = { line = 0, character = select(2, vim.str_utfindex(line)) }
  return request(scratch, method or 'textDocument/completion',
    { textDocument = { uri = vim.uri_from_bufnr(scratch) }, position = position })
end

local function expect(what, got, wanted)
  if not vim.deep_equal(got, wanted) then
    problem(string.format('%s: got %s, wanted %s', what, vim.inspect(got), vim.inspect(wanted)))
  end
end

local function find_item(items, label, kind)
  for _, item in ipairs(items or {}) do
    if item.label == label and (kind == nil or item.kind == kind) then return item end
  end
end

-- 1. println from the installation's Base, resolved to its signature and docstring.
local println = find_item(ask_at_end('prin'), 'println')
expect('println', println and vim.tbl_extend('force', println, { sortText = 'kept' }), { label = 'println', kind = 3,
  detail = 'Base', data = { module_path = { 'Base' }, name = 'println' }, sortText = 'kept' })
if println then
  local resolved = request(scratch, 'completionItem/resolve', println) or {}
  expect('resolved detail', resolved.detail, PRINTLN_SIGNATURE)
  local doc = resolved.documentation or {}
  if doc.kind ~= 'markdown' or not (doc.value or ''):find(PRINTLN_DOC, 1, true) then
    problem('resolved documentation: ' .. vim.inspect(doc))
  end
end

-- 2. Signature help: println's parameters, and ten of clamp's twelve methods.
local help = ask_at_end('println(io, ', 'textDocument/signatureHelp') or {}
local signature = (help.signatures or {})[1] or {}
expect('println signature', { signature.label, signature.parameters, help.activeParameter },
  { PRINTLN_SIGNATURE, { { label = { 8, 14 } }, { label = { 16, 21 } } }, 1 })
local clamp = ask_at_end('clamp(1, ', 'textDocument/signatureHelp') or {}
local clamp_labels = {}
for _, s in ipairs(clamp.signatures or {}) do table.insert(clamp_labels, s.label) end
local wanted_clamp = {}
for i = 1, 10 do table.insert(wanted_clamp, 'clamp(x::' .. CLAMP_TYPES[i] .. ', lo, hi)') end
expect('clamp signatures', clamp_labels, wanted_clamp)

-- 3. Flux's functions, types and sub-modules.
local members = ask_at_end('Flux.') or {}
for _, wanted in ipairs({ { 'glorot_uniform', 3 }, { 'Dense', 7 }, { 'Chain', 7 }, { 'Losses', 9 }, { 'Optimise', 9 } }) do
  local item = find_item(members, wanted[1], wanted[2])
  if not item or item.detail ~= 'Flux' then problem('Flux.' .. wanted[1] .. ' of kind ' .. wanted[2] .. ': ' .. vim.inspect(item)) end
end

-- 4. In functor.jl's jldoctest, `julia> d = Dropout(0.3)` binds d for the later prompts.
local functor = open(folder .. '/Flux.jl/src/functor.jl')
local position
for number, line in ipairs(vim.api.nvim_buf_get_lines(functor, 0, -1, false)) do
  local at = line:find('julia> testmode!(d)   # dropout', 1, true)
  if at and not position then position = { line = number - 1, character = at - 1 + #'julia> testmode!(d' } end
end
if not position then
  problem('no doctest line in functor.jl')
else
  local items = request(functor, 'textDocument/completion',
    { textDocument = { uri = vim.uri_from_bufnr(functor) }, position = position }) or {}
  local d = find_item(items, 'd')
  expect('the doctest local d', d and { d.kind, d.detail }, { 6, 'global' })
  if find_item(items, 'julia') then problem('the prompt is offered as a name') end
end

exit.stop(client_id, problems)
vim.fn.delete(folder, 'rf')
finish('resolve, signatures, members and doctest locals from the index')
