-- Neovim opens a corpus file with an unused variable added after an emoji,
-- expects quelm's diagnostic for it, types after the emoji (an incremental
-- change in UTF-16) and expects the diagnostic to move, then quits and
-- expects the server to end with code 0. Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS_FILE=FILE nvim --headless -u NONE -i NONE -n -c "luafile diagnostics.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local source = os.getenv('QUELM_CORPUS_FILE')
local stop_and_check = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/server_exit.lua')
local quelm = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/quelm_client.lua')
local problems = {}

local function finish()
  if #problems == 0 then
    io.stderr:write('neovim: the diagnostic was shown and moved with the edit\n')
    vim.cmd('qall!')
  else
    io.stderr:write(table.concat(problems, '\n') .. '\n')
    vim.cmd('cquit 1')
  end
end

local folder = quelm.folder()
local file, lines = quelm.write_probe(source, folder, 'probe.jl')

local exit_code, exit_signal
local client_id = quelm.start(binary, folder, function(code, signal) exit_code, exit_signal = code, signal end)
if client_id == nil then
  table.insert(problems, 'the client did not start')
  return finish()
end

vim.cmd('edit ' .. vim.fn.fnameescape(file))
local buffer = vim.api.nvim_get_current_buf()
vim.lsp.buf_attach_client(buffer, client_id)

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

stop_and_check(client_id, function() if exit_code ~= nil then return exit_code, exit_signal end end, problems)
vim.fn.delete(folder, 'rf')
finish()
