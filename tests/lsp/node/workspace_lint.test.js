// The diagnostics of a workspace as an editor meets them, over a copy of
// the corpus with Pkg.jl and Flux.jl as roots: every file's diagnostics are
// the same after open, after a change that gives its text back (whole and
// ranged) and after reopening; they are the findings of `quelm lint ROOT`
// in protocol form, exactly, with the seven project-context rules selected
// for the files of a root's package (its src folder) and as configured for
// the others; and every fix that `quelm lint --output json` offers is a code
// action. A small package's entry file keeps its
// diagnostics from an open before the index to a change after it. Then,
// through a save and the re-index it starts,
// definition, references, rename and call-hierarchy requests on a package
// function never answer null; and while a name is typed, completion and
// hover right after each change still know the package's other files.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const s = require('./corpus_session.js');

test.after(s.endAll);

const SEVERITIES = { error: 1, warning: 2, info: 3, hint: 4 };
// The rules the server adds for the files of a workspace package.
const PROJECT_CONTEXT_RULES = ['undefined-name', 'call-arity', 'unresolved-import', 'function-has-no-methods',
  'non-public-access', 'invalid-type-declaration', 'unresolved-docstring-reference'];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The UTF-16 position of a byte offset, through per-line byte starts.
function positionsOf(bytes) {
  const starts = [0];
  for (let i = 0; i < bytes.length; ++i) if (bytes[i] === 0x0a) starts.push(i + 1);
  return (offset) => {
    offset = Math.min(offset, bytes.length);
    let low = 0;
    for (let high = starts.length - 1; low < high;) {
      const mid = (low + high + 1) >> 1;
      if (starts[mid] <= offset) low = mid; else high = mid - 1;
    }
    return { line: low, character: bytes.subarray(starts[low], offset).toString('utf8').length };
  };
}

// A finding of `quelm lint --output json` as the server publishes it, the
// documentation link taken from `base`.
function protocolForm(finding, at, base) {
  const diagnostic = {
    range: { start: at(finding.range.start), end: at(finding.range.end) },
    severity: SEVERITIES[finding.severity],
    code: finding.rule,
    codeDescription: { href: `${base}#${finding.rule}` },
    source: 'quelm',
    message: finding.message.body,
  };
  if (finding.rule.startsWith('unused-')) diagnostic.tags = [1];
  return diagnostic;
}

// Member order does not matter to a client; a canonical text per diagnostic.
function canonical(value) {
  if (Array.isArray(value)) return value.map(canonical);
  if (value && typeof value === 'object')
    return Object.fromEntries(Object.keys(value).sort().map((key) => [key, canonical(value[key])]));
  return value;
}
const texts = (diagnostics) => diagnostics.map((d) => JSON.stringify(canonical(d)));

function lastPublish(server, uri) {
  const all = server.publishes(uri);
  return all[all.length - 1];
}

const ranged = (uri, version, range, text) => ({ method: 'textDocument/didChange',
  params: { textDocument: { uri, version }, contentChanges: [{ range, text }] } });

test('the corpus as roots: one text, one set of diagnostics, the command line\'s, with its fixes as code actions',
  { skip: s.noCorpus }, async () => {
    const box = s.sandbox('quelm-workspace-lint-');
    const roots = ['Pkg.jl', 'Flux.jl'].map((name) => path.join(box.dir, name));
    for (const root of roots) fs.cpSync(path.join(s.corpus, path.basename(root)), root, { recursive: true });
    // A configuration that selects the seven, outside every root.
    const selecting = path.join(box.dir, 'selecting/quelm.toml');
    fs.mkdirSync(path.dirname(selecting), { recursive: true });
    fs.writeFileSync(selecting, `[lint]\nextend-select = ${JSON.stringify(PROJECT_CONTEXT_RULES)}\n`);
    const lint = (extra) => roots.map((root) => s.runQuelmAsync(['lint', ...extra, '--output', 'json', root], box.env, box.dir));
    const lints = { plain: lint([]), project: lint(['--config', selecting]) };
    const server = await s.serve(box.env, box.dir, roots, { progress: true });
    await server.indexed;
    const files = roots.flatMap((root) => s.juliaFiles(root));
    const text = new Map(files.map((file) => [file, fs.readFileSync(file, 'utf8')]));
    const step = async (version, send) => {
      for (let i = 0; i < files.length; i += 20)
        await server.writeFrames(files.slice(i, i + 20).flatMap((file) => send(file, s.uriOf(file))));
      for (const file of files) await server.publish(s.uriOf(file), (p) => p.version === version);
    };
    const open = (version) => (file, uri) => [{ method: 'textDocument/didOpen',
      params: { textDocument: { uri, languageId: 'julia', version, text: text.get(file) } } }];
    await step(1, open(1));
    // A refresh the opening started would publish version 1 again.
    await sleep(1000);
    const opened = new Map(files.map((file) => [file, lastPublish(server, s.uriOf(file)).diagnostics]));
    const same = (label) => {
      for (const file of files)
        assert.deepStrictEqual(texts(lastPublish(server, s.uriOf(file)).diagnostics), texts(opened.get(file)),
          `${label}: ${file}`);
    };
    await step(2, (file, uri) => [{ method: 'textDocument/didChange',
      params: { textDocument: { uri, version: 2 }, contentChanges: [{ text: text.get(file) }] } }]);
    same('a whole-text change giving the text back');
    const start = { line: 0, character: 0 };
    await step(4, (file, uri) => [ranged(uri, 3, { start, end: start }, '#'),
      ranged(uri, 4, { start, end: { line: 0, character: 1 } }, '')]);
    same('a ranged change and its undo');
    await step(5, (file, uri) => [{ method: 'textDocument/didClose', params: { textDocument: { uri } } },
      ...open(5)(file, uri)]);
    same('reopening');

    const byPath = async (runs) => {
      const found = new Map();
      for (const run of await Promise.all(runs)) {
        assert.ok(run.status === 0 || run.status === 1, run.stderr);
        for (const finding of JSON.parse(run.stdout)) {
          if (!found.has(finding.path)) found.set(finding.path, []);
          found.get(finding.path).push(finding);
        }
      }
      return found;
    };
    const plain = await byPath(lints.plain);
    const project = await byPath(lints.project);
    // Every folder below a root whose project names a package with its
    // entry file is a workspace package, listed by the root or not.
    const packageDirs = [];
    const findPackages = (dir) => {
      for (const name of ['Project.toml', 'JuliaProject.toml']) {
        const project = path.join(dir, name);
        if (!fs.existsSync(project)) continue;
        const named = /^name\s*=\s*"([^"]+)"/m.exec(fs.readFileSync(project, 'utf8'));
        if (named && fs.existsSync(path.join(dir, 'src', `${named[1]}.jl`))) packageDirs.push(dir);
        break;
      }
      for (const entry of fs.readdirSync(dir, { withFileTypes: true }))
        if (entry.isDirectory() && !entry.name.startsWith('.')) findPackages(path.join(dir, entry.name));
    };
    for (const root of roots) findPackages(root);
    const inPackage = (file) => packageDirs.some((dir) => file.startsWith(path.join(dir, 'src') + path.sep));
    const findings = new Map(files.map((file) => [file, (inPackage(file) ? project : plain).get(file) || []]));
    // The command line reports the seven rules for the files outside the
    // packages too, so the two runs differ where the server must choose.
    const differs = (file) => JSON.stringify(project.get(file) || []) !== JSON.stringify(plain.get(file) || []);
    assert.ok(files.some((file) => !inPackage(file) && differs(file)));
    console.log(`workspace lint: the seven rules change the findings of ${files.filter((file) => inPackage(file) && differs(file)).length} package files`);
    const links = [...opened.values()].flat().filter((d) => d.codeDescription).map((d) => d.codeDescription.href);
    assert.ok(links.length > 0);
    const base = links[0].slice(0, links[0].lastIndexOf('#'));
    let compared = 0;
    let fixes = 0;
    for (const file of files) {
      const at = positionsOf(Buffer.from(text.get(file), 'utf8'));
      const expected = findings.get(file).map((finding) => protocolForm(finding, at, base));
      assert.deepStrictEqual(texts(opened.get(file)), texts(expected), file);
      compared += expected.length;
      const withFixes = findings.get(file).filter((finding) => finding.fixes.length > 0);
      if (withFixes.length === 0) continue;
      const uri = s.uriOf(file);
      const whole = { start, end: { line: s.lineStarts(text.get(file)).length, character: 0 } };
      const actions = await server.ask('textDocument/codeAction', { textDocument: { uri }, range: whole, context: { diagnostics: [] } });
      const offered = new Set(actions.map((action) => JSON.stringify(canonical(
        { title: action.title, code: action.diagnostics[0].code, edit: action.edit.changes[uri][0] }))));
      for (const finding of withFixes) {
        for (const fix of finding.fixes) {
          const title = fix.applicability === 'unsafe' ? `${fix.description} (unsafe)` : fix.description;
          const edit = { range: { start: at(fix.start), end: at(fix.end) }, newText: fix.content };
          assert.ok(offered.has(JSON.stringify(canonical({ title, code: finding.rule, edit }))),
            `${file}: no code action for ${finding.rule} ${title}`);
          ++fixes;
        }
      }
    }
    console.log(`workspace lint: ${files.length} files, ${compared} findings, ${fixes} fixes`);
    assert.ok(compared > 0 && fixes > 0);
    assert.strictEqual(await server.stop(), 0);
    box.remove();
  });

// A package whose entry file imports `norm` and an included file reads it
// as a keyword's default, `norm::Function = norm`: the entry file's
// diagnostics are the same after an open before the index, after a change
// giving its text back once the index is in and after reopening, and none
// calls the import unused. The package declares the dependency, so the
// project-context rules that join the lint once the index is in find
// nothing in the file.
test('a package entry file: the same diagnostics after open, a change and reopening', { skip: s.skip }, async () => {
  const box = s.sandbox('quelm-workspace-entry-');
  const root = path.join(box.dir, 'P');
  fs.mkdirSync(path.join(root, 'src'), { recursive: true });
  fs.writeFileSync(path.join(root, 'Project.toml'), 'name = "P"\nuuid = "a0000000-0000-0000-0000-00000000000a"\n' +
    '[deps]\nLinearAlgebra = "37e2e46d-f89d-539d-b4ee-838fcccc9c8e"\n');
  const entry = path.join(root, 'src/P.jl');
  const text = 'module P\nusing LinearAlgebra: norm\ninclude("a.jl")\nend\n';
  fs.writeFileSync(entry, text);
  fs.writeFileSync(path.join(root, 'src/a.jl'),
    'scaled(v; norm::Function = norm) = isempty(v) ? v : v / norm(v)\nfor i in 1:length(v0)\n    v0[i] = 0\nend\n');
  const uri = s.uriOf(entry);
  const server = await s.serve(box.env, box.dir, [root], { progress: true });
  // Opened as an editor restoring its session does, before the index.
  const seen = [];
  await server.open(uri, text, 1);
  seen.push((await server.publish(uri, (p) => p.version === 1)).diagnostics);
  await server.indexed;
  await server.replace(uri, text, 2);
  seen.push((await server.publish(uri, (p) => p.version === 2)).diagnostics);
  await server.close(uri);
  await server.open(uri, text, 3);
  seen.push((await server.publish(uri, (p) => p.version === 3)).diagnostics);
  assert.deepStrictEqual(seen.map(texts), [texts(seen[0]), texts(seen[0]), texts(seen[0])]);
  assert.deepStrictEqual(seen[0].filter((d) => d.code === 'unused-import'), []);
  assert.strictEqual(await server.stop(), 0);
  box.remove();
});

// `pkgerror` of Pkg's src/Types.jl, called in src/Operations.jl (Pkg is the
// larger package: its re-index gives requests the longer window to meet).
// Beside the 50 rounds over 2 s, definitions are asked back to back until
// the re-index has ended, so that some are running when its index is
// installed.
test('through a save and its re-index, navigation on a package function keeps its answers', { skip: s.noCorpus }, async () => {
  const box = s.sandbox('quelm-workspace-reindex-');
  const root = path.join(box.dir, 'Pkg.jl');
  fs.cpSync(path.join(s.corpus, 'Pkg.jl'), root, { recursive: true });
  const file = path.join(root, 'src/Operations.jl');
  const uri = s.uriOf(file);
  const text = fs.readFileSync(file, 'utf8');
  const line = text.split('\n').findIndex((l) => l.includes('pkgerror("could not find source path'));
  const position = { line, character: text.split('\n')[line].indexOf('pkgerror') + 3 };
  const server = await s.serve(box.env, box.dir, [root], { progress: true });
  const ends = server.progressEnds;
  await server.indexed;
  await server.open(uri, text, 1);
  await server.publish(uri, (p) => p.version === 1);
  const at = { textDocument: { uri }, position };
  const asks = {
    definition: () => server.ask('textDocument/definition', at),
    references: () => server.ask('textDocument/references', { ...at, context: { includeDeclaration: true } }),
    rename: () => server.ask('textDocument/rename', { ...at, newName: 'pkg_error' }),
    prepareCallHierarchy: () => server.ask('textDocument/prepareCallHierarchy', at),
  };
  for (const [name, ask] of Object.entries(asks)) assert.notStrictEqual(await ask(), null, `${name} before the save`);
  // An edit far from the call, then the save that re-indexes Flux.
  const edited = `${text}\n# saved\n`;
  fs.writeFileSync(file, edited);
  const lines = text.split('\n');
  const end = { line: lines.length - 1, character: lines[lines.length - 1].length };
  await server.writeFrames([ranged(uri, 2, { start: end, end }, '\n# saved\n'),
    { method: 'textDocument/didSave', params: { textDocument: { uri } } }]);
  const answers = [];
  const started = Date.now();
  const stream = (async () => {
    while (!ends.includes('Re-indexed Pkg') && Date.now() - started < 10000)
      answers.push({ i: 'stream', k: 0, answer: await asks.definition() });
  })();
  for (let i = 0; i < 50; ++i) {
    const round = [asks.definition()];
    if (i % 5 === 0) round.push(asks.references(), asks.rename(), asks.prepareCallHierarchy());
    answers.push(...(await Promise.all(round)).map((answer, k) => ({ i, k, answer })));
    await sleep(Math.max(0, started + 40 * (i + 1) - Date.now()));
  }
  await stream;
  await server.progressEnd('Re-indexed Pkg');
  const nulls = answers.filter((a) => a.answer === null || (Array.isArray(a.answer) && a.answer.length === 0));
  assert.deepStrictEqual(nulls, [], `of ${answers.length} answers`);
  assert.strictEqual(await server.stop(), 0);
  box.remove();
});

// `create_bias` is defined in Flux's src/utils.jl; it is typed letter by
// letter at the end of src/layers/basic.jl, each change followed at once by
// a completion there and a hover on a call of it, before any lint stores
// the new text.
test('while a name is typed, completion and hover keep the package\'s names', { skip: s.noCorpus }, async () => {
  const box = s.sandbox('quelm-workspace-typing-');
  const root = path.join(box.dir, 'Flux.jl');
  fs.cpSync(path.join(s.corpus, 'Flux.jl'), root, { recursive: true });
  const file = path.join(root, 'src/layers/basic.jl');
  const uri = s.uriOf(file);
  const text = fs.readFileSync(file, 'utf8');
  const lines = text.split('\n');
  const callLine = lines.findIndex((l) => l.includes('b = create_bias(W'));
  const hoverAt = { textDocument: { uri }, position: { line: callLine, character: lines[callLine].indexOf('create_bias') + 2 } };
  const server = await s.serve(box.env, box.dir, [root], { progress: true });
  await server.indexed;
  await server.open(uri, text, 1);
  await server.publish(uri, (p) => p.version === 1);
  let line = lines.length - 1;
  let version = 1;
  const missing = [];
  for (let word = 0; word < 3; ++word, ++line) {
    for (let character = 0; character < 'create_bi'.length; ++character) {
      const at = { line, character };
      await server.connection.sendNotification('textDocument/didChange', { textDocument: { uri, version: ++version },
        contentChanges: [{ range: { start: at, end: at }, text: 'create_bi'[character] }] });
      const [items, hover] = await Promise.all([
        server.ask('textDocument/completion', { textDocument: { uri }, position: { line, character: character + 1 } }),
        server.ask('textDocument/hover', hoverAt)]);
      const list = Array.isArray(items) ? items : (items && items.items) || [];
      if (!list.some((item) => item.label === 'create_bias')) missing.push(`completion at version ${version}`);
      if (hover === null) missing.push(`hover at version ${version}`);
    }
    const end = { line, character: 'create_bi'.length };
    await server.connection.sendNotification('textDocument/didChange', { textDocument: { uri, version: ++version },
      contentChanges: [{ range: { start: end, end }, text: '\n' }] });
  }
  assert.deepStrictEqual(missing, []);
  assert.strictEqual(await server.stop(), 0);
  box.remove();
});

// A root above the packages, every file open: each file is published as
// `quelm lint` of the same tree judges it, the files around its includers
// included (a benchmark runner that includes a file after a sibling
// importing the same name: the name is used in a third file).
test('the corpus folder as the one root: every file published as quelm lint of the tree finds it',
  { skip: s.noCorpus }, async () => {
    const box = s.sandbox('quelm-corpus-root-');
    const line = (bytes, offset) => bytes.subarray(0, offset).toString('utf8').split('\n').length - 1;
    const files = s.juliaFiles(s.corpus);
    const texts = new Map(files.map((file) => [file, fs.readFileSync(file)]));
    const expected = new Map(files.map((file) => [file, []]));
    const lint = s.runQuelm(['lint', '--output', 'json', '.'], '', box.env, s.corpus);
    for (const d of JSON.parse(lint.stdout)) {
      const file = path.join(s.corpus, d.path);
      expected.get(file).push(`${line(texts.get(file), d.range.start)} ${d.rule} ${d.message.body}`);
    }
    const server = await s.serve(box.env, box.dir, [s.corpus], { progress: true });
    await server.indexed;
    for (const file of files) await server.open(s.uriOf(file), texts.get(file).toString('utf8'));
    for (const file of files) {
      const published = await server.publish(s.uriOf(file));
      const got = published.diagnostics.map((d) => `${d.range.start.line} ${d.code} ${d.message}`);
      assert.deepStrictEqual(got.sort(), expected.get(file).sort(), file);
    }
    assert.strictEqual(await server.stop(), 0);
    box.remove();
  });

// The root given through a link and the documents by their real paths (as
// Neovim names its buffers), or the other way round: a runner includes a
// file that imports a name after a sibling imported it, and a third file
// uses it, so the import is used, as `quelm lint` of the tree says.
test('a root through a link and documents by their real paths: the files around the includer still count',
  { skip: s.skip }, async () => {
    const box = s.sandbox('quelm-linked-root-');
    const real = path.join(box.dir, 'real');
    const files = {
      'run.jl': 'include("utils.jl")\ninclude("vgg.jl")\ninclude("rnn.jl")\n',
      'utils.jl': 'using Zygote: pullback\npb(f) = pullback(f)\n',
      'vgg.jl': 'using Zygote: pullback\nvgg() = 1\n',
      'rnn.jl': 'rnn(f) = pullback(f)\n',
    };
    for (const [name, text] of Object.entries(files)) {
      fs.mkdirSync(real, { recursive: true });
      fs.writeFileSync(path.join(real, name), text);
    }
    const link = path.join(box.dir, 'link');
    fs.symlinkSync(real, link);
    const lint = s.runQuelm(['lint', '--output', 'json', '.'], '', box.env, link);
    assert.deepStrictEqual(JSON.parse(lint.stdout), []);
    for (const [root, opened] of [[link, real], [real, link]]) {
      const server = await s.serve(box.env, box.dir, [root], { progress: true });
      await server.indexed;
      for (const [name, text] of Object.entries(files)) await server.open(s.uriOf(path.join(opened, name)), text);
      for (const name of Object.keys(files)) {
        const published = await server.publish(s.uriOf(path.join(opened, name)));
        assert.deepStrictEqual(published.diagnostics.map((d) => d.message), [], `${name} opened below ${opened}`);
      }
      assert.strictEqual(await server.stop(), 0);
    }
    box.remove();
  });
