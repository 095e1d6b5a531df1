-- The outline features as Neovim 0.7.2 sees them, over a copy of the corpus
-- as a workspace (roots Pkg.jl and Flux.jl), in UTF-16. Every file's
-- symbols form a tree that symbols_to_items accepts; its semantic tokens
-- (a raw request: 0.7.2 has no client for them) are sorted, inside their
-- lines, on keywords and names, and a delta with their id is empty; folds
-- never cross and a clause's fold ends before the next clause; selection
-- chains grow strictly at 100 positions; links are
-- absolute and the includes of Pkg.jl's entry file lead to existing files.
-- Then a file with "α" and "😀" in names and strings. Run as
--   QUELM_BINARY=build/quelm QUELM_CORPUS=DIR nvim --headless -u NONE -i NONE -n -c "luafile outline.lua"
-- Neovim's own status is the verdict: 0 when all held, 1 otherwise, with the
-- reasons on standard error.
local binary = os.getenv('QUELM_BINARY') or 'build/quelm'
local corpus = os.getenv('QUELM_CORPUS')
local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':h')
local quelm = dofile(here .. '/quelm_client.lua')
local problems = {}
local TIMEOUT = 30000

local function problem(text)
  if #problems < 50 then table.insert(problems, text) end
end

local function finish(summary) quelm.finish(problems, summary) end

local KEYWORDS = {}
for word in ([[function macro end if elseif else begin true false while for do let quote try catch finally struct
  mutable module baremodule return break continue const global local import using export where]]):gmatch('%S+') do
  KEYWORDS[word] = true
end
local SYMBOL_KINDS = { [1] = true, [2] = true, [8] = true, [11] = true, [12] = true, [14] = true, [15] = true,
  [23] = true }
local LEGEND = { 'keyword', 'macro', 'string', 'number', 'function', 'type', 'namespace' }

-- Bytes from 128 up count as letters: every non-ASCII character of a corpus
-- name is one.
local function is_identifier(text)
  return text:match('^[%a_\128-\255][%w_!\128-\255]*$') ~= nil
end
local function is_macro_name(text)
  return text == '@' or text == '@.' or is_identifier((text:gsub('^@', '', 1)))
end

local folder = quelm.folder()
quelm.copy_packages(corpus, folder, { 'Pkg.jl', 'Flux.jl' })

local exit = quelm.exit_watch()
-- A file's tokens are compared with their delta: both must come from the
-- same state, after the index has reached the server (the end of its
-- progress) and the file's text has been analysed (its diagnostics).
local published, indexed = {}, false
local client_id = quelm.start(binary, folder, exit.on_exit, {
  roots = { 'Pkg.jl', 'Flux.jl' },
  handlers = {
    ['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
      published[result.uri] = true
      return vim.lsp.handlers['textDocument/publishDiagnostics'](err, result, ctx, config)
    end,
    ['$/progress'] = function(_, result)
      if result and result.value and result.value.kind == 'end' then indexed = true end
    end,
  },
})
local not_ready = quelm.start_problem(client_id, TIMEOUT)
if not_ready then
  problem(not_ready)
  return finish()
end

local function request(buffer, method, params)
  local result, why = quelm.request(client_id, buffer, method, params, TIMEOUT)
  if why then problem(why) end
  return result
end

local function utf16_length(line) return select(2, vim.str_utfindex(line)) end

-- A position of the document: on a line, or just after the last one.
local function position_ok(lines, position)
  if position.line == #lines then return position.character == 0 end
  return position.line < #lines and position.character <= utf16_length(lines[position.line + 1])
end
local function before_or_at(a, b) return a.line < b.line or (a.line == b.line and a.character <= b.character) end
local function inside(inner, outer) return before_or_at(outer.start, inner.start) and before_or_at(inner['end'], outer['end']) end
local function same(a, b) return vim.deep_equal(a, b) end

local function check_symbols(file, lines, symbols, parent)
  for _, symbol in ipairs(symbols) do
    local where = file .. ': symbol ' .. vim.inspect(symbol.name)
    if type(symbol.name) ~= 'string' or symbol.name == '' then problem(where .. ' has no name') end
    if not SYMBOL_KINDS[symbol.kind] then problem(where .. ' has kind ' .. tostring(symbol.kind)) end
    for _, range in ipairs({ symbol.range, symbol.selectionRange }) do
      if not (position_ok(lines, range.start) and position_ok(lines, range['end'])) then
        problem(where .. ' lies outside the document')
      end
    end
    if not inside(symbol.selectionRange, symbol.range) then problem(where .. ': its selection is outside its range') end
    -- A docstring's sub-heading follows its heading instead of lying inside it.
    if parent and not (parent.kind == 15 and symbol.kind == 15) and not inside(symbol.range, parent.range) then
      problem(where .. ' lies outside its parent ' .. parent.name)
    end
    if symbol.children then check_symbols(file, lines, symbol.children, symbol) end
  end
end

-- Every `function NAME(` at column 0 of Operations.jl is a child of `Operations`.
local function check_operations(lines, symbols)
  local module
  for _, symbol in ipairs(symbols) do
    if symbol.name == 'Operations' and symbol.kind == 2 then module = symbol end
  end
  if not module then return problem('Operations.jl: no module Operations') end
  local children = {}
  for _, child in ipairs(module.children or {}) do children[child.selectionRange.start.line] = child.name end
  local count = 0
  for index, line in ipairs(lines) do
    local name = line:match('^function ([%w_!]+)%(')
    if name then
      count = count + 1
      if children[index - 1] ~= name then problem('Operations.jl:' .. index .. ': ' .. name .. ' is no child of Operations') end
    end
  end
  if count < 50 then problem('Operations.jl: only ' .. count .. ' functions at column 0') end
end

local token_count = 0
local function check_tokens(file, buffer, lines, tokens)
  local line, start = 0, 0
  local previous_end
  local data = tokens.data
  for i = 1, #data, 5 do
    if data[i] > 0 then previous_end = nil end
    line = line + data[i]
    start = data[i] == 0 and start + data[i + 1] or data[i + 1]
    local length, kind = data[i + 2], LEGEND[data[i + 3] + 1]
    local where = string.format('%s:%d:%d %s', file, line + 1, start, tostring(kind))
    local content = lines[line + 1]
    if content == nil or kind == nil or data[i + 4] ~= 0 or length == 0 or start + length > utf16_length(content) then
      problem(where .. ': outside its line or malformed')
    else
      if previous_end and start < previous_end then problem(where .. ': overlaps the token before') end
      previous_end = start + length
      local ok, first = pcall(vim.str_byteindex, content, start, true)
      local ok_end, last = pcall(vim.str_byteindex, content, start + length, true)
      local text = ok and ok_end and content:sub(first + 1, last) or nil
      if text == nil then
        problem(where .. ': not on characters')
      elseif kind == 'keyword' and not KEYWORDS[text] then
        problem(where .. ': a keyword token on ' .. text)
      elseif (kind == 'function' or kind == 'type' or kind == 'namespace') and not is_identifier(text) then
        problem(where .. ': a name token on ' .. text)
      elseif kind == 'macro' and not is_macro_name(text) then
        problem(where .. ': a macro token on ' .. text)
      end
    end
    token_count = token_count + 1
  end
  local delta = request(buffer, 'textDocument/semanticTokens/full/delta',
    { textDocument = { uri = vim.uri_from_bufnr(buffer) }, previousResultId = tokens.resultId })
  if delta and (delta.resultId ~= tokens.resultId or delta.edits == nil or next(delta.edits) ~= nil) then
    problem(file .. ': the delta with the id just returned is ' .. vim.inspect(delta):sub(1, 200))
  end
end

local function check_folds(file, folds)
  for _, a in ipairs(folds) do
    if a.startLine >= a.endLine then problem(string.format('%s: the fold %d-%d is empty', file, a.startLine, a.endLine)) end
    for _, b in ipairs(folds) do
      if a.startLine < b.startLine and b.startLine < a.endLine and a.endLine < b.endLine then
        problem(string.format('%s: the folds %d-%d and %d-%d cross', file, a.startLine, a.endLine, b.startLine, b.endLine))
      end
    end
  end
end

-- The keyword a line starts with, when it opens a clause or ends a block.
local CLAUSE_WORDS = { ['elseif'] = true, ['else'] = true, catch = true, finally = true }
local function clause_word(line)
  local indent, word = line:match('^(%s*)(%a+)%f[^%w_]')
  if word and (CLAUSE_WORDS[word] or word == 'end') then return indent, word end
end

-- A clause's fold ends before the line of the next clause or the `end` at
-- its indentation, which stays in view when the clause is folded.
local function check_clause_folds(file, lines, folds)
  for _, fold in ipairs(folds) do
    local indent, word = clause_word(lines[fold.startLine + 1] or '')
    if word and CLAUSE_WORDS[word] then
      for line = fold.startLine + 1, #lines - 1 do
        local next_indent = clause_word(lines[line + 1])
        if next_indent == indent then
          if fold.endLine >= line then
            problem(string.format('%s: the %s fold %d-%d hides line %d', file, word, fold.startLine, fold.endLine, line))
          end
          break
        end
      end
    end
  end
end

local function check_selections(file, selections, count)
  if #selections ~= count then return problem(file .. ': ' .. #selections .. ' selection chains for ' .. count) end
  for _, selection in ipairs(selections) do
    local node = selection
    while node.parent do
      if not inside(node.range, node.parent.range) or same(node.range, node.parent.range) then
        problem(file .. ': a selection chain does not grow at ' .. vim.inspect(node.range))
        break
      end
      node = node.parent
    end
  end
end

local link_count, missing_links = 0, {}
local function check_links(file, links)
  for _, link in ipairs(links) do
    link_count = link_count + 1
    -- Relative docstring links resolve against the file, as include paths do.
    if link.target == '' then problem(file .. ': an empty link target') end
    if link.target:match('^file:') then
      local target = vim.uri_to_fname((link.target:gsub('#.*$', '')))
      if vim.loop.fs_stat(target) == nil then table.insert(missing_links, file .. ' -> ' .. target) end
    end
  end
  if file:match('Pkg%.jl/src/Pkg%.jl$') then
    local includes = 0
    for _, link in ipairs(links) do
      local target = link.target:match('^file:') and vim.uri_to_fname(link.target) or ''
      if target:match('%.jl$') and vim.loop.fs_stat(target) then includes = includes + 1 end
    end
    if includes ~= 15 then problem('Pkg.jl links ' .. includes .. ' includes to existing files, not 15') end
  end
end

local function open(file) return quelm.open(client_id, file, true) end

local files = vim.fn.globpath(folder, '**/*.jl', false, true)
table.sort(files)
local checked = 0
for _, file in ipairs(files) do
  if vim.fn.isdirectory(file) == 0 then
    local buffer, lines = open(file)
    local textDocument = { uri = vim.uri_from_bufnr(buffer) }
    local short = file:sub(#folder + 2)
    local symbols = request(buffer, 'textDocument/documentSymbol', { textDocument = textDocument })
    if symbols then
      check_symbols(short, lines, symbols)
      local ok, items = pcall(vim.lsp.util.symbols_to_items, symbols, buffer)
      if not ok or (#symbols > 0 and #items == 0) then problem(short .. ': symbols_to_items refused the symbols') end
      if short == 'Pkg.jl/src/Operations.jl' then check_operations(lines, symbols) end
    end
    if not vim.wait(TIMEOUT, function() return indexed and published[textDocument.uri] end, 5) then
      problem(short .. ': no index or no diagnostics')
    end
    local tokens = request(buffer, 'textDocument/semanticTokens/full', { textDocument = textDocument })
    if tokens then check_tokens(short, buffer, lines, tokens) end
    local folds = request(buffer, 'textDocument/foldingRange', { textDocument = textDocument })
    if folds then
      check_folds(short, folds)
      check_clause_folds(short, lines, folds)
    end
    local positions = {}
    for i = 0, 99 do
      local line = math.floor((#lines - 1) * i / 99)
      table.insert(positions, { line = line, character = math.floor(utf16_length(lines[line + 1] or '') / 2) })
    end
    local selections = request(buffer, 'textDocument/selectionRange', { textDocument = textDocument, positions = positions })
    if selections then check_selections(short, selections, #positions) end
    local links = request(buffer, 'textDocument/documentLink', { textDocument = textDocument })
    if links then check_links(short, links) end
    vim.cmd('bwipeout! ' .. buffer)
    checked = checked + 1
  end
end
if checked < 290 then problem('only ' .. checked .. ' files were checked') end

-- "α" is one UTF-16 unit, "😀" two.
local unicode = folder .. '/unicode.jl'
vim.fn.writefile({ 'α😀(x) = "😀α"', 'α😀(1) # 😀' }, unicode)
local buffer = open(unicode)
local tokens = request(buffer, 'textDocument/semanticTokens/full', { textDocument = { uri = vim.uri_from_bufnr(buffer) } })
local expected = { 0, 0, 3, 4, 0, 0, 9, 5, 2, 0, 1, 0, 3, 4, 0, 0, 4, 1, 3, 0 }
if tokens and not same(tokens.data, expected) then problem('unicode.jl: tokens ' .. vim.inspect(tokens.data)) end
local symbols = request(buffer, 'textDocument/documentSymbol', { textDocument = { uri = vim.uri_from_bufnr(buffer) } })
local selection = symbols and symbols[1] and symbols[1].selectionRange
if not (selection and selection.start.character == 0 and selection['end'].character == 3) then
  problem('unicode.jl: the symbol of α😀 is ' .. vim.inspect(symbols))
end

exit.stop(client_id, problems)
vim.fn.delete(folder, 'rf')
finish(string.format('%d files: symbols, %d tokens, folds, selections and %d links checked; %d links to missing files%s',
  checked, token_count, link_count, #missing_links, #missing_links > 0 and (': ' .. table.concat(missing_links, ', ')) or ''))
