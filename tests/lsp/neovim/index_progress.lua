-- Neovim's own progress handling of the index loader: a package project
-- is indexed ("Indexed 3 packages": the built-in Base and Core and the
-- project), a save in its src re-indexes it, and every progress token the
-- server created ends done. Run as
--   QUELM_BINARY=build/quelm nvim --headless -u NONE -i NONE -n -c "luafile index_progress.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local stop_and_check = dofile(here .. '/server_exit.lua')
local quelm = dofile(here .. '/quelm_client.lua')
local problems = {}

local function finish()
  if #problems == 0 then
    io.stderr:write('neovim: every progress token of the index loader ended done\n')
    vim.cmd('qall!')
  else
    io.stderr:write(table.concat(problems, '\n') .. '\n')
    vim.cmd('cquit 1')
  end
end

local folder = quelm.folder()
vim.fn.writefile({ 'name = "Proj"', 'uuid = "11111111-1111-4111-8111-111111111111"' }, folder .. '/Project.toml')
vim.fn.mkdir(folder .. '/src', 'p')
local file = folder .. '/src/Proj.jl'
vim.fn.writefile({ 'module Proj', 'area(r) = r^2', 'end' }, file)

local exit_code, exit_signal
local client_id = quelm.start(binary, folder, function(code, signal) exit_code, exit_signal = code, signal end)
if client_id == nil then
  table.insert(problems, 'the client did not start')
  return finish()
end
vim.cmd('edit ' .. vim.fn.fnameescape(file))
vim.lsp.buf_attach_client(vim.api.nvim_get_current_buf(), client_id)

local function progress(token)
  local client = vim.lsp.get_client_by_id(client_id)
  return client and client.messages.progress[token]
end

local function ended_with(token, message)
  local p = progress(token)
  return p ~= nil and p.done == true and p.message == message
end

if not vim.wait(30000, function() return ended_with('quelm/harvest/0', 'Indexed 3 packages') end, 20) then
  table.insert(problems, 'the first pass did not end with "Indexed 3 packages": ' .. vim.inspect(progress('quelm/harvest/0')))
else
  vim.cmd('write')
  if not vim.wait(30000, function() return ended_with('quelm/harvest/1', 'Re-indexed Proj') end, 20) then
    table.insert(problems, 'the save did not re-index Proj: ' .. vim.inspect(progress('quelm/harvest/1')))
  end
end

local client = vim.lsp.get_client_by_id(client_id)
for token, p in pairs(client and client.messages.progress or {}) do
  if p.done ~= true then table.insert(problems, 'progress ' .. tostring(token) .. ' did not end: ' .. vim.inspect(p)) end
  if p.title ~= nil and p.title ~= 'Indexing Julia environment' then
    table.insert(problems, 'progress ' .. tostring(token) .. ' has the title ' .. p.title)
  end
end

stop_and_check(client_id, function() if exit_code ~= nil then return exit_code, exit_signal end end, problems)
vim.fn.delete(folder, 'rf')
finish()
