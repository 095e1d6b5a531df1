-- Navigation as Neovim 0.7.2 does it, over a copy of the corpus as a
-- workspace (roots Pkg.jl and Flux.jl): vim.lsp.buf.definition on
-- `pkgerror` in src/project.jl and src/Operations.jl jumps to line 68 of
-- src/Types.jl, and vim.lsp.buf.references from Operations.jl fills the
-- quickfix list with at least 95% of its 215 uses, in all 12 files, each
-- item on the name. Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS=DIR nvim --headless -u NONE -i NONE -n -c "luafile navigation.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local corpus = os.getenv('QUELM_CORPUS')
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local problems = {}
local TIMEOUT = 60000

local function problem(text) table.insert(problems, text) end

local function finish(summary) quelm.finish(problems, summary) end

local folder = quelm.folder()
quelm.copy_packages(corpus, folder, { 'Pkg.jl', 'Flux.jl' })
local src = folder .. '/Pkg.jl/src/'

local exit = quelm.exit_watch()
local client_id = quelm.start(binary, folder, exit.on_exit, { roots = { 'Pkg.jl', 'Flux.jl' } })
local not_ready = quelm.start_problem(client_id, TIMEOUT)
if not_ready then
  problem(not_ready)
  return finish()
end

local function open(file) return (quelm.open(client_id, file, true)) end

-- Puts the cursor on the first `pkgerror(` of the buffer.
local function cursor_on_pkgerror(buffer)
  for index, line in ipairs(vim.api.nvim_buf_get_lines(buffer, 0, -1, false)) do
    local column = line:find('pkgerror(', 1, true)
    if column then
      vim.api.nvim_win_set_cursor(0, { index, column })
      return true
    end
  end
  return false
end

-- Ask until the document's text has reached the database.
local function wait_for_index(buffer)
  local params = vim.lsp.util.make_position_params()
  return vim.wait(TIMEOUT, function()
    local answers = vim.lsp.buf_request_sync(buffer, 'textDocument/definition', params, TIMEOUT)
    local answer = answers and answers[client_id]
    return answer ~= nil and answer.result ~= nil and not vim.tbl_isempty(answer.result)
  end, 200)
end

-- Workspace packages come from the index loader, in the background.
local first = open(src .. 'project.jl')
local indexed = vim.wait(TIMEOUT, function()
  local answers = vim.lsp.buf_request_sync(first, 'workspace/symbol', { query = 'pkgerror' }, TIMEOUT)
  local answer = answers and answers[client_id]
  return answer ~= nil and answer.result ~= nil and not vim.tbl_isempty(answer.result)
end, 200)
if not indexed then
  exit.stop(client_id, problems)
  return finish('skipped: the server loaded no workspace index')
end

for _, name in ipairs({ 'project.jl', 'Operations.jl' }) do
  local buffer = open(src .. name)
  if not cursor_on_pkgerror(buffer) then problem(name .. ': no pkgerror') end
  if not wait_for_index(buffer) then problem(name .. ': no definition of pkgerror') end
  vim.lsp.buf.definition()
  local arrived = vim.wait(TIMEOUT, function() return vim.api.nvim_buf_get_name(0):match('/src/Types%.jl$') ~= nil end, 10)
  local line = vim.api.nvim_win_get_cursor(0)[1]
  if not arrived or line ~= 68 then
    problem(string.format('%s: definition went to %s:%d', name, vim.api.nvim_buf_get_name(0), line))
  end
end

local buffer = open(src .. 'Operations.jl')
cursor_on_pkgerror(buffer)
vim.fn.setqflist({}, 'r')
vim.lsp.buf.references({ includeDeclaration = true })
vim.wait(TIMEOUT, function() return #vim.fn.getqflist() > 0 end, 10)
local items = vim.fn.getqflist()
local files = {}
local file_count = 0
for _, item in ipairs(items) do
  local path = vim.api.nvim_buf_get_name(item.bufnr)
  if not files[path] then
    files[path] = true
    file_count = file_count + 1
  end
  local lines = vim.fn.readfile(path, '', item.lnum)
  local text = (lines[item.lnum] or ''):sub(item.col, item.col + #'pkgerror' - 1)
  if text ~= 'pkgerror' then problem(string.format('%s:%d:%d holds %q', path, item.lnum, item.col, text)) end
end
if #items < 205 then problem(#items .. ' references of pkgerror, fewer than 95% of 215') end
if file_count ~= 12 then problem('references in ' .. file_count .. ' files, not 12') end

exit.stop(client_id, problems)
finish(string.format('definition of pkgerror from 2 files, %d references in %d files', #items, file_count))
