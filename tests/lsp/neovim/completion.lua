-- Completion and signature help as Neovim 0.7.2 asks for them, in a file
-- opened with no workspace root (the built-in Base and Core stand in for an
-- index), in UTF-16: names with their resolve data and the keywords last,
-- escape input replacing the escape (its columns moved by an emoji before
-- it), strings that offer nothing, and the signature written in the file.
-- Then over corpus files, as Neovim's own completion shows the items after
-- a prefix: the file's names first, in the server's order, each name and
-- kind once; macro items that replace what was typed, "@" included; and
-- Base's members after "Base.".
-- Run as
--   QUELM_BINARY=build/quelm nvim --headless -u NONE -i NONE -n -c "luafile completion.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local stop_and_check = dofile(here .. '/server_exit.lua')
local quelm = dofile(here .. '/quelm_client.lua')
local problems = {}
local TIMEOUT = 30000

local function problem(text) table.insert(problems, text) end

local function finish(summary) quelm.finish(problems, summary) end

local folder = quelm.folder()
local file = folder .. '/alone.jl'
vim.fn.writefile({ '' }, file)

local exit_code, exit_signal
local client_id = vim.lsp.start_client({
  name = 'quelm',
  cmd = { binary, 'lsp' },
  cmd_env = { QUELM_LOG = 'off', HOME = folder, XDG_CONFIG_HOME = folder .. '/.config' },
  on_exit = function(code, signal) exit_code, exit_signal = code, signal end,
})
if client_id == nil then
  problem('the client did not start')
  return finish()
end

if not vim.wait(TIMEOUT, function()
  local client = vim.lsp.get_client_by_id(client_id)
  return client ~= nil and client.initialized
end, 10) then
  problem('the client did not initialize')
  return finish()
end

vim.cmd('edit ' .. vim.fn.fnameescape(file))
local buffer = vim.api.nvim_get_current_buf()
vim.lsp.buf_attach_client(buffer, client_id)

-- The buffer becomes `lines`; the answer to `method` at the end of its last line.
local function ask_at_end(lines, method)
  vim.api.nvim_buf_set_lines(buffer, 0, -1, false, lines)
  local last = lines[#lines]
  local position = { line = #lines - 1, character = select(2, vim.str_utfindex(last)) }
  local answers, err = vim.lsp.buf_request_sync(buffer, method or 'textDocument/completion',
    { textDocument = { uri = vim.uri_from_bufnr(buffer) }, position = position }, TIMEOUT)
  local answer = answers and answers[client_id]
  if answer == nil or answer.err ~= nil then
    problem(string.format('%s got %s', method, vim.inspect(answer and answer.err or err)))
    return nil
  end
  return answer.result
end

local function labels(items)
  local out = {}
  for _, item in ipairs(items or {}) do table.insert(out, item.label) end
  return out
end

local function expect(what, got, wanted)
  if not vim.deep_equal(got, wanted) then
    problem(string.format('%s: got %s, wanted %s', what, vim.inspect(got), vim.inspect(wanted)))
  end
end

-- 1. Names: println from Base with its data; the 31 keywords last.
local items = ask_at_end({ 'prin' }) or {}
local println
for _, item in ipairs(items) do
  if item.label == 'println' then println = item end
end
expect('println', println and vim.tbl_extend('force', println, { sortText = 'kept' }), { label = 'println', kind = 3,
  detail = 'Base', data = { module_path = { 'Base' }, name = 'println' }, sortText = 'kept' })
local tail = {}
for i = #items - 30, #items do table.insert(tail, items[i] and items[i].label) end
expect('the last 31 items', tail, vim.split([[function macro end if elseif else begin true false while for do let
  quote try catch finally struct mutable module baremodule return break continue const global local import using
  export where]], '%s+', { trimempty = true }))

-- 2. Escapes: exactly \alpha over "\alp", counts, runs in order, strings.
local alpha = ask_at_end({ 'x = 1', 'y = \\alp' }) or {}
expect('\\alp', labels(alpha), { '\\alpha' })
if alpha[1] then
  expect('\\alpha edit', alpha[1].textEdit, { newText = 'α',
    range = { start = { line = 1, character = 4 }, ['end'] = { line = 1, character = 8 } } })
  expect('\\alpha detail', alpha[1].detail, 'α')
end
expect('\\:smile:', labels(ask_at_end({ 'z = \\:smile:' })), { '\\:smile:' })
expect('\\:pi', labels(ask_at_end({ '\\:pi' })), { '\\:pickup_truck:', '\\:pie:', '\\:pig2:', '\\:pig:',
  '\\:pig_nose:', '\\:pill:', '\\:pinata:', '\\:pinched_fingers:', '\\:pinching_hand:', '\\:pineapple:',
  '\\:pink_heart:', '\\:pisces:', '\\:pizza:' })
expect('\\ count', #(ask_at_end({ '\\' }) or {}), 2550)
expect('\\: count', #(ask_at_end({ '\\:' }) or {}), 1242)
expect('"a\\n', ask_at_end({ 's = "a\\n' }), {})
expect('r"\\al', ask_at_end({ 's = r"\\al' }), {})
local after_emoji = ask_at_end({ 's = "😄"; t = \\alp' }) or {}
expect('\\alp after an emoji', after_emoji[1] and after_emoji[1].textEdit.range,
  { start = { line = 0, character = 14 }, ['end'] = { line = 0, character = 18 } })

-- 3. Signature help: the signature written in the file, the second parameter.
local help = ask_at_end({ 'function show_all(io::IO, xs...)', 'end', 'show_all(io, ' },
  'textDocument/signatureHelp')
expect('signature help', help, { activeSignature = 0, activeParameter = 1, signatures = { {
  label = 'show_all(io::IO, xs...)', activeParameter = 1,
  parameters = { { label = { 9, 15 } }, { label = { 17, 22 } } } } } })

-- 4. Corpus files: the first parameter of a function at its first use in
-- the body, after its first letter.
local function parameter_uses(lines)
  local out = {}
  for i, line in ipairs(lines) do
    local name = line:match('^function%s+[%w_!.]+%(%s*([%l_][%l%d_]+)')
    if name then
      for j = i + 1, math.min(#lines, i + 30) do
        if lines[j]:match('^%s*end%s*$') then break end
        local at = lines[j]:find('%f[%w_]' .. name .. '%f[^%w_]')
        local before = at and at > 1 and lines[j]:sub(at - 1, at - 1) or ''
        if at and not before:match('[.:@"]') and not lines[j]:match('^%s*#') then
          -- After the name's first letter, in UTF-16 units.
          table.insert(out, { name = name, line = j - 1, character = select(2, vim.str_utfindex(lines[j], at - 1)) + 1 })
          break
        end
      end
    end
  end
  return out
end

local function ask_at(lines, position)
  vim.api.nvim_buf_set_lines(buffer, 0, -1, false, lines)
  local answers, err = vim.lsp.buf_request_sync(buffer, 'textDocument/completion',
    { textDocument = { uri = vim.uri_from_bufnr(buffer) }, position = position }, TIMEOUT)
  local answer = answers and answers[client_id]
  if answer == nil or answer.err ~= nil then
    problem(string.format('completion got %s', vim.inspect(answer and answer.err or err)))
    return nil
  end
  return answer.result
end

local corpus = os.getenv('QUELM_CORPUS')
local checked = 0
if corpus and vim.fn.isdirectory(corpus) == 1 then
  local files = vim.fn.globpath(corpus, '**/src/**/*.jl', false, true)
  table.sort(files)
  for index = 1, #files, 2 do
    local lines = vim.fn.readfile(files[index])
    local use = parameter_uses(lines)[1]
    if use then
      local where = string.format('%s:%d %s', files[index]:sub(#corpus + 2), use.line + 1, use.name)
      local result = ask_at(lines, { line = use.line, character = use.character }) or {}
      local seen = {}
      for _, item in ipairs(result) do
        local key = item.kind .. ' ' .. item.label
        if seen[key] then problem(where .. ': ' .. key .. ' twice') end
        seen[key] = true
      end
      local matches = vim.lsp.util.text_document_completion_list_to_complete_items(result, use.name:sub(1, 1))
      local wanted = {}
      for _, item in ipairs(result) do
        if vim.startswith(item.label, use.name:sub(1, 1)) then table.insert(wanted, item.label) end
      end
      local got, ranks, has_parameter = {}, {}, false
      for _, match in ipairs(matches) do
        local item = match.user_data.nvim.lsp.completion_item
        table.insert(got, item.label)
        table.insert(ranks, item.kind == 14 and 2 or item.data and 1 or 0)
        if item.label == use.name and not item.data then has_parameter = true end
      end
      expect(where .. ': the order shown', got, wanted)
      for i = 2, #ranks do
        if ranks[i] < ranks[i - 1] then
          problem(where .. ': the file\'s names are not first: ' .. table.concat(ranks, ''))
          break
        end
      end
      if not has_parameter then problem(where .. ': the parameter is not offered') end
      checked = checked + 1
    end
  end
  if checked < 10 then problem('only ' .. checked .. ' corpus completions') end
end

-- 5. Macros: the item's edit covers what was typed, "@" included (Neovim's
-- word stops at the "@"), so applying it leaves the macro once.
for _, case in ipairs({ { lines = { 'function g(xs)', '    @inbo' }, label = '@inbounds', wanted = '    @inbounds' },
  { lines = { 's = "😄"; @inbo' }, label = '@inbounds', wanted = 's = "😄"; @inbounds' },
  { lines = { 'Base.@kwd' }, label = '@kwdef', wanted = 'Base.@kwdef' } }) do
  local chosen
  for _, item in ipairs(ask_at_end(case.lines) or {}) do
    if item.label == case.label then chosen = item end
  end
  local line = #case.lines
  if chosen == nil or chosen.textEdit == nil then
    problem(string.format('%s: %s without an edit', case.lines[line], case.label))
  else
    vim.lsp.util.apply_text_edits({ chosen.textEdit }, buffer, 'utf-16')
    expect(case.lines[line] .. ' completed', vim.api.nvim_buf_get_lines(buffer, line - 1, line, false)[1], case.wanted)
  end
end

local base = labels(ask_at_end({ 'Base.' }))
if not vim.tbl_contains(base, 'println') then problem('Base. does not offer println') end
local base_macros = labels(ask_at_end({ 'Base.@' }))
if not vim.tbl_contains(base_macros, '@time') then problem('Base.@ does not offer @time') end

stop_and_check(client_id, function() if exit_code ~= nil then return exit_code, exit_signal end end, problems)
finish(string.format('names, keywords, escapes, signatures and %d corpus completions answered', checked))
