-- Call and type hierarchies as Neovim 0.7.2 sees them, over a copy of the
-- corpus as a workspace (roots Pkg.jl and Flux.jl), in UTF-16. Type
-- hierarchy through raw requests (0.7.2 has no client for it): the subtypes
-- of Flux's AbstractOptimiser in declaration order, the supertype of
-- Descent. Once the server has indexed the workspace (its progress began
-- before the first document was analysed), vim.lsp.buf.incoming_calls on
-- create_bias fills the quickfix list with its 10 call sites, and
-- vim.lsp.buf.outgoing_calls on API.jl's `up` lists Operations.jl
-- functions. Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS=DIR nvim --headless -u NONE -i NONE -n -c "luafile hierarchies.lua"
-- Neovim's own status is the verdict, with the reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local corpus = os.getenv('QUELM_CORPUS')
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local problems = {}
local TIMEOUT = 60000

local function problem(text)
  if #problems < 50 then table.insert(problems, text) end
end

local exit = quelm.exit_watch()
local client_id

local function finish(summary)
  if client_id then exit.stop(client_id, problems) end
  quelm.finish(problems, summary)
end

local folder = quelm.folder()
quelm.copy_packages(corpus, folder, { 'Pkg.jl', 'Flux.jl' })

-- Whether any work-done progress began, and whether one has ended.
local progress_begun, progress_ended = false, false
local handlers = {
  ['window/workDoneProgress/create'] = function()
    progress_begun = true
    return vim.NIL
  end,
  ['$/progress'] = function(_, result)
    if result and result.value and result.value.kind == 'end' then progress_ended = true end
  end,
}
local published = {}
handlers['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
  published[result.uri] = progress_begun and 'indexing' or 'alone'
  return vim.lsp.handlers['textDocument/publishDiagnostics'](err, result, ctx, config)
end

client_id = quelm.start(binary, folder, exit.on_exit, { roots = { 'Pkg.jl', 'Flux.jl' }, handlers = handlers })
local not_ready = quelm.start_problem(client_id)
if not_ready then
  problem(not_ready)
  return finish()
end

-- Opens the file, attaches it and waits for its diagnostics.
local function open(file)
  local buffer = quelm.open(client_id, file)
  local uri = vim.uri_from_bufnr(buffer)
  if not vim.wait(TIMEOUT, function() return published[uri] ~= nil end, 10) then
    problem(file .. ': no diagnostics published')
  end
  return buffer, uri
end

local function request(buffer, method, params)
  local result, why = quelm.request(client_id, buffer, method, params, TIMEOUT)
  if why then problem(why) end
  return result
end

-- The position of the first line starting with `prefix`, `shift` bytes in.
local function position_of(buffer, prefix, shift)
  for index, line in ipairs(vim.api.nvim_buf_get_lines(buffer, 0, -1, false)) do
    if line:sub(1, #prefix) == prefix then return { line = index - 1, character = shift } end
  end
  problem('no line starts with ' .. prefix)
  return { line = 0, character = 0 }
end

local optimisers, optimisers_uri = open(folder .. '/Flux.jl/src/optimise/optimisers.jl')
local alone = published[optimisers_uri] == 'alone'
local declared = {}
for _, line in ipairs(vim.api.nvim_buf_get_lines(optimisers, 0, -1, false)) do
  local name = line:match('struct ([%w_]+)[^<]*<: AbstractOptimiser%f[^%w_]')
  if name then table.insert(declared, name) end
end
if #declared ~= 20 then problem('expected 20 types written `<: AbstractOptimiser`, found ' .. #declared) end

local textDocument = { uri = optimisers_uri }
local prepared = request(optimisers, 'textDocument/prepareTypeHierarchy',
  { textDocument = textDocument, position = position_of(optimisers, 'abstract type AbstractOptimiser', 14) })
if not (prepared and prepared[1] and prepared[1].name == 'AbstractOptimiser' and prepared[1].kind == 11) then
  problem('prepareTypeHierarchy on AbstractOptimiser: ' .. vim.inspect(prepared))
end

if alone then
  -- The calls on an item read the database's copy of its file, which only
  -- a server that loads its workspace holds.
  return finish('the type item held; this server indexes no workspace, so the calls on items were not checked')
end
if not vim.wait(TIMEOUT, function() return progress_ended end, 10) then
  problem('the indexing progress did not end')
  return finish()
end

local subtype_names = {}
if prepared and prepared[1] then
  for _, item in ipairs(request(optimisers, 'typeHierarchy/subtypes', { item = prepared[1] }) or {}) do
    table.insert(subtype_names, item.name)
  end
end
if not vim.deep_equal(subtype_names, declared) then
  problem('subtypes of AbstractOptimiser: ' .. table.concat(subtype_names, ' '))
end
local descent = request(optimisers, 'textDocument/prepareTypeHierarchy',
  { textDocument = textDocument, position = position_of(optimisers, 'mutable struct Descent', 15) })
local supertypes = descent and descent[1] and request(optimisers, 'typeHierarchy/supertypes', { item = descent[1] })
if not (supertypes and #supertypes == 1 and supertypes[1].name == 'AbstractOptimiser') then
  problem('supertypes of Descent: ' .. vim.inspect(supertypes))
end

-- The quickfix list that the call hierarchy handler fills: one entry per
-- call range, named after the item (for outgoing calls, the callee's file
-- with the caller's line).
local function quickfix_after(run)
  vim.fn.setqflist({}, 'r')
  run()
  vim.wait(TIMEOUT, function() return #vim.fn.getqflist() > 0 end, 10)
  return vim.fn.getqflist()
end

local utils = open(folder .. '/Flux.jl/src/utils.jl')
local bias = position_of(utils, 'function create_bias(', 9)
vim.api.nvim_win_set_cursor(0, { bias.line + 1, bias.character })
local callers = quickfix_after(vim.lsp.buf.incoming_calls)
local files = {}
for _, entry in ipairs(callers) do
  files[vim.fn.fnamemodify(vim.api.nvim_buf_get_name(entry.bufnr), ':t')] = true
end
if #callers ~= 10 then problem('incoming calls of create_bias: ' .. #callers .. ' entries') end
if not (files['basic.jl'] and files['conv.jl'] and files['recurrent.jl'] and vim.tbl_count(files) == 3) then
  problem('incoming calls of create_bias in ' .. table.concat(vim.tbl_keys(files), ' '))
end

vim.cmd('cclose')
local api = open(folder .. '/Pkg.jl/src/API.jl')
local up = position_of(api, 'function up(', 9)
vim.api.nvim_win_set_cursor(0, { up.line + 1, up.character })
local callees = quickfix_after(vim.lsp.buf.outgoing_calls)
local into_operations = 0
for _, entry in ipairs(callees) do
  local file = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(entry.bufnr), ':t')
  if file == 'Operations.jl' and entry.text == 'prune_manifest' then
    into_operations = into_operations + 1
  end
end
if into_operations == 0 then problem('outgoing calls of up: ' .. vim.inspect(vim.tbl_map(function(e) return e.text end, callees))) end
finish(string.format('%d subtypes in order, create_bias with %d call sites, up with %d calls',
  #subtype_names, #callers, #callees))
