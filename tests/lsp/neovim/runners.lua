-- Neovim in a package whose test runner includes its tests by a loop inside
-- `@testset`, and whose module includes a file inside an `if`: in the test
-- file, which loads nothing, hover and completion know the package's type,
-- vim.lsp.buf.definition jumps to it, references from the package reach the
-- test, vim.lsp.buf.rename edits both (written, they parse and keep no old
-- name), and the runner and the test get the diagnostics `quelm lint`
-- gives them: neither the runner's import nor `@test` is reported.
-- Run as
--   QUELM_BINARY=build/quelm nvim --headless -u NONE -i NONE -n -c "luafile runners.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local problems = {}
local TIMEOUT = 60000

local function problem(text) table.insert(problems, text) end

local folder = quelm.folder()
local function write(name, lines) return quelm.write(folder, name, lines) end
write('Project.toml', { 'name = "Heaps"', 'uuid = "12345678-1234-4234-8234-123456789abc"' })
write('quelm.toml', { '[lint]', 'extend-select = ["undefined-name"]' })
local source = write('src/Heaps.jl', { 'module Heaps', 'export BinaryHeap, heapify!', 'struct BinaryHeap',
  '    data::Vector{Int}', 'end', 'if ccall(:jl_generating_output, Cint, ()) == 1', '    include("warm.jl")', 'end',
  'end' })
local warm = write('src/warm.jl', { 'heapify!(h::BinaryHeap) = h' })
local runner = write('test/runtests.jl', { 'using Heaps, Test', 'import LinearAlgebra: norm', '@testset "Heaps" begin',
  '    for t in ["binheap"]', '        include(joinpath(@__DIR__, "test_$t.jl"))', '    end', 'end' })
local t = write('test/test_binheap.jl', { '@testset "binheap" begin', '    h = BinaryHeap([1, 2])',
  '    @test heapify!(h) === h', '    @test norm([1.0]) == 1.0', 'end' })

local exit = quelm.exit_watch()
local client_id = quelm.start(binary, folder, exit.on_exit)
local function finish(summary)
  if client_id then exit.stop(client_id, problems) end
  vim.fn.delete(folder, 'rf')
  quelm.finish(problems, summary or 'tests behind a runner loop and an include in an if answered')
end
local not_ready = quelm.start_problem(client_id, TIMEOUT)
if not_ready then
  problem(not_ready)
  client_id = nil
  return finish()
end

local function cursor_on(buffer, needle)
  local missing = quelm.cursor_on(buffer, needle)
  if missing then problem(missing) end
end

-- Hover waits for the index: then the test file knows the package's type.
local t_buffer = quelm.open(client_id, t)
local at_type = { textDocument = { uri = vim.uri_from_fname(t) }, position = { line = 1, character = 10 } }
local hover
vim.wait(TIMEOUT, function()
  hover = quelm.request(client_id, t_buffer, 'textDocument/hover', at_type, TIMEOUT)
  return hover ~= nil and hover.contents ~= nil
end, 100)
if not (hover and hover.contents and hover.contents.value:find('struct BinaryHeap', 1, true)) then
  problem('hover in the test gave ' .. vim.inspect(hover))
end
local completion = quelm.request(client_id, t_buffer, 'textDocument/completion',
  { textDocument = at_type.textDocument, position = { line = 1, character = 14 } }, TIMEOUT) or {}
local offered = false
for _, item in ipairs(completion.items or completion) do
  if item.label == 'BinaryHeap' then offered = true end
end
if not offered then problem('completion in the test does not offer BinaryHeap') end

-- Definition jumps to the method in the file the `if` includes.
vim.api.nvim_set_current_buf(t_buffer)
cursor_on(t_buffer, 'heapify!')
vim.lsp.buf.definition()
vim.wait(TIMEOUT, function() return vim.api.nvim_buf_get_name(0) == warm end, 10)
if vim.api.nvim_buf_get_name(0) ~= warm then problem('definition went to ' .. vim.api.nvim_buf_get_name(0)) end

-- References from the package's export reach the test.
local source_buffer = quelm.open(client_id, source)
vim.api.nvim_set_current_buf(source_buffer)
cursor_on(source_buffer, 'heapify!')
local wanted = { 'src/Heaps.jl', 'src/warm.jl', 'test/test_binheap.jl' }
local files = {}
vim.wait(TIMEOUT, function()
  vim.fn.setqflist({}, 'r')
  vim.lsp.buf.references({ includeDeclaration = true })
  vim.wait(2000, function() return #vim.fn.getqflist() > 0 end, 10)
  files = {}
  for _, item in ipairs(vim.fn.getqflist()) do files[vim.api.nvim_buf_get_name(item.bufnr):sub(#folder + 2)] = true end
  for _, name in ipairs(wanted) do if not files[name] then return false end end
  return true
end, 200)
for _, name in ipairs(wanted) do
  if not files[name] then problem('no reference in ' .. name .. ': ' .. vim.inspect(vim.fn.getqflist())) end
end

-- The diagnostics of the runner and the test are the command line's.
local expected = {}
local lint = vim.fn.json_decode(vim.fn.system(string.format('cd %s && HOME=%s XDG_CONFIG_HOME=%s/.config %s lint --output json . 2>/dev/null',
  vim.fn.shellescape(folder), vim.fn.shellescape(folder), vim.fn.shellescape(folder), vim.fn.shellescape(binary))))
for _, d in ipairs(lint) do
  local file = folder .. '/' .. d.path:gsub('^%./', '')
  expected[file] = expected[file] or {}
  table.insert(expected[file], d.rule .. ' ' .. d.message.body)
end
local runner_buffer = quelm.open(client_id, runner)
for file, buffer in pairs({ [runner] = runner_buffer, [t] = t_buffer }) do
  local got = {}
  -- The runner's scripts follow the index: a publish before them is followed by one after.
  vim.wait(TIMEOUT, function()
    got = {}
    for _, d in ipairs(vim.diagnostic.get(buffer)) do table.insert(got, d.code .. ' ' .. d.message) end
    return #got == #(expected[file] or {})
  end, 50)
  if vim.inspect(got) ~= vim.inspect(expected[file] or {}) then
    problem(file .. ' published ' .. vim.inspect(got) .. ', quelm lint gives ' .. vim.inspect(expected[file]))
  end
end

-- Rename from the test: written to disk, every file parses and none keeps
-- the old name.
vim.api.nvim_set_current_buf(t_buffer)
cursor_on(t_buffer, 'heapify!')
vim.lsp.buf.rename('heapify_all!')
local all = { source, warm, t }
local function renamed(file)
  local buffer = vim.fn.bufnr(file)
  if buffer < 0 then return false end
  local text = table.concat(vim.api.nvim_buf_get_lines(buffer, 0, -1, false), '\n')
  return text:find('heapify_all!', 1, true) ~= nil and text:find('heapify!', 1, true) == nil
end
if not vim.wait(TIMEOUT, function()
  for _, file in ipairs(all) do if not renamed(file) then return false end end
  return true
end, 20) then
  for _, file in ipairs(all) do if not renamed(file) then problem('the rename left ' .. file) end end
end
vim.cmd('silent! wall')
for _, file in ipairs(vim.split(vim.fn.glob(folder .. '/**/*.jl'), '\n')) do
  local text = table.concat(vim.fn.readfile(file), '\n')
  if text:find('heapify!', 1, true) then problem(file .. ' keeps heapify!') end
  vim.fn.system({ binary, 'parse', file })
  if vim.v.shell_error ~= 0 then problem(file .. ' does not parse after the rename') end
end

finish()
