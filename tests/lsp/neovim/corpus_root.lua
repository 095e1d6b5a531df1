-- Neovim with the corpus folder as its one root, given through a link:
-- Neovim names its buffers by their real paths, so the documents' paths are
-- spelled otherwise than the root's files. With every corpus file open,
-- each buffer gets the diagnostics `quelm lint` of the tree gives its file
-- (a benchmark runner includes a file that imports a name after a sibling
-- imported it, and a third file uses it: not unused).
-- Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS=DIR nvim --headless -u NONE -i NONE -n -c "luafile corpus_root.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local corpus = vim.fn.resolve(os.getenv('QUELM_CORPUS'))
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local problems = {}
local TIMEOUT = 60000

local function problem(text) table.insert(problems, text) end

local folder = quelm.folder()
vim.fn.system({ 'ln', '-s', corpus, folder .. '/corpus' })
local exit = quelm.exit_watch()
local client_id = quelm.start(binary, folder, exit.on_exit, { roots = { 'corpus' } })
local function finish()
  if client_id then exit.stop(client_id, problems) end
  vim.fn.delete(folder, 'rf')
  quelm.finish(problems, 'every corpus file published as quelm lint of the tree finds it')
end
local not_ready = quelm.start_problem(client_id, TIMEOUT)
if not_ready then
  problem(not_ready)
  client_id = nil
  return finish()
end

-- What the command line finds, by path below the corpus.
local expected = {}
local lint = vim.fn.json_decode(vim.fn.system(string.format(
  'cd %s && HOME=%s XDG_CONFIG_HOME=%s/.config %s lint --output json . 2>/dev/null', vim.fn.shellescape(folder .. '/corpus'),
  vim.fn.shellescape(folder), vim.fn.shellescape(folder), vim.fn.shellescape(binary))))
for _, d in ipairs(lint) do
  local relative = d.path:gsub('^%./', '')
  expected[relative] = expected[relative] or {}
  table.insert(expected[relative], d.rule .. ' ' .. d.message.body)
end

local buffers = {}
for _, file in ipairs(vim.split(vim.fn.glob(folder .. '/corpus/**/*.jl'), '\n')) do
  local buffer = quelm.open(client_id, file)
  local name = vim.api.nvim_buf_get_name(buffer)
  if name:sub(1, #corpus + 1) ~= corpus .. '/' then problem(file .. ' is named ' .. name) end
  buffers[name:sub(#corpus + 2)] = buffer
end

local function published(buffer)
  local got = {}
  for _, d in ipairs(vim.diagnostic.get(buffer)) do table.insert(got, d.code .. ' ' .. d.message) end
  table.sort(got)
  return got
end
local function wanted(relative)
  local list = vim.deepcopy(expected[relative] or {})
  table.sort(list)
  return list
end
local function all_agree()
  for relative, buffer in pairs(buffers) do
    if vim.inspect(published(buffer)) ~= vim.inspect(wanted(relative)) then return false end
  end
  return true
end
if not vim.wait(TIMEOUT, all_agree, 200) then
  for relative, buffer in pairs(buffers) do
    if vim.inspect(published(buffer)) ~= vim.inspect(wanted(relative)) then
      problem(relative .. ' published ' .. vim.inspect(published(buffer)) .. ', quelm lint gives ' ..
        vim.inspect(wanted(relative)))
    end
  end
end

finish()
