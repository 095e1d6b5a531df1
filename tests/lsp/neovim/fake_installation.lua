-- A fake Julia installation for the Neovim scripts, the tree of
-- tests/lsp/node/fake_installation.js: `bin/`, and under `share/julia` a
-- `base/Base.jl` with one documented `println`, an empty `boot.jl` and an
-- empty `stdlib/v1.13`. The server finds it through JULIA_BINDIR.
local M = {}

M.println_signature = 'println(io::IO, xs...)'
M.println_doc = 'Print `xs` and a newline.'

-- Writes the installation into folder/julia and gives the variables to add
-- to the server's environment.
function M.write(folder)
  local home = folder .. '/julia'
  local share = home .. '/share/julia'
  for _, sub in ipairs({ '/bin', '/share/julia/base', '/share/julia/stdlib/v1.13' }) do vim.fn.mkdir(home .. sub, 'p') end
  vim.fn.writefile({ 'baremodule Base', '', '"""', '    ' .. M.println_signature, '', M.println_doc, '"""',
    M.println_signature .. ' = nothing', '', 'export println', '', 'end' }, share .. '/base/Base.jl')
  vim.fn.writefile({}, share .. '/base/boot.jl')
  return { JULIA_BINDIR = home .. '/bin' }
end

return M
