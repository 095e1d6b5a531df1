-- Neovim opens a corpus file with its indentation removed, formats it through
-- quelm with formatting_sync and expects the buffer to equal what
-- `quelm format -` makes of the same text; then it writes and quits with
-- :wq, and the server's exit code is written to QUELM_EXIT_FILE for the
-- caller to judge. Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS_FILE=FILE QUELM_EXIT_FILE=OUT nvim --headless -u NONE -i NONE -n -c "luafile formatting.lua"
-- Neovim's own status says whether the buffer was right: 0 when it was, 1
-- otherwise, with the reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local source = os.getenv('QUELM_CORPUS_FILE')
local exit_file = os.getenv('QUELM_EXIT_FILE')
local quelm = dofile(vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h') .. '/quelm_client.lua')
local problems = {}

local folder = quelm.folder()
local lines = {}
for _, line in ipairs(vim.fn.readfile(source)) do table.insert(lines, (line:gsub('^[ \t]+', ''))) end
local file = folder .. '/mangled.jl'
vim.fn.writefile(lines, file)
local mangled = table.concat(lines, '\n') .. '\n'
local expected = vim.fn.system({ binary, 'format', '--no-config', '-' }, mangled)
if vim.v.shell_error ~= 0 then table.insert(problems, 'quelm format - failed: ' .. expected) end

local client_id = quelm.start(binary, folder, quelm.exit_to_file(exit_file))
if client_id == nil then
  table.insert(problems, 'the client did not start')
  vim.cmd('edit ' .. vim.fn.fnameescape(file))
else
  local buffer = quelm.open(client_id, file)
  quelm.wait_initialized(client_id, 10000)
  vim.lsp.buf.formatting_sync(nil, 20000)
  local formatted = table.concat(vim.api.nvim_buf_get_lines(buffer, 0, -1, false), '\n') .. '\n'
  if formatted ~= expected then
    table.insert(problems, string.format('the buffer (%d bytes) differs from quelm format - (%d bytes)', #formatted,
      #expected))
  end
end

quelm.finish(problems, 'the buffer was formatted as quelm format - formats it', 'wq')
