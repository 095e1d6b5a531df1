-- Neovim opens a corpus file with an unused variable added after an emoji,
-- expects quelm's diagnostic for it, types after the emoji (an incremental
-- change in UTF-16) and expects the diagnostic to move, then quits and
-- expects the server to end with code 0. Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS_FILE=FILE nvim --headless -u NONE -i NONE -n -c "luafile diagnostics.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local source = os.getenv('QUELM_CORPUS_FILE')
local quelm = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/quelm_client.lua')
local problems = {}

local function finish() quelm.finish(problems, 'the diagnostic was shown and moved with the edit') end

local folder = quelm.folder()
local file, lines = quelm.write_probe(source, folder, 'probe.jl')

local exit = quelm.exit_watch()
local client_id = quelm.start(binary, folder, exit.on_exit)
local not_ready = quelm.start_problem(client_id)
if not_ready then
  table.insert(problems, not_ready)
  return finish()
end

local buffer = quelm.open(client_id, file)

local function probe_diagnostic() return quelm.probe_diagnostic(buffer) end

if not vim.wait(30000, function() return probe_diagnostic() ~= nil end, 20) then
  table.insert(problems, 'no quelm diagnostic for unused_probe')
else
  local before = probe_diagnostic()
  local line = #lines - 3
  if before.lnum ~= line or before.col ~= #'  s = "😀"; ' then
    table.insert(problems, string.format('the diagnostic is at %d:%d, not %d:%d', before.lnum, before.col, line,
      #'  s = "😀"; '))
  end
  -- Typed after the emoji, inside the string.
  local after_emoji = #'  s = "😀'
  vim.api.nvim_buf_set_text(buffer, line, after_emoji, line, after_emoji, { 'xx' })
  local moved = vim.wait(30000, function()
    local d = probe_diagnostic()
    return d ~= nil and d.col == before.col + 2
  end, 20)
  if not moved then
    local d = probe_diagnostic()
    table.insert(problems, 'the diagnostic did not move with the edit: ' .. (d and (d.lnum .. ':' .. d.col) or 'gone'))
  end
end

exit.stop(client_id, problems)
vim.fn.delete(folder, 'rf')
finish()
