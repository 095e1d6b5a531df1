-- Names that cross module boundaries as Neovim 0.7.2 sees them, over two
-- packages made at test time: `P`, whose sub-module imports its parent's
-- `foo` and includes a file that uses it, and `A`, which re-exports a
-- sub-module's `f` to a test folder whose scripts use it (one through
-- `using .A: f`). Hover in the included file shows `foo`'s docstring,
-- vim.lsp.buf.definition lists its declaration and the import, references reach every
-- module, vim.lsp.buf.rename then :wall leaves no use of the old name and
-- every changed file parses, and renaming a keyword parameter is refused
-- with the reason. Run as
--   QUELM_BINARY=build/quelm nvim --headless -u NONE -i NONE -n -c "luafile imports.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local TIMEOUT = 60000
local verdict = quelm.verdict('names across modules navigate and rename')
local problem, finish = verdict.problem, verdict.finish

local folder = quelm.folder()
local packages = {
  P = {
    ['Project.toml'] = { 'name = "P"', 'uuid = "11111111-2222-3333-4444-555555555555"' },
    ['src/P.jl'] = { 'module P', 'export foo, Thing', '"Doc of foo."', 'foo(x) = x', 'struct Thing end',
      'include("Sub.jl")', 'end' },
    ['src/Sub.jl'] = { 'module Sub', 'using ..P: foo, Thing', 'include("sub_inc.jl")', 'direct(x::Thing) = foo(x)',
      'end' },
    ['src/sub_inc.jl'] = { 'bar(x::Thing) = foo(x)' },
  },
  A = {
    ['Project.toml'] = { 'name = "A"', 'uuid = "11111111-2222-3333-4444-666666666666"' },
    ['src/A.jl'] = { 'module A', 'export f, k', 'include("B.jl")', 'using .B', '"doc of k"', 'k(x) = x',
      'g(; kw = 1) = f(kw)', 'end' },
    ['src/B.jl'] = { 'module B', 'export f', '"doc of f"', 'f(x) = x', 'end' },
    ['test/runtests.jl'] = { 'using A', 'include("t.jl")', 'include("t2.jl")' },
    ['test/t.jl'] = { 'module ATests', 'using A', 'f(1)', 'A.f(3)', 'end' },
    ['test/t2.jl'] = { 'using .A: f', 'f(4)' },
  },
}
for pkg, files in pairs(packages) do
  for name, lines in pairs(files) do
    local file = folder .. '/' .. pkg .. '/' .. name
    vim.fn.mkdir(vim.fn.fnamemodify(file, ':h'), 'p')
    vim.fn.writefile(lines, file)
  end
end

local client = verdict.start(binary, folder, { roots = { 'P', 'A' } }, TIMEOUT)
if not client then return finish() end
local client_id = verdict.client_id

local function open(file) return (quelm.open(client_id, folder .. '/' .. file)) end

local function request(buffer, method, params)
  local result, why = quelm.request(client_id, buffer, method, params, TIMEOUT)
  if why then problem(why) end
  return result
end

local at = quelm.at

-- "file:line" of a location, 1-based, relative to the folder.
local function spot(location)
  return vim.uri_to_fname(location.uri):sub(#folder + 2) .. ':' .. (location.range.start.line + 1)
end

local inc = open('P/src/sub_inc.jl')
-- The index is in once `foo` in the included file hovers.
local hovered = vim.wait(TIMEOUT, function()
  local answers = vim.lsp.buf_request_sync(inc, 'textDocument/hover', at(inc, 0, 17), 5000)
  local answer = answers and answers[client_id]
  return answer and answer.result and answer.result.contents.value:find('Doc of foo.', 1, true) ~= nil
end, 100)
if not hovered then
  problem('hover of foo in sub_inc.jl never showed its docstring')
  return finish()
end

-- vim.lsp.buf.definition lists the declaration in P.jl, then the import in
-- Sub.jl, in the quickfix list.
vim.fn.setqflist({}, 'r')
vim.api.nvim_win_set_cursor(0, { 1, 17 })
vim.lsp.buf.definition()
vim.wait(TIMEOUT, function() return #vim.fn.getqflist() > 0 end, 10)
local targets = {}
for _, item in ipairs(vim.fn.getqflist()) do
  table.insert(targets, vim.api.nvim_buf_get_name(item.bufnr):sub(#folder + 2) .. ':' .. item.lnum)
end
if table.concat(targets, ' ') ~= 'P/src/P.jl:4 P/src/Sub.jl:2' then
  problem('definition of foo: ' .. table.concat(targets, ' '))
end
vim.cmd('cclose')

local found = {}
for _, location in ipairs(request(inc, 'textDocument/references',
  vim.tbl_extend('force', at(inc, 0, 17), { context = { includeDeclaration = true } })) or {}) do
  table.insert(found, spot(location))
end
table.sort(found)
local expected = 'P/src/P.jl:2 P/src/P.jl:4 P/src/Sub.jl:2 P/src/Sub.jl:4 P/src/sub_inc.jl:1'
if table.concat(found, ' ') ~= expected then problem('references of foo: ' .. table.concat(found, ' ')) end

-- A script's `f`, through `using .A: f`, hovers as B's declaration.
local t2 = open('A/test/t2.jl')
local hover = request(t2, 'textDocument/hover', at(t2, 1, 0))
if not hover or not hover.contents.value:find('doc of f', 1, true) then problem('hover of f in t2.jl: ' .. vim.inspect(hover)) end

-- Whole-word uses of `name` left in the code of the package's .jl files,
-- strings and comments aside.
local function uses_left(dir, name)
  local left = {}
  for _, file in ipairs(vim.fn.globpath(dir, '**/*.jl', false, true)) do
    for i, line in ipairs(vim.fn.readfile(file)) do
      local code = line:gsub('"[^"]*"', '""'):gsub('#.*$', '')
      if vim.fn.match(code, '\\v(\\w|!)@<!' .. name .. '(\\w|!)@!') >= 0 then
        table.insert(left, file:sub(#dir + 2) .. ':' .. i)
      end
    end
  end
  return left
end

local function parses(file)
  vim.fn.system(vim.fn.shellescape(binary) .. ' parse --verify ' .. vim.fn.shellescape(file) .. ' 2>&1 >/dev/null')
  return vim.v.shell_error == 0
end

-- Renames as a user does them: the edit is applied to buffers, :wall writes.
local renames = {
  { file = 'P/src/sub_inc.jl', line = 1, column = 17, old = 'foo', new = 'fooz', dir = 'P' },
  { file = 'A/src/B.jl', line = 4, column = 0, old = 'f', new = 'ff', dir = 'A' },
}
for _, case in ipairs(renames) do
  local buffer = open(case.file)
  vim.api.nvim_win_set_cursor(0, { case.line, case.column })
  vim.lsp.buf.rename(case.new)
  local applied = vim.wait(TIMEOUT, function()
    return vim.api.nvim_buf_get_lines(buffer, case.line - 1, case.line, false)[1]:find(case.new, 1, true) ~= nil
  end, 20)
  if not applied then
    problem('the rename of ' .. case.old .. ' was not applied')
  else
    vim.cmd('silent wall')
    local left = uses_left(folder .. '/' .. case.dir, case.old)
    if #left > 0 then problem(case.old .. ' left: ' .. table.concat(left, ' ')) end
    for _, file in ipairs(vim.fn.globpath(folder .. '/' .. case.dir, '**/*.jl', false, true)) do
      if not parses(file) then problem(file .. ' does not parse after the rename of ' .. case.old) end
    end
  end
end

-- A keyword parameter: both requests refuse, with the reason.
local a = open('A/src/A.jl')
for _, method in ipairs({ 'textDocument/prepareRename', 'textDocument/rename' }) do
  local answers = vim.lsp.buf_request_sync(a, method, vim.tbl_extend('force', at(a, 6, 4), { newName = 'z' }), TIMEOUT)
  local answer = answers and answers[client_id]
  local err = answer and (answer.error or answer.err)
  if not err or err.code ~= -32803 or not err.message:find('cannot rename keyword parameter `kw`', 1, true) then
    problem(method .. ' of a keyword: ' .. vim.inspect(answer))
  end
end

io.stderr:write('neovim: references ' .. table.concat(found, ' ') .. '\n')
finish()
