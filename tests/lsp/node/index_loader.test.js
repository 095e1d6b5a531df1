// The index loader seen from the client: work-done progress of the first
// pass over a fixture project and the corpus's Flux, the project
// diagnostics against `env_dump check-project`, a broken Project.toml, and a
// storm of watched-file events. Skipped, like the other client tests, when
// the client packages are not installed.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const os = require('node:os');
const { spawn, execFileSync } = require('node:child_process');
const { writeFakeInstallation } = require('./fake_installation');

const root = path.resolve(__dirname, '../../..');
const binary = path.resolve(process.env.QUELM_BINARY || path.join(root, 'build/quelm'));
const envDump = path.join(path.dirname(binary), 'env_dump');
const modules = process.env.QUELM_NODE_MODULES || path.join(root, 'build/lsp-node/node_modules');
const corpus = path.join(process.env.QUELM_SHARED_DIR || path.join(root, '../shared'), 'corpus');
const flux = path.join(corpus, 'Flux.jl');

let rpc, protocol;
try {
  rpc = require(path.join(modules, 'vscode-jsonrpc/node'));
  protocol = require(path.join(modules, 'vscode-languageserver-protocol/node'));
} catch (error) {
  console.log(`skipped: vscode-jsonrpc and vscode-languageserver-protocol are not installed in ${modules}`);
}
const skip = protocol === undefined || !fs.existsSync(flux) || !fs.existsSync(envDump);

const uriOf = (file) => 'file://' + file.split('/').map(encodeURIComponent).join('/');

function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

// A project with findings on its Project.toml, a project whose Project.toml
// is not TOML, a fake installation, and HOME, depot and cache of their own.
function fixture() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quelm-lsp-index-'));
  const ws = path.join(dir, 'ws');
  write(path.join(ws, 'Project.toml'),
    'name = "Proj"\nuuid = "11111111-1111-4111-8111-111111111111"\n\n[compat]\nUnknown = "1"\n');
  write(path.join(ws, 'src/Proj.jl'),
    'module Proj\n\n"""\n    area(r)\n\nThe area of a circle of radius `r`.\n"""\narea(r) = pi * r^2\n\n' +
    'include("util.jl")\ninclude("missing.jl")\n\nend\n');
  write(path.join(ws, 'src/util.jl'), 'circle(r) = area(r)\n');
  write(path.join(dir, 'bad/Project.toml'), 'name = "Bad\n');
  const installation = writeFakeInstallation(dir);
  for (const sub of ['home', 'depot', 'cache', '.git']) fs.mkdirSync(path.join(dir, sub), { recursive: true });
  const env = { ...process.env, QUELM_LOG: 'off', HOME: path.join(dir, 'home'), XDG_CONFIG_HOME: path.join(dir, 'home/.config'),
    JULIA_DEPOT_PATH: path.join(dir, 'depot'), ...installation, QUELM_CACHE_HOME: path.join(dir, 'cache') };
  delete env.JULIA_PROJECT;
  delete env.QUELM_CONFIG;
  return { dir, ws, env, remove: () => fs.rmSync(dir, { recursive: true, force: true }) };
}

// Servers a failed check left running: they would keep the test process alive.
const children = [];
test.after(() => { for (const child of children) if (child.exitCode === null) child.kill(); });

// A server over the roots, recording progress and published diagnostics.
async function start(setup, roots, capabilities) {
  const child = spawn(binary, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'], env: setup.env, cwd: setup.dir });
  children.push(child);
  const ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve(signal ? signal : code)));
  const connection = protocol.createProtocolConnection(new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin));
  const events = [];
  const published = new Map();
  let waiters = [];
  const settle = () => { waiters = waiters.filter((waiter) => !waiter()); };
  connection.onRequest('window/workDoneProgress/create', (params, token) => {
    events.push({ create: params.token });
    settle();
    return null;
  });
  connection.onNotification('$/progress', (params) => { events.push({ token: params.token, value: params.value }); settle(); });
  connection.onNotification(protocol.PublishDiagnosticsNotification.type, (params) => {
    published.set(params.uri, params.diagnostics);
    settle();
  });
  connection.listen();
  const workspaceFolders = roots.map((folder) => ({ uri: uriOf(folder), name: path.basename(folder) }));
  await connection.sendRequest(protocol.InitializeRequest.type,
    { processId: process.pid, rootUri: null, capabilities, workspaceFolders });
  await connection.sendNotification(protocol.InitializedNotification.type, {});
  const until = (check, what) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), 120000);
    const waiter = () => {
      const found = check();
      if (!found) return false;
      clearTimeout(timer);
      resolve(found);
      return true;
    };
    if (!waiter()) waiters.push(waiter);
  });
  const stop = async () => {
    assert.strictEqual(await connection.sendRequest(protocol.ShutdownRequest.type), null);
    await connection.sendNotification(protocol.ExitNotification.type);
    assert.strictEqual(await ended, 0);
    connection.dispose();
  };
  return { connection, events, published, until, stop };
}

const endsWith = (events, pattern) => events.filter((e) => e.value && e.value.kind === 'end' && pattern.test(e.value.message));

// "CODE S..E severity MESSAGE" of a published diagnostic over an ASCII text.
function asCheckLine(diagnostic, text) {
  const lines = text.split('\n');
  const offset = (p) => lines.slice(0, p.line).reduce((sum, line) => sum + line.length + 1, 0) + p.character;
  const severity = diagnostic.severity === 1 ? 'error' : 'warning';
  return `${diagnostic.code} ${offset(diagnostic.range.start)}..${offset(diagnostic.range.end)} ${severity} ${diagnostic.message}`;
}

test('the first pass reports its progress, publishes the project checks and sends the index', { skip }, async () => {
  const setup = fixture();
  try {
    const server = await start(setup, [setup.ws, flux, path.join(setup.dir, 'bad')], { window: { workDoneProgress: true } });
    await server.until(() => endsWith(server.events, /^Indexed/).length === 1, 'the first index');
    assert.deepStrictEqual(server.events, [
      { create: 'quelm/harvest/0' },
      { token: 'quelm/harvest/0', value: { kind: 'begin', title: 'Indexing Julia environment', message: 'Resolving environment' } },
      { token: 'quelm/harvest/0', value: { kind: 'report', message: 'Indexing Base and packages' } },
      { token: 'quelm/harvest/0', value: { kind: 'end', message: 'Indexed 4 packages' } },
    ]);

    // The project checks equal the command line's, and the broken file has one syntax error.
    const project = path.join(setup.ws, 'Project.toml');
    await server.until(() => server.published.has(uriOf(project)), 'the project diagnostics');
    const expected = execFileSync(envDump, ['check-project', setup.ws], { env: setup.env, encoding: 'utf8' })
      .split('\n').filter((line) => line !== '');
    assert.ok(expected.length >= 2, expected.join('\n'));
    const text = fs.readFileSync(project, 'utf8');
    assert.deepStrictEqual(server.published.get(uriOf(project)).map((d) => asCheckLine(d, text)), expected);
    const bad = server.published.get(uriOf(path.join(setup.dir, 'bad/Project.toml')));
    assert.deepStrictEqual(bad.map((d) => d.code), ['toml-syntax']);

    // A branch switch: 500 changes in src in one notification, then one of
    // the project file, which asks for a full pass.
    const changes = [];
    for (let i = 0; i < 500; i++) {
      changes.push({ uri: uriOf(path.join(setup.ws, i % 2 ? 'src/util.jl' : `src/gen${i}.jl`)), type: i % 2 ? 2 : 1 });
    }
    server.connection.sendNotification(protocol.DidChangeWatchedFilesNotification.type, { changes });
    server.connection.sendNotification(protocol.DidChangeWatchedFilesNotification.type,
      { changes: [{ uri: uriOf(project), type: 2 }] });
    await server.until(() => endsWith(server.events, /^Indexed/).length === 2, 'the second index');
    const begins = server.events.filter((e) => e.value && e.value.kind === 'begin' && e.value.message === 'Re-indexing Proj');
    const reindexed = endsWith(server.events, /^Re-indexed Proj$/);
    console.log(`# 500 changes in src: ${begins.length} re-index sequences`);
    assert.ok(begins.length <= 3, `${begins.length} re-index sequences`);
    assert.deepStrictEqual(reindexed.map((e) => e.token), begins.map((e) => e.token));
    const creates = server.events.filter((e) => e.create).map((e) => e.create);
    const ended = server.events.filter((e) => e.value && e.value.kind === 'end').map((e) => e.token);
    assert.deepStrictEqual(ended, creates, 'every sequence ends, in order');
    await server.stop();
  } finally {
    setup.remove();
  }
});

test('without progress support no progress is sent, and the project checks are the same', { skip }, async () => {
  const setup = fixture();
  try {
    const server = await start(setup, [setup.ws, path.join(setup.dir, 'bad')], {});
    const badUri = uriOf(path.join(setup.dir, 'bad/Project.toml'));
    const project = uriOf(path.join(setup.ws, 'Project.toml'));
    await server.until(() => server.published.has(badUri) && server.published.has(project), 'the project diagnostics');
    assert.deepStrictEqual(server.published.get(badUri).map((d) => d.code), ['toml-syntax']);
    assert.ok(server.published.get(project).length >= 2);
    await server.stop();
    assert.deepStrictEqual(server.events, []);
  } finally {
    setup.remove();
  }
});
