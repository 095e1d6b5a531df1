-- A package made at test time as Neovim 0.7.2 sees it: its test file reaches
-- the package through a module alias (`const HT = WebPkg`), so hover,
-- definition, references and completion after `HT.` answer the package's
-- function, and a rename of that function, applied with
-- vim.lsp.util.apply_workspace_edit and :wall, leaves no use of the old
-- name and a package that lints without syntax errors. A rename onto
-- another function of the package is refused with -32803, naming the clash;
-- in a loop's `@eval`, the inner call goes to every method of the module's
-- function. The published diagnostics keep the import nobody reads and
-- drop the one the tests read through the alias. Run as
--   QUELM_BINARY=build/quelm nvim --headless -u NONE -i NONE -n -c "luafile module_aliases.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local TIMEOUT = 60000
local verdict = quelm.verdict('a module alias, a refused rename and @eval methods in a loop')
local problem, finish = verdict.problem, verdict.finish

local folder = quelm.folder()
local pkg = folder .. '/WebPkg'
local files = {
  ['Project.toml'] = { 'name = "WebPkg"', 'uuid = "11111111-2222-3333-4444-555555555555"' },
  ['src/WebPkg.jl'] = { 'module WebPkg', 'include("cookies.jl")', 'using .Cookies: SameSiteLaxMode, SameSiteStrictMode',
    'decode_header_block(bytes) = bytes', 'encode_block(x) = decode_header_block(x)',
    '_pullback(cx, x) = x', 'for f in (:sin, :cos)', '    @eval function _pullback(cx, ::typeof($f), x)',
    '        _pullback(cx, x)', '    end', 'end', 'end' },
  ['src/cookies.jl'] = { 'module Cookies', 'const SameSiteLaxMode = 1', 'const SameSiteStrictMode = 2', 'end' },
  ['test/runtests.jl'] = { 'using Test', 'using WebPkg', 'const HT = WebPkg',
    '@test HT.decode_header_block([0x01]) == [0x01]', '@test HT.SameSiteLaxMode == 1', 'HT.encode_block' },
}
for name, lines in pairs(files) do quelm.write(pkg, name, lines) end

local client = verdict.start(binary, folder, { roots = { 'WebPkg' } }, TIMEOUT)
if not client then return finish() end
local client_id = verdict.client_id

local main = quelm.open(client_id, pkg .. '/src/WebPkg.jl')
local tests = quelm.open(client_id, pkg .. '/test/runtests.jl')
local tests_uri = vim.uri_from_bufnr(tests)

local function request(buffer, method, params)
  local result, why = quelm.request(client_id, buffer, method, params, TIMEOUT)
  if why then problem(why) end
  return result
end

local at = quelm.at

local function spots(locations)
  local out = {}
  for _, location in ipairs(locations or {}) do
    table.insert(out, vim.fn.fnamemodify(vim.uri_to_fname(location.uri), ':t') .. ':' .. location.range.start.line ..
      ':' .. location.range.start.character)
  end
  table.sort(out)
  return table.concat(out, ' ')
end

-- The import the tests read as `HT.SameSiteLaxMode` is used; the other is not.
local function messages(buffer)
  local out = {}
  for _, d in ipairs(vim.diagnostic.get(buffer)) do table.insert(out, d.message) end
  table.sort(out)
  return table.concat(out, ' | ')
end
if not vim.wait(TIMEOUT, function() return messages(main):find('SameSiteStrictMode', 1, true) ~= nil end, 100) then
  problem('no diagnostics of src/WebPkg.jl: ' .. messages(main))
end
vim.wait(500, function() return false end, 100)
if messages(main) ~= '`SameSiteStrictMode` is imported but never used' then
  problem('diagnostics of src/WebPkg.jl: ' .. messages(main))
end

-- `HT.decode_header_block` on line 3 of the tests.
local call = at(tests, 3, 12)
local hover = request(tests, 'textDocument/hover', call)
if hover == nil or not hover.contents.value:find('decode_header_block(bytes)', 1, true) then
  problem('hover through the alias: ' .. vim.inspect(hover))
end
local definition = request(tests, 'textDocument/definition', call)
if spots(definition and (definition.uri and { definition } or definition)) ~= 'WebPkg.jl:3:0' then
  problem('definition through the alias: ' .. vim.inspect(definition))
end
local refs = request(tests, 'textDocument/references', vim.tbl_extend('force', call, { context = { includeDeclaration = true } }))
if spots(refs) ~= 'WebPkg.jl:3:0 WebPkg.jl:4:18 runtests.jl:3:9' then problem('references: ' .. vim.inspect(refs)) end
local completion = request(tests, 'textDocument/completion', at(tests, 5, 6))
local labels = {}
for _, item in ipairs(completion and (completion.items or completion) or {}) do labels[item.label] = true end
if not (labels['encode_block'] and labels['decode_header_block']) then
  problem('completion after HT.: ' .. vim.inspect(vim.tbl_keys(labels)))
end

-- The inner `_pullback` of the loop's `@eval` (line 8) is the module's function.
local inner = request(main, 'textDocument/definition', at(main, 8, 10))
if spots(inner) ~= 'WebPkg.jl:5:0 WebPkg.jl:7:19' then problem('definition inside @eval: ' .. vim.inspect(inner)) end

-- A rename onto another function of the package is refused.
local answers = vim.lsp.buf_request_sync(tests, 'textDocument/rename',
  vim.tbl_extend('force', call, { newName = 'encode_block' }), TIMEOUT)
local answer = answers and answers[client_id]
local refused = answer and (answer.err or answer.error)
if not (refused and refused.code == -32803 and refused.message ==
    'cannot rename `decode_header_block` to `encode_block`: `encode_block` is already a global of module WebPkg') then
  problem('rename onto encode_block: ' .. vim.inspect(answers))
end

-- The rename through the alias, applied and written.
local edit = request(tests, 'textDocument/rename', vim.tbl_extend('force', call, { newName = 'decode_block' }))
if not (edit and edit.changes and edit.changes[tests_uri]) then
  problem('rename through the alias: ' .. vim.inspect(edit))
  return finish()
end
vim.lsp.util.apply_workspace_edit(edit, client.offset_encoding)
vim.cmd('silent wall')
for _, file in ipairs({ 'src/WebPkg.jl', 'test/runtests.jl' }) do
  for index, line in ipairs(vim.fn.readfile(pkg .. '/' .. file)) do
    if line:find('decode_header_block', 1, true) then problem(file .. ':' .. index .. ' still reads ' .. line) end
  end
end
local lint = vim.fn.system('cd ' .. vim.fn.shellescape(pkg) .. ' && HOME=' .. vim.fn.shellescape(folder) ..
  ' ' .. vim.fn.shellescape(binary) .. ' lint --output concise . 2>&1')
if lint:find('parse-error', 1, true) then problem('after the rename: ' .. lint) end

finish()
