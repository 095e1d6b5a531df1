// Open documents and their diagnostics end to end: the corpus, pushed and
// pulled, against `quelm lint`, the configuration of fixture trees and of the
// client, project files, the registry thread, and a close racing a lint. Skipped, like the other client tests,
// when the client packages are not installed.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const os = require('node:os');
const { spawn, execFileSync } = require('node:child_process');

const root = path.resolve(__dirname, '../../..');
const binary = path.resolve(process.env.QUELM_BINARY || path.join(root, 'build/quelm'));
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

// The rules that need the include graph, which the server does not build.
const INCLUDE_RULES = new Set(['missing-include-file', 'include-cycle', 'duplicate-include']);
const SEVERITIES = { error: 1, warning: 2, info: 3, hint: 4 };

// A folder with a home of its own, so that no user or project file applies.
function isolated() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quelm-lsp-documents-'));
  fs.mkdirSync(path.join(dir, 'home'));
  fs.mkdirSync(path.join(dir, '.git'));
  const env = { ...process.env, QUELM_LOG: 'off', HOME: path.join(dir, 'home'), XDG_CONFIG_HOME: path.join(dir, 'home/.config') };
  delete env.QUELM_CONFIG;
  delete env.APPDATA;
  return { dir, env };
}

function fileUri(file) {
  return 'file://' + file.split('/').map(encodeURIComponent).join('/');
}

// A server and a client connection recording what the server pushes.
async function start(env, cwd, initializationOptions, capabilities = {}) {
  const child = spawn(binary, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'], env, cwd });
  const ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve(signal ? signal : code)));
  const connection = protocol.createProtocolConnection(
    new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin),
  );
  const published = [];
  const warnings = [];
  let waiters = [];
  const settle = () => { waiters = waiters.filter((waiter) => !waiter()); };
  connection.onNotification(protocol.PublishDiagnosticsNotification.type, (params) => { published.push(params); settle(); });
  connection.onNotification(protocol.LogMessageNotification.type, (params) => { warnings.push(params.message); settle(); });
  connection.listen();
  const params = { processId: process.pid, rootUri: null, capabilities, workspaceFolders: null };
  if (initializationOptions !== undefined) params.initializationOptions = initializationOptions;
  await connection.sendRequest(protocol.InitializeRequest.type, params);
  await connection.sendNotification(protocol.InitializedNotification.type, {});
  const until = (test, what) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), 120000);
    const waiter = () => {
      const found = test();
      if (!found) return false;
      clearTimeout(timer);
      resolve(found);
      return true;
    };
    if (!waiter()) waiters.push(waiter);
  });
  return {
    child, connection, published, warnings,
    open: (uri, text, version = 1) => connection.sendNotification(protocol.DidOpenTextDocumentNotification.type,
      { textDocument: { uri, languageId: 'julia', version, text } }),
    change: (uri, version, contentChanges) => connection.sendNotification(
      protocol.DidChangeTextDocumentNotification.type, { textDocument: { uri, version }, contentChanges }),
    publishes: (uri) => published.filter((p) => p.uri === uri),
    // The first publish for `uri` that `accept` takes, received or to come.
    publish: (uri, accept = () => true) => until(() => published.find((p) => p.uri === uri && accept(p)), `a publish for ${uri}`),
    warning: (prefix) => until(() => warnings.find((w) => w.startsWith(prefix)), `a warning "${prefix}"`),
    async stop() {
      await connection.sendRequest(protocol.ShutdownRequest.type);
      await connection.sendNotification(protocol.ExitNotification.type);
      const code = await ended;
      connection.dispose();
      return code;
    },
  };
}

// The UTF-16 position of a byte offset of `text`.
function utf16Position(bytes, offset) {
  const lines = bytes.subarray(0, Math.min(offset, bytes.length)).toString('utf8').split('\n');
  return { line: lines.length - 1, character: lines[lines.length - 1].length };
}

function juliaFiles(folder, out = []) {
  for (const name of fs.readdirSync(folder).sort()) {
    const file = path.join(folder, name);
    if (fs.statSync(file).isDirectory()) juliaFiles(file, out);
    else if (name.endsWith('.jl')) out.push(file);
  }
  return out;
}

// `quelm lint --output json FILE`, in the client's form.
function expectedFromCli(file, bytes, env, cwd) {
  let output;
  try {
    output = execFileSync(binary, ['lint', '--output', 'json', file], { env, cwd, stdio: ['ignore', 'pipe', 'ignore'] });
  } catch (failed) {
    output = failed.stdout;  // status 1: something was found
  }
  return JSON.parse(output.toString('utf8')).filter((d) => !INCLUDE_RULES.has(d.rule)).map((d) => ({
    code: d.rule, severity: SEVERITIES[d.severity], message: d.message.body,
    range: { start: utf16Position(bytes, d.range.start), end: utf16Position(bytes, d.range.end) },
  }));
}

const compared = (diagnostics) => diagnostics.filter((d) => !INCLUDE_RULES.has(d.code))
  .map((d) => ({ code: d.code, severity: d.severity, message: d.message, range: d.range }));

test('every corpus file opened at once is published as quelm lint reports it', { skip: skip || !fs.existsSync(corpus) }, async () => {
  const { dir, env } = isolated();
  const server = await start(env, dir);
  const files = juliaFiles(corpus);
  const texts = new Map(files.map((f) => [f, fs.readFileSync(f)]));
  for (const file of files) await server.open(fileUri(file), texts.get(file).toString('utf8'));
  let findings = 0;
  for (const file of files) {
    const params = await server.publish(fileUri(file));
    assert.strictEqual(params.version, 1, file);
    for (const d of params.diagnostics) {
      assert.strictEqual(d.source, 'quelm', file);
      assert.ok(d.codeDescription.href.endsWith('#' + d.code), file);
      assert.strictEqual(d.tags !== undefined, d.code.startsWith('unused-'), file);
    }
    assert.deepStrictEqual(compared(params.diagnostics), expectedFromCli(file, texts.get(file), env, dir), file);
    findings += params.diagnostics.length;
  }
  assert.ok(findings > 0);
  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});

test('per-folder quelm.toml, client settings and project files', { skip }, async () => {
  const { dir, env } = isolated();
  for (const folder of ['plain', 'quiet', 'hinted', 'broken', 'pkg']) fs.mkdirSync(path.join(dir, folder));
  fs.writeFileSync(path.join(dir, 'quiet/quelm.toml'), '[lint]\nignore = ["unused-binding"]\n');
  fs.writeFileSync(path.join(dir, 'hinted/quelm.toml'), '[lint]\nseverity = { unused-binding = "hint" }\n');
  fs.writeFileSync(path.join(dir, 'broken/quelm.toml'), '[lint\n');
  // An unknown rule in the initialization options warns; the rest applies.
  const server = await start(env, dir, { quelm: { lint: { 'extend-select': ['no-such-rule'] } } });
  const uri = (name) => fileUri(path.join(dir, name));
  const codes = (params) => params.diagnostics.map((d) => `${d.code}:${d.severity}`);
  const unused = 'function f()\n  y = 1\nend\n';
  for (const name of ['plain/a.jl', 'quiet/a.jl', 'hinted/a.jl', 'broken/a.jl', 'broken/b.jl']) await server.open(uri(name), unused);
  assert.deepStrictEqual(codes(await server.publish(uri('plain/a.jl'))), ['unused-binding:2']);
  assert.deepStrictEqual(codes(await server.publish(uri('quiet/a.jl'))), []);
  assert.deepStrictEqual(codes(await server.publish(uri('hinted/a.jl'))), ['unused-binding:4']);
  assert.deepStrictEqual(codes(await server.publish(uri('broken/a.jl'))), ['unused-binding:2']);
  await server.publish(uri('broken/b.jl'));
  assert.strictEqual(server.warnings.filter((w) => w.startsWith('unknown rule `no-such-rule`')).length, 1, server.warnings.join('\n'));
  assert.strictEqual(server.warnings.filter((w) => w.startsWith('failed to parse ')).length, 1, server.warnings.join('\n'));

  // Client settings apply where no file does; an invalid value keeps them.
  await server.connection.sendNotification(protocol.DidChangeConfigurationNotification.type,
    { settings: { lint: { ignore: ['unused-binding'] } } });
  await server.publish(uri('plain/a.jl'), (p) => p.diagnostics.length === 0);
  await server.connection.sendNotification(protocol.DidChangeConfigurationNotification.type, { settings: { lint: 3 } });
  await server.warning('invalid client settings (kept previous): ');
  await server.change(uri('plain/a.jl'), 2, [{ range: { start: { line: 1, character: 2 }, end: { line: 1, character: 3 } }, text: 'z' }]);
  assert.deepStrictEqual(codes(await server.publish(uri('plain/a.jl'), (p) => p.version === 2)), []);
  assert.deepStrictEqual(codes(await server.publish(uri('hinted/a.jl'), (p) => p !== server.publishes(uri('hinted/a.jl'))[0])), ['unused-binding:4']);

  // A Project.toml: its syntax error published, then cleared; other TOML silent.
  const project = uri('pkg/Project.toml');
  await server.open(project, 'name = "Pkg"\n');
  await server.open(uri('pkg/settings.toml'), 'this is = = not toml\n');
  await server.change(project, 2, [{ range: { start: { line: 0, character: 0 }, end: { line: 0, character: 0 } }, text: '[' }]);
  const broken = await server.publish(project, (p) => p.version === 2);
  assert.deepStrictEqual(broken.diagnostics.map((d) => [d.code, d.severity, d.source]), [['toml-syntax', 1, 'quelm']]);
  await server.change(project, 3, [{ range: { start: { line: 0, character: 0 }, end: { line: 0, character: 1 } }, text: '' }]);
  assert.deepStrictEqual((await server.publish(project, (p) => p.version === 3)).diagnostics, []);
  assert.strictEqual(await server.stop(), 0);
  assert.strictEqual(server.publishes(uri('pkg/settings.toml')).length, 0);
  assert.strictEqual(server.publishes(project).length, 2);
  fs.rmSync(dir, { recursive: true, force: true });
});

test('a saved quelm.toml applies to the open documents', { skip }, async () => {
  const { dir, env } = isolated();
  const server = await start(env, dir);
  const doc = fileUri(path.join(dir, 'a.jl'));
  await server.open(doc, 'function f()\n  y = 1\nend\n');
  assert.strictEqual((await server.publish(doc)).diagnostics.length, 1);
  fs.writeFileSync(path.join(dir, 'quelm.toml'), '[lint]\nignore = ["unused-binding"]\n');
  await server.connection.sendNotification(protocol.DidSaveTextDocumentNotification.type,
    { textDocument: { uri: fileUri(path.join(dir, 'quelm.toml')) } });
  await server.publish(doc, (p) => p.diagnostics.length === 0);
  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});

test('a change that cannot apply closes the document with a warning', { skip }, async () => {
  const { dir, env } = isolated();
  const server = await start(env, dir);
  const doc = fileUri(path.join(dir, 'a.jl'));
  await server.open(doc, 'x = 1\n');
  await server.publish(doc);
  await server.change(doc, 2, [{ range: { start: { line: 0, character: 3 }, end: { line: 0, character: 1 } }, text: '' }]);
  await server.warning(`could not apply the changes to ${doc}; reopen the document`);
  const closed = server.publishes(doc)[1];
  assert.deepStrictEqual([closed.diagnostics, closed.version], [[], undefined]);
  // Later changes find nothing open: no more publishes.
  await server.change(doc, 3, [{ text: 'function f()\n  y = 1\nend\n' }]);
  const last = fileUri(path.join(dir, 'last.jl'));
  await server.open(last, 'x = 1\n');
  await server.publish(last);
  assert.strictEqual(server.publishes(doc).length, 2);
  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});

test('a close racing a lint never shows the old text\'s diagnostics', { skip }, async () => {
  const { dir, env } = isolated();
  const server = await start(env, dir);
  // A large text with a finding in every function.
  const large = Array.from({ length: 4000 }, (_, i) => `function f${i}()\n  y${i} = 1\nend\n`).join('');
  const frame = (message) => {
    const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }), 'utf8');
    return Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`, 'ascii'), body]);
  };
  const rounds = 20;
  for (let round = 0; round < rounds; ++round) {
    const uri = fileUri(path.join(dir, `race${round}.jl`));
    const open = (text) => frame({ method: 'textDocument/didOpen', params: { textDocument: { uri, languageId: 'julia', version: 1, text } } });
    // Open, close and reopen empty at the same version, in one write; then
    // once more with the close and reopen written while the first lint may be
    // running or its result on its way (after 0 to 57 ms).
    const closeAndReopen = [frame({ method: 'textDocument/didClose', params: { textDocument: { uri } } }), open('')];
    const write = (buffers) => new Promise((resolve) => server.child.stdin.write(Buffer.concat(buffers), resolve));
    await write([open(large), ...closeAndReopen]);
    await server.publish(uri, (p) => p.version === 1);
    await write([open(large)]);
    await new Promise((resolve) => setTimeout(resolve, 3 * round));
    await write(closeAndReopen);
  }
  for (let round = 0; round < rounds; ++round)
    await server.publish(fileUri(path.join(dir, `race${round}.jl`)), (p) => p.version === 1);
  // Whatever was still being linted has ended once a later document is published.
  const last = fileUri(path.join(dir, 'last.jl'));
  await server.open(last, 'x = 1\n');
  await server.publish(last);
  assert.strictEqual(await server.stop(), 0);
  for (let round = 0; round < rounds; ++round) {
    const publishes = server.publishes(fileUri(path.join(dir, `race${round}.jl`)));
    const closeAt = publishes.findLastIndex((p) => p.version === undefined);
    assert.ok(closeAt >= 0, `round ${round}: the close's publish`);
    for (const after of publishes.slice(closeAt + 1))
      assert.deepStrictEqual(after.diagnostics, [], `round ${round}: old diagnostics after the close`);
  }
  fs.rmSync(dir, { recursive: true, force: true });
});

const PULLING = { textDocument: { diagnostic: {} } };
const pull = (server, uri, previousResultId) => server.connection.sendRequest(protocol.DocumentDiagnosticRequest.type,
  previousResultId === undefined ? { textDocument: { uri } } : { textDocument: { uri }, previousResultId });

// Every corpus file pulled once: its result ids, checked against the CLI when `texts` is given.
async function pullCorpus(server, files, texts, env, dir) {
  const ids = [];
  for (const file of files) {
    const report = await pull(server, fileUri(file));
    assert.strictEqual(report.kind, 'full', file);
    assert.match(report.resultId, /^[0-9a-f]{16}$/, file);
    if (texts !== undefined) {
      assert.deepStrictEqual(compared(report.items), expectedFromCli(file, texts.get(file), env, dir), file);
      assert.deepStrictEqual(await pull(server, fileUri(file), report.resultId), { kind: 'unchanged', resultId: report.resultId }, file);
    }
    ids.push(report.resultId);
  }
  return ids;
}

test('a pulling client gets every corpus file\'s diagnostics as quelm lint reports them, and none pushed', { skip: skip || !fs.existsSync(corpus) }, async () => {
  const { dir, env } = isolated();
  const files = juliaFiles(corpus);
  const texts = new Map(files.map((f) => [f, fs.readFileSync(f)]));
  const runs = [];
  for (const run of [0, 1]) {
    const server = await start(env, dir, undefined, PULLING);
    for (const file of files) await server.open(fileUri(file), texts.get(file).toString('utf8'));
    runs.push(await pullCorpus(server, files, run === 0 ? texts : undefined, env, dir));
    if (run === 0) {
      // An edit that changes a finding's message changes the id.
      const doc = fileUri(path.join(dir, 'edited.jl'));
      await server.open(doc, 'function f()\n  y = 1\nend\n');
      const before = await pull(server, doc);
      assert.deepStrictEqual(before.items.map((d) => d.code), ['unused-binding']);
      await server.change(doc, 2, [{ range: { start: { line: 1, character: 2 }, end: { line: 1, character: 3 } }, text: 'z' }]);
      const after = await pull(server, doc, before.resultId);
      assert.strictEqual(after.kind, 'full');
      assert.notStrictEqual(after.resultId, before.resultId);
      assert.ok(after.items[0].message.includes('z'), after.items[0].message);
    }
    assert.strictEqual(await server.stop(), 0);
    const pushed = server.published.filter((p) => p.uri.endsWith('.jl') && p.diagnostics.length > 0);
    assert.deepStrictEqual(pushed.map((p) => p.uri), []);
  }
  assert.deepStrictEqual(runs[1], runs[0]);
  assert.ok(new Set(runs[0]).size > 1);
  fs.rmSync(dir, { recursive: true, force: true });
});

test('Project.toml inlay hints start one registry thread; Julia documents none', { skip }, async () => {
  const { dir, env } = isolated();
  const server = await start(env, dir, undefined, PULLING);
  const registryThreads = () => fs.readdirSync(`/proc/${server.child.pid}/task`)
    .filter((task) => fs.readFileSync(`/proc/${server.child.pid}/task/${task}/comm`, 'utf8').trim() === 'quelm-registry').length;
  const range = { start: { line: 0, character: 0 }, end: { line: 1, character: 0 } };
  const hints = (uri) => server.connection.sendRequest(protocol.InlayHintRequest.type, { textDocument: { uri }, range });
  const julia = fileUri(path.join(dir, 'a.jl'));
  await server.open(julia, 'x = 1\n');
  await hints(julia);
  await pull(server, julia);
  assert.strictEqual(registryThreads(), 0);
  const project = fileUri(path.join(dir, 'Project.toml'));
  await server.open(project, 'name = "Pkg"\n\n[compat]\njulia = "1.6"\n');
  for (const round of [1, 2]) {
    assert.deepStrictEqual(await hints(project), [], `request ${round}`);
    assert.strictEqual(registryThreads(), 1, `after request ${round}`);
  }
  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});
