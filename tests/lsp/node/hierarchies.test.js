// Call and type hierarchies over a copy of the corpus as a workspace (roots
// Pkg.jl and Flux.jl), in UTF-16: the items of Flux's AbstractOptimiser and
// create_bias; once the server has indexed the workspace (the calls on an
// item read the database's copy of its file), the subtypes of
// AbstractOptimiser in declaration order, the supertypes of two types, the
// callers of create_bias and of pkgerror (qualified calls included, counted
// by caller kind) and the Operations functions API.jl's `up` calls. Every
// item's selection lies inside its range, both inside the item's file.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const { spawn } = require('node:child_process');
const s = require('./corpus_session.js');

test.after(s.endAll);

const noWorkspace = s.skip || !fs.existsSync(path.join(s.corpus, 'Pkg.jl/src/Pkg.jl')) ||
  !fs.existsSync(path.join(s.corpus, 'Flux.jl/src/Flux.jl'));

// A served connection with the two roots, announcing work-done progress;
// `indexed` resolves true when the index's progress ends, and false when a
// document was analysed before any progress began (a server that indexes
// no workspace).
async function serveWorkspace(env, cwd, folders) {
  const child = spawn(s.binary, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'], env, cwd });
  s.children.push(child);
  const ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve(signal ? signal : code)));
  const connection = s.protocol.createProtocolConnection(new s.rpc.StreamMessageReader(child.stdout),
    new s.rpc.StreamMessageWriter(child.stdin));
  let progressBegun = false;
  let settle;
  const indexed = new Promise((resolve) => { settle = resolve; });
  connection.onRequest('window/workDoneProgress/create', () => { progressBegun = true; return null; });
  connection.onNotification('$/progress', (params) => { if (params.value.kind === 'end') settle(true); });
  const published = new Set();
  let waiters = [];
  connection.onNotification(s.protocol.PublishDiagnosticsNotification.type, (params) => {
    published.add(params.uri);
    if (!progressBegun) settle(false);
    waiters = waiters.filter((waiter) => !waiter());
  });
  connection.listen();
  await connection.sendRequest(s.protocol.InitializeRequest.type, {
    processId: process.pid, rootUri: null, capabilities: { window: { workDoneProgress: true } },
    workspaceFolders: folders.map((folder) => ({ uri: s.uriOf(folder), name: path.basename(folder) })),
  });
  await connection.sendNotification(s.protocol.InitializedNotification.type, {});
  return {
    indexed,
    open: (uri, text) => connection.sendNotification(s.protocol.DidOpenTextDocumentNotification.type,
      { textDocument: { uri, languageId: 'julia', version: 1, text } }),
    analysed: (uri) => new Promise((resolve) => {
      const waiter = () => published.has(uri) && (resolve(), true);
      if (!waiter()) waiters.push(waiter);
    }),
    ask: (method, params) => connection.sendRequest(method, params),
    async stop() {
      await connection.sendRequest(s.protocol.ShutdownRequest.type);
      await connection.sendNotification(s.protocol.ExitNotification.type);
      const code = await ended;
      connection.dispose();
      return code;
    },
  };
}

// The UTF-16 position of `needle`'s first occurrence, `shift` characters in.
function positionOf(text, needle, shift = 0) {
  const index = text.indexOf(needle);
  assert.ok(index >= 0, needle);
  const before = text.slice(0, index + shift);
  const line = before.split('\n').length - 1;
  return { line, character: before.length - (before.lastIndexOf('\n') + 1) };
}

const fileName = (uri) => decodeURIComponent(uri.slice(uri.lastIndexOf('/') + 1));
const before = (a, b) => a.line < b.line || (a.line === b.line && a.character <= b.character);

// The item's selection inside its range, both inside its file's text.
function checkItem(item) {
  const file = decodeURIComponent(item.uri.replace(/^file:\/\//, ''));
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  const fits = (p) => p.line < lines.length && p.character <= lines[p.line].length;
  const where = `${fileName(item.uri)} ${item.name}`;
  assert.ok(fits(item.range.start) && fits(item.range.end), `${where}: range outside the file`);
  assert.ok(before(item.range.start, item.selectionRange.start) && before(item.selectionRange.end, item.range.end),
    `${where}: selection outside the range`);
}

test('call and type hierarchies over the corpus workspace', { skip: noWorkspace }, async (t) => {
  const { dir, env, remove } = s.sandbox('quelm-hierarchies-');
  const folders = ['Pkg.jl', 'Flux.jl'].map((name) => {
    fs.cpSync(path.join(s.corpus, name), path.join(dir, name), { recursive: true });
    return path.join(dir, name);
  });
  const [pkg, flux] = folders;
  const server = await serveWorkspace(env, dir, folders);
  const open = async (file) => {
    const text = fs.readFileSync(file, 'utf8');
    const uri = s.uriOf(file);
    await server.open(uri, text);
    await server.analysed(uri);
    return { uri, text, textDocument: { uri } };
  };

  const optimisers = await open(path.join(flux, 'src/optimise/optimisers.jl'));
  const indexed = await server.indexed;
  const [optimiser] = await server.ask('textDocument/prepareTypeHierarchy',
    { textDocument: optimisers.textDocument, position: positionOf(optimisers.text, 'abstract type AbstractOptimiser', 14) });
  assert.deepStrictEqual([optimiser.name, optimiser.kind], ['AbstractOptimiser', 11]);
  checkItem(optimiser);
  const utils = await open(path.join(flux, 'src/utils.jl'));
  const [bias] = await server.ask('textDocument/prepareCallHierarchy',
    { textDocument: utils.textDocument, position: positionOf(utils.text, 'function create_bias(', 9) });
  assert.deepStrictEqual([bias.name, bias.kind, bias.detail],
    ['create_bias', 12, '(weights::AbstractArray, bias::Bool, dims::Integer...)']);
  checkItem(bias);

  if (!indexed) {
    // The calls on an item read the database's copy of its file, which only
    // a server that loads its workspace holds.
    t.diagnostic('skipped the calls on items: this server indexes no workspace');
  } else {
    const declared = [...optimisers.text.matchAll(/struct (\w+)(\{[^}]*\})? <: AbstractOptimiser\b/g)].map((m) => m[1]);
    assert.strictEqual(declared.length, 20);
    const subtypes = await server.ask('typeHierarchy/subtypes', { item: optimiser });
    assert.deepStrictEqual(subtypes.map((item) => item.name), declared);
    subtypes.forEach(checkItem);
    const [descent] = await server.ask('textDocument/prepareTypeHierarchy',
      { textDocument: optimisers.textDocument, position: positionOf(optimisers.text, 'mutable struct Descent', 15) });
    const supertypes = await server.ask('typeHierarchy/supertypes', { item: descent });
    assert.deepStrictEqual(supertypes.map((item) => [item.name, item.kind]), [['AbstractOptimiser', 11]]);
    const lazyFile = await open(path.join(flux, 'src/outputsize.jl'));
    const [lazy] = await server.ask('textDocument/prepareTypeHierarchy',
      { textDocument: lazyFile.textDocument, position: positionOf(lazyFile.text, 'mutable struct LazyLayer', 15) });
    assert.deepStrictEqual(await server.ask('typeHierarchy/supertypes', { item: lazy }), []);

    const biasCalls = await server.ask('callHierarchy/incomingCalls', { item: bias });
    const biasCallers = biasCalls.map((call) => `${fileName(call.from.uri)} ${call.from.name} ${call.from.selectionRange.start.line}`);
    assert.strictEqual(new Set(biasCallers).size, biasCallers.length, 'a caller twice');
    assert.strictEqual(biasCalls.reduce((n, call) => n + call.fromRanges.length, 0), 10);
    assert.deepStrictEqual([...new Set(biasCalls.map((call) => fileName(call.from.uri)))].sort(),
      ['basic.jl', 'conv.jl', 'recurrent.jl']);
    biasCalls.forEach((call) => checkItem(call.from));

    const types = await open(path.join(pkg, 'src/Types.jl'));
    const [pkgerror] = await server.ask('textDocument/prepareCallHierarchy',
      { textDocument: types.textDocument, position: positionOf(types.text, 'pkgerror(msg::String...)') });
    const calls = await server.ask('callHierarchy/incomingCalls', { item: pkgerror });
    const byKind = { 1: 0, 2: 0, 12: 0 };
    for (const call of calls) byKind[call.from.kind] += 1;
    const sites = calls.reduce((n, call) => n + call.fromRanges.length, 0);
    const files = new Set(calls.map((call) => fileName(call.from.uri)));
    t.diagnostic(`pkgerror: ${sites} calls in ${files.size} files; callers: ${byKind[12]} functions, ` +
      `${byKind[2]} modules, ${byKind[1]} files`);
    assert.strictEqual(sites, 212);
    assert.strictEqual(files.size, 12);
    calls.forEach((call) => checkItem(call.from));

    const api = await open(path.join(pkg, 'src/API.jl'));
    const [up] = await server.ask('textDocument/prepareCallHierarchy',
      { textDocument: api.textDocument, position: positionOf(api.text, 'function up(', 9) });
    const outgoing = await server.ask('callHierarchy/outgoingCalls', { item: up });
    const operations = outgoing.filter((call) => fileName(call.to.uri) === 'Operations.jl').map((call) => call.to.name);
    assert.deepStrictEqual(operations.sort(),
      ['ensure_manifest_registries!', 'is_fully_pinned', 'prune_manifest', 'up', 'update_registries']);
    outgoing.forEach((call) => checkItem(call.to));
  }
  assert.strictEqual(await server.stop(), 0);
  remove();
});
