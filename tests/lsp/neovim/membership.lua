-- Neovim at a monorepo root whose package reaches its files through a loop
-- of computed includes, with a package extension under ext/ and a member
-- under lib/ that no table lists: workspace symbols find the type behind the
-- loop and the unlisted member's type, vim.lsp.buf.definition from the
-- extension lists the methods behind the loop and in the extension,
-- vim.lsp.buf.references fills the
-- quickfix list with the uses in the extension and in a test behind
-- runtests.jl's loop, and vim.lsp.buf.rename edits all of them.
-- Run as
--   QUELM_BINARY=build/quelm nvim --headless -u NONE -i NONE -n -c "luafile membership.lua"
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
write('Project.toml', { 'name = "Mono"', 'uuid = "11111111-1111-4111-8111-111111111111"', '',
  '[weakdeps]', 'Weak = "33333333-3333-4333-8333-333333333333"', '', '[extensions]', 'MonoWeakExt = "Weak"' })
write('src/Mono.jl', { 'module Mono', 'export Normal, density', 'for f in ["normal.jl"]',
  '    include(joinpath("univariate", f))', 'end', 'end' })
local normal = write('src/univariate/normal.jl', { 'struct Normal end', 'density(d::Normal) = 1' })
local ext = write('ext/MonoWeakExt.jl', { 'module MonoWeakExt', 'using Mono, Weak', 'Mono.density(w::Weak.Thing) = 2',
  'twice(d) = density(d) * 2', 'end' })
write('test/runtests.jl', { 'using Test', 'for t in ["t_density.jl"]', '    include(t)', 'end' })
local t = write('test/t_density.jl', { 'using Mono', '@test density(Normal()) == 1' })
write('lib/Side/Project.toml', { 'name = "Side"', 'uuid = "22222222-2222-4222-8222-222222222222"' })
write('lib/Side/src/Side.jl', { 'module Side', 'struct SideThing end', 'end' })

local exit = quelm.exit_watch()
local client_id = quelm.start(binary, folder, exit.on_exit)
local function finish(summary)
  if client_id then exit.stop(client_id, problems) end
  vim.fn.delete(folder, 'rf')
  quelm.finish(problems, summary or 'files behind loops, extensions and unlisted members answered')
end
local not_ready = quelm.start_problem(client_id, TIMEOUT)
if not_ready then
  problem(not_ready)
  client_id = nil
  return finish()
end

local function cursor_on(buffer, needle)
  local missing = quelm.cursor_on(buffer, needle)
  if missing then problem(missing) end
end

local ext_buffer = quelm.open(client_id, ext)
for query, file in pairs({ Normal = normal, SideThing = folder .. '/lib/Side/src/Side.jl' }) do
  local found
  vim.wait(TIMEOUT, function()
    local answer = quelm.request(client_id, ext_buffer, 'workspace/symbol', { query = query }, TIMEOUT) or {}
    for _, symbol in ipairs(answer) do
      if symbol.name == query then found = vim.uri_to_fname(symbol.location.uri) end
    end
    return found ~= nil
  end, 100)
  if found ~= file then problem('workspace symbol ' .. query .. ': ' .. vim.inspect(found)) end
end

-- Definition from the extension: every method of the package's function,
-- line 2 of the file behind the loop and the extension's own method (line 3),
-- in the quickfix list.
vim.api.nvim_set_current_buf(ext_buffer)
cursor_on(ext_buffer, 'density(d)')
vim.fn.setqflist({}, 'r')
vim.lsp.buf.definition()
vim.wait(TIMEOUT, function() return #vim.fn.getqflist() >= 2 end, 10)
local targets = {}
for _, item in ipairs(vim.fn.getqflist()) do
  table.insert(targets, vim.api.nvim_buf_get_name(item.bufnr):sub(#folder + 2) .. ':' .. item.lnum)
end
table.sort(targets)
if vim.inspect(targets) ~= vim.inspect({ 'ext/MonoWeakExt.jl:3', 'src/univariate/normal.jl:2' }) then
  problem('definition from the extension gave ' .. vim.inspect(targets))
end

-- References from the definition reach the extension and the test.
local normal_buffer = quelm.open(client_id, normal)
vim.api.nvim_set_current_buf(normal_buffer)
cursor_on(normal_buffer, 'density(')
local wanted = { 'src/Mono.jl', 'src/univariate/normal.jl', 'ext/MonoWeakExt.jl', 'test/t_density.jl' }
local files = {}
vim.wait(TIMEOUT, function()
  vim.fn.setqflist({}, 'r')
  vim.lsp.buf.references({ includeDeclaration = true })
  vim.wait(2000, function() return #vim.fn.getqflist() > 0 end, 10)
  files = {}
  for _, item in ipairs(vim.fn.getqflist()) do files[vim.api.nvim_buf_get_name(item.bufnr):sub(#folder + 2)] = true end
  for _, name in ipairs(wanted) do if not files[name] then return false end end
  return true
end, 200)
for _, name in ipairs(wanted) do
  if not files[name] then problem('no reference in ' .. name .. ': ' .. vim.inspect(vim.fn.getqflist())) end
end

-- Rename from the test file: every file holds the new name, none the old.
local t_buffer = quelm.open(client_id, t)
vim.api.nvim_set_current_buf(t_buffer)
cursor_on(t_buffer, 'density(')
vim.lsp.buf.rename('pdf')
local function renamed(file)
  local buffer = vim.fn.bufnr(file)
  if buffer < 0 then return false end
  local text = table.concat(vim.api.nvim_buf_get_lines(buffer, 0, -1, false), '\n')
  return text:find('pdf', 1, true) ~= nil and text:find('density', 1, true) == nil
end
local all = { folder .. '/src/Mono.jl', normal, ext, t }
if not vim.wait(TIMEOUT, function()
  for _, file in ipairs(all) do if not renamed(file) then return false end end
  return true
end, 20) then
  for _, file in ipairs(all) do if not renamed(file) then problem('the rename left ' .. file) end end
end

finish()
