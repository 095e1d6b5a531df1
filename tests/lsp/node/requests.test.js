// Requests end to end: formatting the corpus against `quelm format -`,
// per-folder widths, range formatting, the immediate and empty answers of
// every served method, and requests racing their cancel or an edit.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const os = require('node:os');
const { spawn, spawnSync } = require('node:child_process');

// A test that fails leaves its server behind: ended here, so the run ends.
const children = [];
test.after(() => { for (const child of children) if (child.exitCode === null) child.kill(); });

const root = path.resolve(__dirname, '../../..');
const binary = process.env.QUELM_BINARY || path.join(root, 'build/quelm');
const modules = process.env.QUELM_NODE_MODULES || path.join(root, 'build/lsp-node/node_modules');
const corpus = path.join(process.env.QUELM_SHARED_DIR || path.join(root, '../shared'), 'corpus');

let rpc, protocol;
try {
  rpc = require(path.join(modules, 'vscode-jsonrpc/node'));
  protocol = require(path.join(modules, 'vscode-languageserver-protocol/node'));
} catch (error) {
  console.log(`skipped: vscode-jsonrpc and vscode-languageserver-protocol are not installed in ${modules}`);
}
const skip = protocol === undefined;

// A folder of its own with a home of its own: no user or project quelm.toml applies.
function sandbox() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quelm-lsp-requests-'));
  fs.mkdirSync(path.join(dir, 'home'));
  fs.mkdirSync(path.join(dir, '.git'));
  const env = { ...process.env, QUELM_LOG: 'off', HOME: path.join(dir, 'home'), XDG_CONFIG_HOME: path.join(dir, 'home/.config') };
  delete env.QUELM_CONFIG;
  return { dir, env };
}

const uriOf = (file) => 'file://' + file.split('/').map(encodeURIComponent).join('/');

async function serve(env, cwd) {
  const child = spawn(binary, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'], env, cwd });
  children.push(child);
  const ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve(signal ? signal : code)));
  const connection = protocol.createProtocolConnection(new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin));
  // The URIs whose diagnostics were published, and who waits for one.
  const publishedUris = new Set();
  const waiting = new Map();
  connection.onNotification(protocol.PublishDiagnosticsNotification.type, ({ uri }) => {
    publishedUris.add(uri);
    (waiting.get(uri) || []).forEach((resolve) => resolve());
    waiting.delete(uri);
  });
  connection.listen();
  await connection.sendRequest(protocol.InitializeRequest.type,
    { processId: process.pid, rootUri: null, capabilities: {}, workspaceFolders: null });
  await connection.sendNotification(protocol.InitializedNotification.type, {});
  return {
    connection,
    open: (uri, text, version = 1) => connection.sendNotification(protocol.DidOpenTextDocumentNotification.type,
      { textDocument: { uri, languageId: 'julia', version, text } }),
    // Once the document's diagnostics are out, the server holds its text.
    published: (uri) => publishedUris.has(uri) ? Promise.resolve()
      : new Promise((resolve) => waiting.set(uri, [...(waiting.get(uri) || []), resolve])),
    // The result, or the error as { code, message }.
    ask: (method, params) => connection.sendRequest(method, params).then((r) => r, (e) => ({ code: e.code, message: e.message })),
    async stop() {
      await connection.sendRequest(protocol.ShutdownRequest.type);
      await connection.sendNotification(protocol.ExitNotification.type);
      const code = await ended;
      connection.dispose();
      return code;
    },
  };
}

function juliaFiles(folder, out = []) {
  for (const name of fs.readdirSync(folder).sort()) {
    const file = path.join(folder, name);
    if (fs.statSync(file).isDirectory()) juliaFiles(file, out);
    else if (name.endsWith('.jl')) out.push(file);
  }
  return out;
}

// UTF-16 positions are JavaScript string indices within a line.
function offsetOf(text, position) {
  let at = 0;
  for (let line = 0; line < position.line; ++line) {
    const next = text.indexOf('\n', at);
    if (next < 0) return text.length;
    at = next + 1;
  }
  const end = text.indexOf('\n', at);
  return Math.min(at + position.character, end < 0 ? text.length : end);
}

function applyEdits(text, edits) {
  const spans = edits.map((e) => [offsetOf(text, e.range.start), offsetOf(text, e.range.end), e.newText]);
  spans.sort((a, b) => b[0] - a[0]);
  for (const [start, end, replacement] of spans) text = text.slice(0, start) + replacement + text.slice(end);
  return text;
}

// `quelm format -` of the text, or null when it fails.
function formatCli(text, env, cwd, args = []) {
  const run = spawnSync(binary, ['format', ...args, '-'], { input: text, env, cwd, maxBuffer: 1 << 28 });
  return run.status === 0 ? run.stdout.toString('utf8') : null;
}

const FORMATTING_OPTIONS = { tabSize: 2, insertSpaces: false, trimTrailingWhitespace: true };
const stripIndentation = (text) => text.split('\n').map((line) => line.replace(/^[ \t]+/, '')).join('\n');

test('every corpus file without its indentation formats as quelm format - does', { skip: skip || !fs.existsSync(corpus) }, async () => {
  const { dir, env } = sandbox();
  const server = await serve(env, dir);
  let changed = 0;
  for (const [i, file] of juliaFiles(corpus).entries()) {
    const mangled = stripIndentation(fs.readFileSync(file, 'utf8'));
    const uri = uriOf(path.join(dir, `f${i}.jl`));
    await server.open(uri, mangled);
    const edits = await server.ask('textDocument/formatting', { textDocument: { uri }, options: FORMATTING_OPTIONS });
    const expected = formatCli(mangled, env, dir);
    if (expected === null) {
      assert.strictEqual(edits, null, file);
      continue;
    }
    assert.strictEqual(applyEdits(mangled, edits), expected, file);
    if (edits.length > 0) ++changed;
    // Formatted text needs nothing.
    const again = uriOf(path.join(dir, `g${i}.jl`));
    await server.open(again, expected);
    assert.deepStrictEqual(await server.ask('textDocument/formatting', { textDocument: { uri: again }, options: FORMATTING_OPTIONS }), [], file);
  }
  assert.ok(changed > 0);
  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});

test('each folder formats at its own quelm.toml widths, whatever the client asks', { skip }, async () => {
  const { dir, env } = sandbox();
  const widths = { narrow: 'line-width = 40\nindent-width = 2\n', wide: 'line-width = 120\n', nested: 'indent-width = 8\n' };
  for (const [folder, config] of Object.entries(widths)) {
    fs.mkdirSync(path.join(dir, folder));
    fs.writeFileSync(path.join(dir, folder, 'quelm.toml'), `[format]\n${config}`);
  }
  fs.mkdirSync(path.join(dir, 'plain'));
  const text = 'function f(alpha, beta)\nresult = some_function(alpha, beta, alpha + beta, alpha * beta, alpha - beta, alpha / beta)\nreturn result\nend\n';
  const server = await serve(env, dir);
  const results = new Set();
  for (const folder of ['narrow', 'wide', 'nested', 'plain']) {
    const uri = uriOf(path.join(dir, folder, 'a.jl'));
    await server.open(uri, text);
    const args = folder === 'plain' ? ['--no-config'] : ['--config', path.join(dir, folder, 'quelm.toml')];
    const expected = formatCli(text, env, dir, args);
    for (const options of [{ tabSize: 2, insertSpaces: true }, { tabSize: 8, insertSpaces: false, custom: 'x' }]) {
      const edits = await server.ask('textDocument/formatting', { textDocument: { uri }, options });
      assert.strictEqual(applyEdits(text, edits), expected, `${folder} ${JSON.stringify(options)}`);
    }
    results.add(expected);
  }
  assert.strictEqual(results.size, 4, 'each folder formats differently');
  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});

test('range formatting over random line ranges edits inside the document without overlaps', { skip: skip || !fs.existsSync(corpus) }, async () => {
  const { dir, env } = sandbox();
  const server = await serve(env, dir);
  let seed = 17;
  const random = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
  const files = juliaFiles(corpus).filter((_, i) => i % 10 === 0);
  let edited = 0;
  for (const [i, file] of files.entries()) {
    const text = stripIndentation(fs.readFileSync(file, 'utf8'));
    const lines = text.split('\n');
    const uri = uriOf(path.join(dir, `r${i}.jl`));
    await server.open(uri, text);
    for (let round = 0; round < 8; ++round) {
      const a = random(lines.length + 2), b = random(lines.length + 2);
      const range = { start: { line: a, character: 0 }, end: { line: b, character: random(40) } };
      const edits = await server.ask('textDocument/rangeFormatting', { textDocument: { uri }, range, options: FORMATTING_OPTIONS });
      assert.ok(Array.isArray(edits), `${file} ${JSON.stringify(range)}: ${JSON.stringify(edits)}`);
      const spans = edits.map((e) => [offsetOf(text, e.range.start), offsetOf(text, e.range.end)]).sort((x, y) => x[0] - y[0]);
      for (const [k, [start, end]] of spans.entries()) {
        assert.ok(start <= end && end <= text.length, file);
        if (k > 0) assert.ok(spans[k - 1][1] <= start, `${file}: overlapping edits`);
      }
      for (const e of edits) {
        assert.ok(e.range.end.line < lines.length || (e.range.end.line === lines.length - 1), file);
        assert.ok(e.range.start.character <= lines[e.range.start.line].length, file);
        assert.ok(e.range.end.character <= lines[e.range.end.line].length, file);
      }
      edited += edits.length;
    }
  }
  assert.ok(edited > 0);
  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});

test('every served method answers on every kind of document, and bad parameters get their texts', { skip }, async () => {
  const { dir, env } = sandbox();
  const server = await serve(env, dir);
  const kinds = { julia: 'a.jl', project: 'Project.toml', manifest: 'Manifest.toml', toml: 'other.toml', closed: 'never.jl' };
  const uris = Object.fromEntries(Object.entries(kinds).map(([k, name]) => [k, uriOf(path.join(dir, name))]));
  for (const kind of ['julia', 'project', 'manifest', 'toml']) await server.open(uris[kind], kind === 'julia' ? 'f(x) = x\n' : '[deps]\n');
  await server.published(uris.julia);
  const position = { line: 0, character: 1 };
  const range = { start: position, end: position };
  const item = { name: 'f', kind: 12, uri: uris.julia, range, selectionRange: range };
  const line = (from, to) => ({ start: { line: 0, character: from }, end: { line: 0, character: to } });
  // f, f(x), the definition, the file.
  const chain = [line(0, 8), line(0, 4), line(0, 1)].reduce((parent, range) => ({ range, parent }),
    { range: { start: { line: 0, character: 0 }, end: { line: 1, character: 0 } } });
  const symbol = { name: 'f', detail: '(x)', kind: 12, range: line(0, 8), selectionRange: line(0, 1) };
  const D = (extra = {}) => (uri) => ({ textDocument: { uri }, ...extra });
  const P = (extra = {}) => D({ position, ...extra });
  const W = (params) => () => params;
  const [N, E] = [null, []];
  // The names visible there (f among them), then the keywords, `where` last.
  const NAMES = (got) => Array.isArray(got) && got.some((item) => item.label === 'f') && got[got.length - 1].label === 'where';
  // The hover of the function's name: its methods.
  const H = { contents: { kind: 'markdown', value: '```julia\nf(x)\n```' }, range: line(0, 1) };
  // The function's name alone: line 0, character 0, length 1, a function.
  const T = { resultId: '1d64735e7eac5c39', data: [0, 0, 1, 4, 0] };
  // Answers on: Julia, Project.toml, Manifest.toml, other TOML, not open.
  const table = [
    ['textDocument/hover', P(), 'hover', [H, N, N, N, N]],
    ['textDocument/signatureHelp', P(), 'signatureHelp', [N, N, N, N, N]],
    ['textDocument/documentHighlight', P(), 'documentHighlight', [[{ kind: 3, range: line(0, 1) }], N, N, N, N]],
    ['textDocument/rename', P({ newName: 'g' }), 'rename', [{ changes: { [uris.julia]: [{ range: line(0, 1), newText: 'g' }] } }, N, N, N, N]],
    ['textDocument/prepareCallHierarchy', P(), 'prepareCallHierarchy', [[{ ...symbol, uri: uris.julia }], N, N, N, N]],
    ['textDocument/documentSymbol', D(), 'documentSymbol', [[symbol], N, N, N, N]],
    ['textDocument/foldingRange', D(), 'foldingRange', [E, N, N, N, N]],
    ['textDocument/semanticTokens/full', D(), 'semanticTokens', [T, N, N, N, N]],
    ['textDocument/semanticTokens/full/delta', D({ previousResultId: '1' }), 'semanticTokens/full/delta', [T, N, N, N, N]],
    ['textDocument/rangeFormatting', D({ range, options: FORMATTING_OPTIONS }), 'rangeFormatting', [E, N, N, N, N]],
    ['textDocument/codeAction', D({ range, context: { diagnostics: [] } }), 'codeAction', [E, E, N, N, N]],
    ['textDocument/inlayHint', D({ range }), 'inlayHint', [E, E, E, E, E]],
    ['workspace/symbol', W({ query: 'f' }), 'workspaceSymbol', [E, E, E, E, E]],
    ['workspace/willRenameFiles', W({ files: [] }), 'willRenameFiles', [N, N, N, N, N]],
    ['callHierarchy/incomingCalls', W({ item }), 'incomingCalls', [E, E, E, E, E]],
    ['typeHierarchy/supertypes', W({ item }), 'supertypes', [N, N, N, N, N]],
    ['typeHierarchy/subtypes', W({ item }), 'subtypes', [N, N, N, N, N]],
    ['textDocument/completion', P(), 'completion', [NAMES, N, N, N, N]],
    ['textDocument/definition', P(), 'definition', [{ uri: uris.julia, range: line(0, 1) }, N, N, N, N]],
    ['textDocument/formatting', D({ options: FORMATTING_OPTIONS }), 'formatting', [E, N, N, N, N]],
    ['textDocument/references', P({ context: { includeDeclaration: true } }), 'references',
      [[{ uri: uris.julia, range: line(0, 1) }], N, N, N, N]],
    ['textDocument/documentLink', D(), 'documentLink', [E, E, E, N, N]],
    ['textDocument/prepareRename', P(), 'prepareRename', [line(0, 1), N, N, N, N]],
    ['textDocument/selectionRange', D({ positions: [position] }), 'selectionRange', [[chain], N, N, N, N]],
    ['completionItem/resolve', W({ label: 'f', data: 3 }), 'completionItem/resolve', Array(5).fill({ label: 'f', data: 3 })],
    ['textDocument/diagnostic', D({ previousResultId: 'x' }), 'documentDiagnostic',
      [{ kind: 'full', resultId: '68905a04a683c9ec', items: [] }, ...Array(4).fill({ kind: 'full', items: [] })]],
    ['textDocument/prepareTypeHierarchy', P(), 'prepareTypeHierarchy', [N, N, N, N, N]],
    ['callHierarchy/outgoingCalls', W({ item }), 'outgoingCalls', [E, E, E, E, E]],
  ];
  for (const [method, params, name, answers] of table) {
    for (const [k, kind] of Object.keys(kinds).entries()) {
      const got = await server.ask(method, params(uris[kind]));
      if (typeof answers[k] === 'function') assert.ok(answers[k](got), `${method} on ${kind}`);
      else assert.deepStrictEqual(got, answers[k], `${method} on ${kind}`);
    }
    assert.deepStrictEqual(await server.ask(method, {}), { code: -32602, message: `invalid ${name} params` }, method);
  }
  for (const method of ['textDocument/Hover', 'textDocument/diagnostic/'])
    assert.deepStrictEqual(await server.ask(method, P()(uris.julia)), { code: -32601, message: `unhandled method: ${method}` });
  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});

// A client of its own that writes several messages in one write and counts
// every response by id.
function rawServer(env, cwd) {
  const child = spawn(binary, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'], env, cwd });
  children.push(child);
  const ended = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const responses = new Map();
  let waiters = [];
  let buffer = Buffer.alloc(0);
  child.stdout.on('data', (chunk) => {
    buffer = Buffer.concat([buffer, chunk]);
    for (;;) {
      const head = buffer.indexOf('\r\n\r\n');
      if (head < 0) break;
      const length = Number(/Content-Length: (\d+)/i.exec(buffer.subarray(0, head).toString('ascii'))[1]);
      if (buffer.length < head + 4 + length) break;
      const message = JSON.parse(buffer.subarray(head + 4, head + 4 + length).toString('utf8'));
      buffer = buffer.subarray(head + 4 + length);
      if (message.id !== undefined && message.method === undefined) {
        const key = JSON.stringify(message.id);
        responses.set(key, [...(responses.get(key) || []), message]);
      }
      waiters = waiters.filter((waiter) => !waiter());
    }
  });
  const frame = (message) => {
    const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }), 'utf8');
    return Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`, 'ascii'), body]);
  };
  const write = (...messages) => new Promise((resolve) => child.stdin.write(Buffer.concat(messages.map(frame)), resolve));
  const answered = (id) => new Promise((resolve) => {
    const waiter = () => responses.has(JSON.stringify(id)) && (resolve(responses.get(JSON.stringify(id))), true);
    if (!waiter()) waiters.push(waiter);
  });
  return { child, ended, responses, write, answered };
}

// Requests written in one piece with "shutdown" are all answered, and
// before the answer to "shutdown".
test('every request sent before shutdown is answered before it', { skip }, async () => {
  const { dir, env } = sandbox();
  const uri = uriOf(path.join(dir, 'a.jl'));
  const text = 'function f(x)\nx+1\nend\n'.repeat(2000);
  for (let round = 0; round < 5; ++round) {
    const server = rawServer(env, dir);
    await server.write({ id: 'init', method: 'initialize', params: { capabilities: {} } });
    await server.answered('init');
    await server.write({ method: 'initialized', params: {} },
      { method: 'textDocument/didOpen', params: { textDocument: { uri, languageId: 'julia', version: 1, text } } },
      { id: 'format', method: 'textDocument/formatting', params: { textDocument: { uri }, options: FORMATTING_OPTIONS } },
      { id: 'links', method: 'textDocument/documentLink', params: { textDocument: { uri } } },
      { id: 'down', method: 'shutdown' });
    await server.answered('down');
    const order = [...server.responses.keys()];
    assert.strictEqual(order.length, 4, order.join(' '));
    assert.deepStrictEqual(order.slice(-1), ['"down"'], order.join(' '));
    assert.ok(server.responses.get('"format"')[0].result.length > 0);
    await server.write({ method: 'exit' });
    assert.strictEqual(await server.ended, 0);
  }
  fs.rmSync(dir, { recursive: true, force: true });
});

test('a request written with its cancel or with an edit gets exactly one response', { skip }, async () => {
  const { dir, env } = sandbox();
  const server = rawServer(env, dir);
  await server.write({ id: 'init', method: 'initialize', params: { capabilities: {} } });
  await server.answered('init');
  const uri = uriOf(path.join(dir, 'a.jl'));
  const text = 'function f(x)\nx+1\nend\n'.repeat(2000);
  await server.write({ method: 'initialized', params: {} },
    { method: 'textDocument/didOpen', params: { textDocument: { uri, languageId: 'julia', version: 1, text } } });
  const formatting = (id) => ({ id, method: 'textDocument/formatting', params: { textDocument: { uri }, options: FORMATTING_OPTIONS } });
  const rounds = 40;
  for (let i = 0; i < rounds; ++i) {
    await server.write(formatting(i), { method: '$/cancelRequest', params: { id: i } });
    await server.write(formatting(`edit${i}`), { method: 'textDocument/didChange',
      params: { textDocument: { uri, version: i + 2 }, contentChanges: [{ range: { start: { line: 0, character: 0 }, end: { line: 0, character: 0 } }, text: ' ' }] } });
  }
  await server.write({ id: 'last', method: 'textDocument/hover', params: { textDocument: { uri }, position: { line: 0, character: 0 } } });
  for (let i = 0; i < rounds; ++i) {
    const cancelled = await server.answered(i);
    assert.ok(cancelled[0].error === undefined || cancelled[0].error.code === -32800, JSON.stringify(cancelled[0]));
    const edited = await server.answered(`edit${i}`);
    // Formatted before the edit came, or found its document modified.
    assert.ok(Array.isArray(edited[0].result) || edited[0].error.code === -32801, JSON.stringify(edited[0]).slice(0, 200));
  }
  await server.answered('last');
  await server.write({ id: 'down', method: 'shutdown' });
  await server.answered('down');
  await server.write({ method: 'exit' });
  assert.strictEqual(await server.ended, 0);
  for (const [id, list] of server.responses) assert.strictEqual(list.length, 1, `id ${id}: ${list.length} responses`);
  assert.strictEqual(server.responses.size, 2 * rounds + 3);
  fs.rmSync(dir, { recursive: true, force: true });
});
