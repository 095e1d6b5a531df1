// What the editor does to files on disk, as the server sees it: a file and a
// folder of a package renamed ("workspace/didRenameFiles" after the edits
// of "workspace/willRenameFiles"), a saved Project.toml with a new
// dependency, and a changed quelm.toml for a client that pulls diagnostics.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const s = require('./corpus_session.js');
const { writeFakeInstallation } = require('./fake_installation');

test.after(s.endAll);

function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

const PROJECT = 'name = "Proj"\nuuid = "11111111-1111-4111-8111-111111111111"\n';
const DEP_UUID = '22222222-2222-4222-8222-222222222222';
const ENTRY = 'module Proj\n\nusing Dep\n\ninclude("util.jl")\ninclude("sub/inner.jl")\n\n' +
  'f() = Dep.thing()\ng() = circle(1)\n\nend\n';

// A package whose included files each include a file that is not there, a
// package `Dep` beside it that it does not declare yet, and a fake
// installation, HOME and depot of their own.
function fixture() {
  const box = s.sandbox('quelm-file-ops-');
  const ws = path.join(box.dir, 'ws');
  write(path.join(ws, 'Project.toml'), PROJECT);
  write(path.join(ws, 'src/Proj.jl'), ENTRY);
  write(path.join(ws, 'src/util.jl'), 'circle(r) = 2r\ninclude("gone.jl")\n');
  write(path.join(ws, 'src/sub/inner.jl'), 'inner() = 1\ninclude("also_gone.jl")\n');
  write(path.join(box.dir, 'Dep/Project.toml'), `name = "Dep"\nuuid = "${DEP_UUID}"\n`);
  write(path.join(box.dir, 'Dep/src/Dep.jl'), 'module Dep\n\n"The thing."\nthing() = 1\n\nend\n');
  Object.assign(box.env, writeFakeInstallation(box.dir));
  delete box.env.JULIA_PROJECT;
  return { ...box, ws };
}

const includeProblems = (params) => params.diagnostics.filter((d) => d.message.startsWith('cannot resolve include'))
  .map((d) => d.message);

// Definition targets as "file:line".
const targets = (answer) => (answer ? (Array.isArray(answer) ? answer : [answer]) : [])
  .map((l) => `${decodeURIComponent((l.uri || l.targetUri).slice('file://'.length))}:${(l.range || l.targetRange).start.line}`);

// The client's part of a rename: the server's edits applied to the open
// entry file and saved, the files moved, then the notification.
async function renameOnDisk(server, entry, version, from, to) {
  const files = [{ oldUri: s.uriOf(from), newUri: s.uriOf(to) }];
  const edit = await server.ask('workspace/willRenameFiles', { files });
  assert.ok(edit && edit.changes[s.uriOf(entry)], `no include edits for ${from}`);
  const text = s.applyEdits(fs.readFileSync(entry, 'utf8'), edit.changes[s.uriOf(entry)]);
  await server.replace(s.uriOf(entry), text, version);
  fs.writeFileSync(entry, text);
  await server.connection.sendNotification('textDocument/didSave', { textDocument: { uri: s.uriOf(entry) } });
  fs.renameSync(from, to);
  await server.connection.sendNotification('workspace/didRenameFiles', { files });
}

test('renamed files and folders take their diagnostics and definitions along', { skip: s.skip, timeout: 180000 }, async () => {
  const box = fixture();
  const server = await s.serve(box.env, box.dir, [box.ws], { progress: true });
  await server.indexed;
  const src = path.join(box.ws, 'src');
  const entry = path.join(src, 'Proj.jl');
  await server.open(s.uriOf(entry), ENTRY);
  const util = s.uriOf(path.join(src, 'util.jl'));
  assert.deepStrictEqual(includeProblems(await server.publish(util, (p) => includeProblems(p).length > 0)),
    ['cannot resolve include: "gone.jl" was not found']);
  const circleAt = { textDocument: { uri: s.uriOf(entry) }, position: { line: 8, character: 7 } };
  assert.deepStrictEqual(targets(await server.ask('textDocument/definition', circleAt)), [`${path.join(src, 'util.jl')}:0`]);

  // A file: the old path's problems go, the new path's come, and the
  // definition follows the function into its new file.
  const helpers = path.join(src, 'helpers.jl');
  await renameOnDisk(server, entry, 2, path.join(src, 'util.jl'), helpers);
  await server.publish(util, (p) => p.diagnostics.length === 0);
  assert.deepStrictEqual(includeProblems(await server.publish(s.uriOf(helpers), (p) => includeProblems(p).length > 0)),
    ['cannot resolve include: "gone.jl" was not found']);
  let found = [];
  for (let i = 0; i < 100 && !(found = targets(await server.ask('textDocument/definition', circleAt)))
    .includes(`${helpers}:0`); ++i) await new Promise((resolve) => setTimeout(resolve, 100));
  assert.deepStrictEqual(found, [`${helpers}:0`]);

  // A folder: everything under it moves.
  const inner = s.uriOf(path.join(src, 'sub/inner.jl'));
  await server.publish(inner, (p) => includeProblems(p).length > 0);
  await renameOnDisk(server, entry, 3, path.join(src, 'sub'), path.join(src, 'lib'));
  await server.publish(inner, (p) => p.diagnostics.length === 0);
  assert.deepStrictEqual(includeProblems(await server.publish(s.uriOf(path.join(src, 'lib/inner.jl')),
    (p) => includeProblems(p).length > 0)), ['cannot resolve include: "also_gone.jl" was not found']);
  assert.strictEqual(await server.stop(), 0);
  box.remove();
});

test('a saved Project.toml with a new dependency re-indexes once, and the dependency resolves', { skip: s.skip, timeout: 180000 },
  async () => {
    const box = fixture();
    const server = await s.serve(box.env, box.dir, [box.ws], { progress: true });
    // In place of the session's own progress handler, which `indexed` waits on.
    const ends = [];
    let indexedNow;
    const indexed = new Promise((resolve) => { indexedNow = resolve; });
    server.connection.onNotification('$/progress', (params) => {
      if (!params.value || params.value.kind !== 'end') return;
      ends.push(params.value.message);
      indexedNow();
    });
    await Promise.race([indexed, server.indexed]);
    const entry = path.join(box.ws, 'src/Proj.jl');
    await server.open(s.uriOf(entry), ENTRY);
    const thingAt = { textDocument: { uri: s.uriOf(entry) }, position: { line: 7, character: 11 } };
    assert.deepStrictEqual(targets(await server.ask('textDocument/definition', thingAt)), []);

    // As the package manager leaves it: the manifest on disk, the project
    // edited in the editor and saved.
    write(path.join(box.ws, 'Manifest.toml'),
      `[[deps.Dep]]\npath = "../Dep"\nuuid = "${DEP_UUID}"\nversion = "0.1.0"\n`);
    const project = path.join(box.ws, 'Project.toml');
    const withDep = `${PROJECT}\n[deps]\nDep = "${DEP_UUID}"\n`;
    await server.open(s.uriOf(project), PROJECT);
    await server.replace(s.uriOf(project), withDep, 2);
    fs.writeFileSync(project, withDep);
    const before = ends.length;
    await server.connection.sendNotification('textDocument/didSave', { textDocument: { uri: s.uriOf(project) } });
    let found = [];
    for (let i = 0; i < 200 && (found = targets(await server.ask('textDocument/definition', thingAt))).length === 0; ++i)
      await new Promise((resolve) => setTimeout(resolve, 100));
    assert.deepStrictEqual(found, [`${path.join(box.dir, 'Dep/src/Dep.jl')}:3`]);
    // Nothing else asks for a pass: a moment later there is still just one.
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.deepStrictEqual(ends.slice(before).filter((m) => /^Indexed/.test(m)).length, 1, ends.join(', '));
    assert.deepStrictEqual(ends.slice(before).filter((m) => !/^Indexed/.test(m)), []);
    assert.strictEqual(await server.stop(), 0);
    box.remove();
  });

test('a pulling client is asked to pull again when quelm.toml changes, and gets the new findings', { skip: s.skip },
  async () => {
    const box = s.sandbox('quelm-pull-refresh-');
    const child = require('node:child_process').spawn(s.binary, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'], env: box.env, cwd: box.dir });
    s.children.push(child);
    const ended = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
    const connection = s.protocol.createProtocolConnection(new s.rpc.StreamMessageReader(child.stdout),
      new s.rpc.StreamMessageWriter(child.stdin));
    const refreshes = [];
    let refreshed;
    connection.onRequest('workspace/diagnostic/refresh', () => { refreshes.push(Date.now()); if (refreshed) refreshed(); return null; });
    connection.listen();
    await connection.sendRequest(s.protocol.InitializeRequest.type, { processId: process.pid, rootUri: null, workspaceFolders: null,
      capabilities: { textDocument: { diagnostic: {} }, workspace: { diagnostics: { refreshSupport: true } } } });
    await connection.sendNotification(s.protocol.InitializedNotification.type, {});
    const uri = s.uriOf(path.join(box.dir, 'a.jl'));
    await connection.sendNotification(s.protocol.DidOpenTextDocumentNotification.type,
      { textDocument: { uri, languageId: 'julia', version: 1, text: 'function f(x)\n  y = 1\n  return 2\nend\n' } });
    const pull = async () => (await connection.sendRequest('textDocument/diagnostic', { textDocument: { uri } })).items.map((d) => d.code);
    assert.deepStrictEqual(await pull(), ['unused-binding']);

    // A rule that is off by default, alone.
    fs.writeFileSync(path.join(box.dir, 'quelm.toml'), '[lint]\nselect = ["unused-argument"]\n');
    const asked = new Promise((resolve) => { refreshed = resolve; });
    await connection.sendNotification('workspace/didChangeWatchedFiles',
      { changes: [{ uri: s.uriOf(path.join(box.dir, 'quelm.toml')), type: 1 }] });
    await asked;
    assert.strictEqual(refreshes.length, 1);
    assert.deepStrictEqual(await pull(), ['unused-argument']);
    await connection.sendRequest(s.protocol.ShutdownRequest.type);
    await connection.sendNotification(s.protocol.ExitNotification.type);
    assert.strictEqual(await ended, 0);
    connection.dispose();
    box.remove();
  });
