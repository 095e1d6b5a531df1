-- Neovim's own progress handling of the index loader: a package project
-- is indexed ("Indexed 3 packages": the built-in Base and Core and the
-- project), a save in its src re-indexes it, and every progress token the
-- server created ends done. Run as
--   QUELM_BINARY=build/quelm nvim --headless -u NONE -i NONE -n -c "luafile index_progress.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local problems = {}

local function finish() quelm.finish(problems, 'every progress token of the index loader ended done') end

local folder = quelm.folder()
vim.fn.writefile({ 'name = "Proj"', 'uuid = "11111111-1111-4111-8111-111111111111"' }, folder .. '/Project.toml')
vim.fn.mkdir(folder .. '/src', 'p')
local file = folder .. '/src/Proj.jl'
vim.fn.writefile({ 'module Proj', 'area(r) = r^2', 'end' }, file)

local exit = quelm.exit_watch()
local client_id = quelm.start(binary, folder, exit.on_exit)
local not_ready = quelm.start_problem(client_id)
if not_ready then
  table.insert(problems, not_ready)
  return finish()
end
quelm.open(client_id, file)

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

exit.stop(client_id, problems)
vim.fn.delete(folder, 'rf')
finish()
