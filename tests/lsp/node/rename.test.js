// Rename and file renames over copies of the corpus packages, as an editor
// applies them: the edits are written to the files, then `quelm lint`
// must find what it found before (renames) or no missing include (moves).
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const s = require('./corpus_session.js');

test.after(s.endAll);

const hasPackages = !s.noCorpus && fs.existsSync(path.join(s.corpus, 'Pkg.jl/src/Operations.jl')) &&
  fs.existsSync(path.join(s.corpus, 'Flux.jl/src/Flux.jl'));

// Copies of Pkg.jl and Flux.jl in a sandbox.
function packagesSandbox(prefix) {
  const box = s.sandbox(prefix);
  for (const name of ['Pkg.jl', 'Flux.jl']) fs.cpSync(path.join(s.corpus, name), path.join(box.dir, name), { recursive: true });
  return { ...box, pkg: path.join(box.dir, 'Pkg.jl'), flux: path.join(box.dir, 'Flux.jl') };
}

// A server over the packages as workspace folders.
function serveWorkspace(env, cwd, folders) {
  return s.serve(env, cwd, folders);
}

const pathOf = (uri) => decodeURIComponent(uri.slice('file://'.length));

// Writes a workspace edit's changes to the files, as the client applies them.
function applyToDisk(edit) {
  for (const [uri, edits] of Object.entries(edit.changes)) {
    const file = pathOf(uri);
    fs.writeFileSync(file, s.applyEdits(fs.readFileSync(file, 'utf8'), edits));
  }
}

// `quelm lint --output json src` as (rule, path, range) lines.
function lintList(env, dir) {
  const run = s.runQuelm(['lint', '--output', 'json', 'src'], '', env, dir);
  const found = JSON.parse(run.stdout);
  const list = Array.isArray(found) ? found : found.diagnostics;
  return list.map((d) => `${d.rule} ${d.path} ${d.range.start}-${d.range.end}`).sort();
}

// The position (UTF-16) of the first match of `pattern` in the file, at the
// match's group 1 when it has one.
function positionOf(file, pattern) {
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  for (let line = 0; line < lines.length; ++line) {
    const match = pattern.exec(lines[line]);
    if (match) return { line, character: match.index + (match[1] ? match[0].indexOf(match[1]) : 0) };
  }
  throw new Error(`${pattern} not in ${file}`);
}

// Each remaining whole-word use of `name` in the .jl files under `folder`, as "file:line: text".
function remainingUses(folder, name) {
  const word = new RegExp(`(?<![\\w!])${name}(?![\\w!])`);
  const found = [];
  for (const file of s.juliaFiles(folder)) {
    // Lines inside a #= =# block comment are marked as comments.
    let depth = 0;
    fs.readFileSync(file, 'utf8').split('\n').forEach((text, i) => {
      const inComment = depth > 0;
      depth += (text.match(/#=/g) || []).length - (text.match(/=#/g) || []).length;
      if (word.test(text)) found.push(`${path.relative(folder, file)}:${i + 1}: ${inComment ? '#= ' : ''}${text.trim()}`);
    });
  }
  return found;
}

// The text of every edit's range in the text it applies to.
function editedTexts(text, edits) {
  const starts = s.lineStarts(text);
  return edits.map((e) => text.slice(s.indexAt(starts, text, e.range.start), s.indexAt(starts, text, e.range.end)));
}

const TIMEOUT_MS = 60000;

// Asks until the answer passes `ready` (the workspace index loads in the
// background), then returns it, or null after the timeout.
async function askUntil(server, method, params, ready) {
  const deadline = Date.now() + TIMEOUT_MS;
  for (;;) {
    const answer = await server.ask(method, params);
    if (ready(answer)) return answer;
    if (Date.now() > deadline) return null;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The rename once the index has made the name a workspace global: its
// edits reach more than one file.
const renameOnceIndexed = (server, params) =>
  askUntil(server, 'textDocument/rename', params, (edit) => edit && Object.keys(edit.changes).length > 1);

test('renaming pkgerror edits every use in Pkg and keeps the lint list', { skip: !hasPackages }, async () => {
  const { env, remove, pkg, flux, dir } = packagesSandbox('quelm-rename-');
  const lintBefore = lintList(env, pkg);
  const server = await serveWorkspace(env, dir, [pkg, flux]);
  const operations = path.join(pkg, 'src/Operations.jl');
  const uri = s.uriOf(operations);
  await server.open(uri, fs.readFileSync(operations, 'utf8'));
  const position = positionOf(operations, /\bpkgerror\(/);
  const params = { textDocument: { uri }, position, newName: 'pkgerrxr' };
  const edit = await renameOnceIndexed(server, params);
  assert.ok(edit, 'rename never reached beyond Operations.jl');
  const prepared = await server.ask('textDocument/prepareRename', { textDocument: { uri }, position });
  const operationsText = fs.readFileSync(operations, 'utf8');
  assert.deepStrictEqual(editedTexts(operationsText, [{ range: prepared, newText: '' }]), ['pkgerror']);
  let edits = 0;
  for (const [file, list] of Object.entries(edit.changes)) {
    const texts = editedTexts(fs.readFileSync(pathOf(file), 'utf8'), list);
    assert.deepStrictEqual(new Set(texts), new Set(['pkgerror']), file);
    edits += list.length;
  }
  applyToDisk(edit);
  const left = remainingUses(path.join(pkg, 'src'), 'pkgerror');
  console.log(`rename pkgerror: ${edits} edits in ${Object.keys(edit.changes).length} files; left in src: ${JSON.stringify(left)}`);
  console.log(`left outside src: ${remainingUses(pkg, 'pkgerror').length - left.length}`);
  for (const line of left) assert.match(line, /#.*pkgerror|"[^"]*pkgerror/, line);
  assert.deepStrictEqual(lintList(env, pkg), lintBefore);
  assert.strictEqual(await server.stop(), 0);
  remove();
});

test('renaming a parameter edits only its function', { skip: !hasPackages }, async () => {
  const { env, remove, pkg, flux, dir } = packagesSandbox('quelm-rename-param-');
  const lintBefore = lintList(env, pkg);
  const server = await serveWorkspace(env, dir, [pkg, flux]);
  const operations = path.join(pkg, 'src/Operations.jl');
  const uri = s.uriOf(operations);
  const text = fs.readFileSync(operations, 'utf8');
  await server.open(uri, text);
  const position = positionOf(operations, /^function download_source\((ctx)::Context, pkgs/);
  const edit = await server.ask('textDocument/rename', { textDocument: { uri }, position, newName: 'cxt' });
  assert.deepStrictEqual(Object.keys(edit.changes), [uri]);
  const lines = text.split('\n');
  const last = lines.indexOf('end', position.line);
  const edits = edit.changes[uri];
  assert.ok(edits.length > 10, `${edits.length} edits`);
  for (const e of edits) assert.ok(e.range.start.line >= position.line && e.range.end.line < last, JSON.stringify(e));
  assert.deepStrictEqual(new Set(editedTexts(text, edits)), new Set(['ctx']));
  applyToDisk(edit);
  assert.deepStrictEqual(lintList(env, pkg), lintBefore);
  assert.strictEqual(await server.stop(), 0);
  remove();
});

test('a rename right after an unsaved edit of another file edits its new text', { skip: !hasPackages }, async () => {
  const { env, remove, pkg, flux, dir } = packagesSandbox('quelm-rename-unsaved-');
  const server = await serveWorkspace(env, dir, [pkg, flux]);
  const operations = path.join(pkg, 'src/Operations.jl');
  const api = path.join(pkg, 'src/API.jl');
  const uri = s.uriOf(operations);
  const apiUri = s.uriOf(api);
  await server.open(uri, fs.readFileSync(operations, 'utf8'));
  const apiText = fs.readFileSync(api, 'utf8');
  await server.open(apiUri, apiText);
  const position = positionOf(operations, /\bpkgerror\(/);
  assert.ok(await renameOnceIndexed(server, { textDocument: { uri }, position, newName: 'pkgerrxr' }));
  let version = 1;
  for (const request of [
    { position, newName: 'pkgerrxr' },
    { position: positionOf(operations, /^function download_source\((ctx)::Context, pkgs/), newName: 'cxt' },
  ]) {
    // The edit and the rename go out back to back, nothing awaited between.
    const edited = `# unsaved line ${version}\n${apiText}`;
    server.replace(apiUri, edited, ++version);
    const edit = await server.ask('textDocument/rename', { textDocument: { uri }, ...request });
    if (request.newName === 'cxt') {
      assert.deepStrictEqual(Object.keys(edit.changes), [uri]);
      continue;
    }
    const apiEdits = edit.changes[apiUri];
    assert.ok(apiEdits && apiEdits.length > 5, JSON.stringify(Object.keys(edit.changes)));
    assert.deepStrictEqual(new Set(editedTexts(edited, apiEdits)), new Set(['pkgerror']));
  }
  assert.strictEqual(await server.stop(), 0);
  remove();
});

test('invalid new names are refused with the check\'s message', { skip: !hasPackages }, async () => {
  const { env, remove, pkg, flux, dir } = packagesSandbox('quelm-rename-names-');
  const server = await serveWorkspace(env, dir, [pkg, flux]);
  const operations = path.join(pkg, 'src/Operations.jl');
  const uri = s.uriOf(operations);
  await server.open(uri, fs.readFileSync(operations, 'utf8'));
  const position = positionOf(operations, /^function download_source\((ctx)::Context, pkgs/);
  for (const newName of ['end', '_', '1x']) {
    await assert.rejects(server.ask('textDocument/rename', { textDocument: { uri }, position, newName }),
      (error) => error.code === -32602 && error.message === `\`${newName}\` is not a valid identifier`);
  }
  const edit = await server.ask('textDocument/rename', { textDocument: { uri }, position, newName: 'x′' });
  assert.ok(edit.changes[uri].every((e) => e.newText === 'x′'));
  assert.strictEqual(await server.stop(), 0);
  remove();
});

// Moves the files as the client does after applying the edits.
function move(from, to) {
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.renameSync(from, to);
}

test('file renames keep every include pointing at its file', { skip: !hasPackages }, async () => {
  const { env, remove, pkg, flux, dir } = packagesSandbox('quelm-will-rename-');
  const server = await serveWorkspace(env, dir, [pkg, flux]);
  const renames = [
    [path.join(pkg, 'src/Resolve'), path.join(pkg, 'src/Resolver')],
    [path.join(pkg, 'src/utils.jl'), path.join(pkg, 'src/util/utils.jl')],
  ];
  const files = renames.map(([from, to]) => ({ oldUri: s.uriOf(from), newUri: s.uriOf(to) }));
  // Until the index knows the workspace files, nothing needs an edit.
  const edit = await askUntil(server, 'workspace/willRenameFiles', { files }, (answer) => answer !== null);
  assert.ok(edit, 'no edits');
  applyToDisk(edit);
  for (const [from, to] of renames) move(from, to);
  const missing = lintList(env, pkg).filter((line) => line.startsWith('missing-include-file'));
  assert.deepStrictEqual(missing, []);
  console.log(`will-rename: ${Object.values(edit.changes).flat().length} edits in ${Object.keys(edit.changes).length} files`);

  const entry = path.join(flux, 'src/Flux.jl');
  const project = path.join(flux, 'Project.toml');
  const toFlox = await server.ask('workspace/willRenameFiles',
    { files: [{ oldUri: s.uriOf(entry), newUri: s.uriOf(path.join(flux, 'src/Flox.jl')) }] });
  assert.deepStrictEqual(toFlox.changes[s.uriOf(project)].map((e) => e.newText), ['"Flox"']);
  assert.deepStrictEqual(toFlox.changes[s.uriOf(entry)].map((e) => e.newText), ['Flox']);
  const toDashed = await server.ask('workspace/willRenameFiles',
    { files: [{ oldUri: s.uriOf(entry), newUri: s.uriOf(path.join(flux, 'src/flux-x.jl')) }] });
  assert.strictEqual(toDashed, null);
  assert.strictEqual(await server.stop(), 0);
  remove();
});
