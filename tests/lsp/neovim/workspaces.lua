-- Neovim at a repository root whose Project.toml lists two member packages
-- in [workspace] (B uses A's `parsestmt`, which A defines in one file and
-- uses in another; A's test folder loads A and includes a test file): the
-- first pass ends "Indexed 4 packages" (Base, Core, A and B),
-- vim.lsp.buf.definition from B and from the test file jumps to A's
-- definition, hover in B shows its docstring, vim.lsp.buf.references fills
-- the quickfix list with the uses in every file, signature help in B labels
-- A's method, and vim.lsp.buf.rename from the test file edits all of them.
-- Run as
--   QUELM_BINARY=build/quelm nvim --headless -u NONE -i NONE -n -c "luafile workspaces.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local problems = {}
local TIMEOUT = 60000

local function problem(text) table.insert(problems, text) end

local folder = quelm.folder()
local function write(name, lines) return quelm.write(folder, name, lines) end
write('Project.toml', { '[workspace]', 'projects = ["A", "B"]' })
write('A/Project.toml', { 'name = "A"', 'uuid = "11111111-1111-4111-8111-111111111111"' })
write('A/src/A.jl', { 'module A', '', 'export parsestmt', '', 'include("parse.jl")', 'include("use.jl")', '', 'end' })
local parse = write('A/src/parse.jl', { '"""', 'Parse one statement.', '"""',
  'parsestmt(text::String, strict::Bool) = strict ? text : ""' })
write('A/src/use.jl', { 'parseall(text) = parsestmt(text, true)' })
write('A/test/runtests.jl', { 'using A', 'using Test', '', 'include("parser_api.jl")' })
local api = write('A/test/parser_api.jl', { '@test parsestmt("x", true) == "x"' })
write('B/Project.toml', { 'name = "B"', 'uuid = "22222222-2222-4222-8222-222222222222"', '', '[deps]',
  'A = "11111111-1111-4111-8111-111111111111"' })
local b = write('B/src/B.jl', { 'module B', '', 'using A', '', 'run(text) = parsestmt(text, false)', '', 'end' })

local exit = quelm.exit_watch()
local client_id = quelm.start(binary, folder, exit.on_exit)
local function finish(summary)
  if client_id then exit.stop(client_id, problems) end
  vim.fn.delete(folder, 'rf')
  quelm.finish(problems, summary or 'the members and the test folder answered across each other')
end
local not_ready = quelm.start_problem(client_id, TIMEOUT)
if not_ready then
  problem(not_ready)
  client_id = nil
  return finish()
end

local function indexed()
  local client = vim.lsp.get_client_by_id(client_id)
  local p = client and client.messages.progress['quelm/harvest/0']
  return p ~= nil and p.done == true and p.message == 'Indexed 4 packages'
end

local function cursor_on(buffer, needle)
  local missing = quelm.cursor_on(buffer, needle)
  if missing then problem(missing) end
end

local b_buffer = quelm.open(client_id, b)
if not vim.wait(TIMEOUT, indexed, 20) then
  local client = vim.lsp.get_client_by_id(client_id)
  problem('the first pass did not end "Indexed 4 packages": ' .. vim.inspect(client and client.messages.progress))
  return finish()
end

-- Definition from B and from the test file: line 4 of A/src/parse.jl.
for _, file in ipairs({ b, api }) do
  local buffer = quelm.open(client_id, file)
  cursor_on(buffer, 'parsestmt(')
  vim.wait(TIMEOUT, function()
    local answer = quelm.request(client_id, buffer, 'textDocument/definition', vim.lsp.util.make_position_params(), TIMEOUT)
    return answer ~= nil and not vim.tbl_isempty(answer)
  end, 100)
  vim.lsp.buf.definition()
  local arrived = vim.wait(TIMEOUT, function() return vim.api.nvim_buf_get_name(0) == parse end, 10)
  local line = vim.api.nvim_win_get_cursor(0)[1]
  if not arrived or line ~= 4 then problem(string.format('definition from %s went to %s:%d', file, vim.api.nvim_buf_get_name(0), line)) end
end

-- Hover and signature help in B.
quelm.open(client_id, b)
cursor_on(b_buffer, 'parsestmt(')
local hover = quelm.request(client_id, b_buffer, 'textDocument/hover', vim.lsp.util.make_position_params(), TIMEOUT)
if not (hover and hover.contents.value:find('Parse one statement.', 1, true)) then problem('hover in B: ' .. vim.inspect(hover)) end
cursor_on(b_buffer, 'false)')
local help = quelm.request(client_id, b_buffer, 'textDocument/signatureHelp', vim.lsp.util.make_position_params(), TIMEOUT)
local label = help and help.signatures and help.signatures[1] and help.signatures[1].label
if label ~= 'parsestmt(text::String, strict::Bool)' then problem('signature help in B: ' .. vim.inspect(help)) end

-- References from the definition: the quickfix list names every file.
local parse_buffer = quelm.open(client_id, parse)
cursor_on(parse_buffer, 'parsestmt(text::')
vim.fn.setqflist({}, 'r')
vim.lsp.buf.references({ includeDeclaration = true })
vim.wait(TIMEOUT, function() return #vim.fn.getqflist() > 0 end, 10)
local files = {}
for _, item in ipairs(vim.fn.getqflist()) do
  local name = vim.api.nvim_buf_get_name(item.bufnr):sub(#folder + 2)
  files[name] = true
end
for _, name in ipairs({ 'A/src/A.jl', 'A/src/parse.jl', 'A/src/use.jl', 'A/test/parser_api.jl', 'B/src/B.jl' }) do
  if not files[name] then problem('no reference in ' .. name .. ': ' .. vim.inspect(vim.fn.getqflist())) end
end

-- Rename from the test file: every buffer holds the new name, none the old.
local api_buffer = quelm.open(client_id, api)
cursor_on(api_buffer, 'parsestmt(')
vim.lsp.buf.rename('parse_statement')
local function renamed(file)
  local buffer = vim.fn.bufnr(file)
  if buffer < 0 then return false end
  local text = table.concat(vim.api.nvim_buf_get_lines(buffer, 0, -1, false), '\n')
  return text:find('parse_statement', 1, true) ~= nil and text:find('parsestmt', 1, true) == nil
end
local all = { folder .. '/A/src/A.jl', parse, folder .. '/A/src/use.jl', api, b }
if not vim.wait(TIMEOUT, function()
  for _, file in ipairs(all) do if not renamed(file) then return false end end
  return true
end, 20) then
  for _, file in ipairs(all) do if not renamed(file) then problem('the rename left ' .. file) end end
end

finish()
