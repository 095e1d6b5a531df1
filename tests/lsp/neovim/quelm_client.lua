-- What the Neovim scripts share: a folder of their own (no user or project
-- quelm.toml applies), a corpus copy with a probe function appended (an
-- unused variable after an emoji, which takes 4 bytes and 2 UTF-16 units),
-- the quelm client started there, and the probe's diagnostic.
local M = {}

M.probe_line = '  s = "😀"; unused_probe = 1'

function M.folder()
  local folder = vim.fn.tempname()
  vim.fn.mkdir(folder .. '/.git', 'p')
  return folder
end

-- Writes `source` with the probe appended as folder/name; gives its path
-- and its lines.
function M.write_probe(source, folder, name)
  local lines = vim.fn.readfile(source)
  vim.list_extend(lines, { '', 'function quelm_probe()', M.probe_line, '  return s', 'end' })
  local file = folder .. '/' .. name
  vim.fn.writefile(lines, file)
  return file, lines
end

function M.start(binary, folder, on_exit)
  return vim.lsp.start_client({
    name = 'quelm',
    cmd = { binary, 'lsp' },
    cmd_env = { QUELM_LOG = 'off', HOME = folder, XDG_CONFIG_HOME = folder .. '/.config' },
    root_dir = folder,
    on_exit = on_exit,
  })
end

function M.probe_diagnostic(buffer)
  for _, d in ipairs(vim.diagnostic.get(buffer)) do
    if d.source == 'quelm' and d.message:find('unused_probe', 1, true) then return d end
  end
end

return M
