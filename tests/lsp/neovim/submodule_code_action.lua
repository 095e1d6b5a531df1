-- A code action in a file that a sub-module includes, as Neovim 0.7.2 runs
-- it: package Ca, made here, with `module Sub; using ..Ca; include("inner.jl")`
-- and `for i in 1:length(xs)` in inner.jl. Once the package is indexed (the
-- file is then judged in Ca.Sub), vim.lsp.buf.code_action on the finding
-- offers its unsafe fix, the fix is applied, and the finding goes. Run as
--   QUELM_BINARY=build/quelm nvim --headless -u NONE -i NONE -n -c "luafile submodule_code_action.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local verdict = quelm.verdict('the fix of a sub-module file was offered, applied and its finding cleared')
local TIMEOUT = 30000

local folder = quelm.folder()
local package = folder .. '/Ca'
local files = {
  ['Project.toml'] = { 'name = "Ca"', 'uuid = "6c1f2a7e-58d4-4b9e-9a57-0f3c2d1e4b6a"' },
  ['src/Ca.jl'] = { 'module Ca', 'include("Sub.jl")', 'end' },
  ['src/Sub.jl'] = { 'module Sub', 'using ..Ca', 'include("inner.jl")', 'end' },
  ['src/inner.jl'] = { 'function f(xs)', '    s = 0', '    for i in 1:length(xs)', '        s += xs[i]', '    end',
    '    return s', 'end' },
}
vim.fn.mkdir(package .. '/src', 'p')
for name, lines in pairs(files) do vim.fn.writefile(lines, package .. '/' .. name) end

local client = verdict.start(binary, folder, { roots = { 'Ca' } }, TIMEOUT)
if client == nil then return verdict.finish() end
local buffer = quelm.open(verdict.client_id, package .. '/src/inner.jl')

local function indexed()
  for _, p in pairs(client.messages.progress) do
    if p.done == true and (p.message or ''):find('^Indexed') then return true end
  end
  return false
end

local function finding()
  for _, d in ipairs(vim.diagnostic.get(buffer, { lnum = 2 })) do
    if d.source == 'quelm' and d.message:find('eachindex', 1, true) then return d end
  end
end

if not vim.wait(TIMEOUT, indexed, 20) then
  verdict.problem('the package was not indexed: ' .. vim.inspect(client.messages.progress))
  return verdict.finish()
end
if not vim.wait(TIMEOUT, function() return finding() ~= nil end, 20) then
  verdict.problem('no quelm finding for `1:length(xs)`')
  return verdict.finish()
end

local offered = {}
vim.ui.select = function(items, _, on_choice)
  for _, item in ipairs(items) do
    table.insert(offered, item[2].title)
    if item[2].title == 'Replace `1:length` with `eachindex` (unsafe)' then return on_choice(item) end
  end
  on_choice(nil)
end
vim.api.nvim_win_set_cursor(0, { 3, #'    for i in 1:' })
vim.lsp.buf.code_action()

local wanted = '    for i in eachindex(xs)'
local applied = vim.wait(TIMEOUT, function()
  return vim.api.nvim_buf_get_lines(buffer, 2, 3, false)[1] == wanted
end, 20)
if not applied then
  verdict.problem(string.format('the line reads %q after the code action (offered: %s)',
    vim.api.nvim_buf_get_lines(buffer, 2, 3, false)[1], table.concat(offered, '; ')))
elseif not vim.wait(TIMEOUT, function() return finding() == nil end, 20) then
  verdict.problem('the finding stayed after its fix')
end
verdict.finish()
