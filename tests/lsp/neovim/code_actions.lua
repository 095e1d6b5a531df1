-- Neovim opens a corpus file with a probe function appended whose line holds
-- `x == nothing` after an emoji (4 bytes, 2 UTF-16 units), waits for quelm's
-- diagnostic of it, puts the cursor on it and runs vim.lsp.buf.code_action,
-- choosing the preferred (safe) action; the fix must land on `==` and
-- nowhere else. Then :wq, and the server's exit code is written to
-- QUELM_EXIT_FILE for wq_session.sh to judge. Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS_FILE=FILE QUELM_EXIT_FILE=OUT nvim --headless -u NONE -i NONE -n -c "luafile code_actions.lua"
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local source = os.getenv('QUELM_CORPUS_FILE')
local exit_file = os.getenv('QUELM_EXIT_FILE')
local quelm = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/quelm_client.lua')
local problems = {}

local function finish() quelm.finish(problems, 'the safe fix was applied where the diagnostic was', 'wq') end

local folder = quelm.folder()
local lines = source and vim.fn.readfile(source) or {}
local probe = '    s = "😀"; y = x == nothing'
vim.list_extend(lines, { '', 'function quelm_probe(x)', probe, '    return s, y', 'end' })
local file = folder .. '/probe.jl'
vim.fn.writefile(lines, file)
local probe_line = #lines - 3

local client_id = quelm.start(binary, folder, quelm.exit_to_file(exit_file))
local not_ready = quelm.start_problem(client_id)
if not_ready then
  table.insert(problems, not_ready)
  return finish()
end
local buffer = quelm.open(client_id, file)

local function comparison_diagnostic()
  for _, d in ipairs(vim.diagnostic.get(buffer, { lnum = probe_line })) do
    if d.source == 'quelm' and d.message:find('nothing', 1, true) then return d end
  end
end

if not vim.wait(30000, function() return comparison_diagnostic() ~= nil end, 20) then
  table.insert(problems, 'no quelm diagnostic for `x == nothing`')
  return finish()
end

-- The menu an editor would show: the preferred action is taken.
local offered = {}
vim.ui.select = function(items, _, on_choice)
  for _, item in ipairs(items) do
    table.insert(offered, item[2].title)
    if item[2].isPreferred then return on_choice(item) end
  end
  on_choice(nil)
end
local column = #'    s = "😀"; y = x '
vim.api.nvim_win_set_cursor(0, { probe_line + 1, column })
vim.lsp.buf.code_action()

local expected = '    s = "😀"; y = x === nothing'
local applied = vim.wait(20000, function()
  return vim.api.nvim_buf_get_lines(buffer, probe_line, probe_line + 1, false)[1] == expected
end, 20)
if not applied then
  local now = vim.api.nvim_buf_get_lines(buffer, probe_line, probe_line + 1, false)[1]
  table.insert(problems, string.format('the line reads %q after the code action (offered: %s)', now,
    table.concat(offered, '; ')))
end
local others = vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
others[probe_line + 1] = probe
if table.concat(others, '\n') ~= table.concat(lines, '\n') then
  table.insert(problems, 'the code action changed other lines')
end
finish()
