// Where each file of a workspace belongs, as an editor meets it: a package
// whose src files a loop of computed includes brings in, tests run by a
// loop of `include(t)`, a documentation script that loads the package, and
// a monorepo root with a member that no table lists. Workspace symbols,
// definition, references and rename reach them all; the rename leaves no
// use of the old name and every changed file parses; the files behind the
// loop get the diagnostics `quelm lint` gives them with the project rules.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const s = require('./corpus_session.js');

test.after(s.endAll);

const PROJECT_CONTEXT_RULES = ['undefined-name', 'call-arity', 'unresolved-import', 'function-has-no-methods',
  'non-public-access', 'invalid-type-declaration', 'unresolved-docstring-reference'];

function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

// Mono/Project.toml lists lib/Listed; lib/Unlisted is a package all the same.
// Mono/src/Mono.jl includes its univariate files through a loop.
function monorepo(dir) {
  const root = path.join(dir, 'Mono');
  write(path.join(root, 'Project.toml'),
    'name = "Mono"\nuuid = "11111111-2222-3333-4444-555555555555"\n\n[sources.Listed]\npath = "lib/Listed"\n');
  write(path.join(root, 'quelm.toml'), `[lint]\nextend-select = ${JSON.stringify(PROJECT_CONTEXT_RULES)}\n`);
  write(path.join(root, 'src/Mono.jl'),
    'module Mono\nexport Normal, gammafn\nfor f in ["normal.jl", "gamma.jl"]\n' +
    '    include(joinpath("univariate", f))\nend\nend\n');
  write(path.join(root, 'src/univariate/normal.jl'), 'struct Normal end\nmean(d::Normal) = gammafn(1)\n');
  write(path.join(root, 'src/univariate/gamma.jl'), 'gammafn(x) = x + not_known_here\n');
  write(path.join(root, 'test/runtests.jl'), 'using Test, Mono\nfor t in ["t_gamma.jl"]\n    include(t)\nend\n');
  write(path.join(root, 'test/t_gamma.jl'), 'using Mono\n@test gammafn(2) == 2\n');
  write(path.join(root, 'docs/src/tutorial.jl'), 'using Mono\ny = gammafn(3)\n');
  for (const name of ['Listed', 'Unlisted']) {
    write(path.join(root, `lib/${name}/Project.toml`),
      `name = "${name}"\nuuid = "${name === 'Listed' ? '2' : '3'}1111111-2222-3333-4444-555555555555"\n`);
    write(path.join(root, `lib/${name}/src/${name}.jl`), `module ${name}\nstruct ${name}Thing end\nend\n`);
  }
  return root;
}

const positionOf = (text, needle, nth = 0) => {
  let at = -1;
  for (let i = 0; i <= nth; ++i) at = text.indexOf(needle, at + 1);
  const before = text.slice(0, at);
  return { line: before.split('\n').length - 1, character: at - before.lastIndexOf('\n') - 1 };
};

test('computed includes, test loops, scripts and unlisted members: navigation, rename and diagnostics',
  { skip: s.skip }, async () => {
    const box = s.sandbox('quelm-membership-');
    const root = monorepo(box.dir);
    const server = await s.serve(box.env, box.dir, [root], { progress: true });
    await server.indexed;
    const file = (relative) => path.join(root, relative);
    const symbol = async (query) => s.askUntil(server, 'workspace/symbol', { query },
      (answer) => Array.isArray(answer) && answer.some((found) => found.name === query));
    const where = (answer, name) => (answer || []).filter((found) => found.name === name)
      .map((found) => found.location.uri);
    assert.deepStrictEqual(where(await symbol('Normal'), 'Normal'), [s.uriOf(file('src/univariate/normal.jl'))]);
    assert.deepStrictEqual(where(await symbol('UnlistedThing'), 'UnlistedThing'),
      [s.uriOf(file('lib/Unlisted/src/Unlisted.jl'))]);

    // Definition from the test file that the loop of runtests.jl runs.
    const testFile = file('test/t_gamma.jl');
    const testText = fs.readFileSync(testFile, 'utf8');
    await server.open(s.uriOf(testFile), testText);
    const definition = await s.askUntil(server, 'textDocument/definition',
      { textDocument: { uri: s.uriOf(testFile) }, position: positionOf(testText, 'gammafn') },
      (answer) => answer && (!Array.isArray(answer) || answer.length > 0));
    assert.deepStrictEqual([definition].flat().map((found) => found.uri), [s.uriOf(file('src/univariate/gamma.jl'))]);

    // References of gammafn from its definition reach every file that uses it.
    const gamma = file('src/univariate/gamma.jl');
    const gammaText = fs.readFileSync(gamma, 'utf8');
    await server.open(s.uriOf(gamma), gammaText);
    const at = { textDocument: { uri: s.uriOf(gamma) }, position: positionOf(gammaText, 'gammafn') };
    const users = ['src/Mono.jl', 'src/univariate/gamma.jl', 'src/univariate/normal.jl', 'test/t_gamma.jl',
      'docs/src/tutorial.jl'].map((relative) => s.uriOf(file(relative)));
    const references = await s.askUntil(server, 'textDocument/references',
      { ...at, context: { includeDeclaration: true } },
      (answer) => Array.isArray(answer) && users.every((uri) => answer.some((found) => found.uri === uri)));
    assert.deepStrictEqual([...new Set(references.map((found) => found.uri))].sort(), users.sort());

    // Rename applied: every changed file parses and keeps no gammafn.
    const edit = await server.ask('textDocument/rename', { ...at, newName: 'gamma_function' });
    const changes = edit.changes || Object.fromEntries((edit.documentChanges || []).map((change) =>
      [change.textDocument.uri, change.edits]));
    assert.deepStrictEqual(Object.keys(changes).sort(), users.sort());
    for (const [uri, edits] of Object.entries(changes)) {
      const changedPath = decodeURIComponent(uri.replace('file://', ''));
      const changed = s.applyEdits(fs.readFileSync(changedPath, 'utf8'), edits);
      assert.ok(!changed.includes('gammafn'), `${uri} keeps gammafn`);
      const parsed = s.runQuelm(['parse', '-'], changed, box.env, box.dir);
      assert.strictEqual(parsed.status, 0, `${uri} does not parse: ${parsed.stderr}`);
    }

    // Every file: what the command line gives with the rules selected.
    const lint = s.runQuelm(['lint', '--output', 'json', root], '', box.env, root);
    const findings = JSON.parse(lint.stdout);
    const all = s.juliaFiles(root).map((found) => path.relative(root, found));
    for (const relative of all) {
      if (relative === 'test/t_gamma.jl' || relative === 'src/univariate/gamma.jl') continue;
      await server.open(s.uriOf(file(relative)), fs.readFileSync(file(relative), 'utf8'));
    }
    for (const relative of all) {
      const published = await server.publish(s.uriOf(file(relative)), () => true);
      const expected = findings.filter((finding) => path.resolve(root, finding.path) === file(relative));
      assert.deepStrictEqual(published.diagnostics.map((d) => [d.code, d.message]),
        expected.map((finding) => [finding.rule, finding.message.body]), relative);
    }
    assert.deepStrictEqual(findings.filter((finding) => finding.rule === 'undefined-name'), []);
    await server.stop();
    box.remove();
  });

// A file renamed on disk and its include changed in the includer's open
// text, without a save: definition follows the include where it now leads.
test('an include edited in an open document re-links before any save', { skip: s.skip }, async () => {
  const box = s.sandbox('quelm-relink-');
  const root = path.join(box.dir, 'Pk');
  write(path.join(root, 'Project.toml'), 'name = "Pk"\nuuid = "11111111-2222-3333-4444-555555555555"\n');
  write(path.join(root, 'src/Pk.jl'), 'module Pk\ninclude("a.jl")\nuse() = fa()\nend\n');
  write(path.join(root, 'src/a.jl'), 'fa() = 1\n');
  const server = await s.serve(box.env, box.dir, [root], { progress: true });
  await server.indexed;
  const includer = path.join(root, 'src/Pk.jl');
  const text = fs.readFileSync(includer, 'utf8');
  await server.open(s.uriOf(includer), text);
  const definition = (ready) => s.askUntil(server, 'textDocument/definition',
    { textDocument: { uri: s.uriOf(includer) }, position: positionOf(text, 'fa()') }, ready);
  const uris = (answer) => [answer || []].flat().map((found) => found.uri);
  assert.deepStrictEqual(uris(await definition((answer) => uris(answer).length > 0)),
    [s.uriOf(path.join(root, 'src/a.jl'))]);
  fs.renameSync(path.join(root, 'src/a.jl'), path.join(root, 'src/b.jl'));
  await server.connection.sendNotification('workspace/didRenameFiles', { files: [{
    oldUri: s.uriOf(path.join(root, 'src/a.jl')), newUri: s.uriOf(path.join(root, 'src/b.jl')) }] });
  await server.replace(s.uriOf(includer), text.replace('"a.jl"', '"b.jl"'), 2);
  const target = s.uriOf(path.join(root, 'src/b.jl'));
  assert.deepStrictEqual(uris(await definition((answer) => uris(answer).includes(target))), [target]);
  await server.stop();
  box.remove();
});

// A tree opened leaves first, its runner last with a text that includes one
// more file than the runner on disk: the included file's diagnostics are
// published again and end as `quelm lint` gives them for that text.
test('any open order ends with the diagnostics of the texts shown', { skip: s.skip }, async () => {
  const box = s.sandbox('quelm-open-order-');
  const root = path.join(box.dir, 'Pk');
  write(path.join(root, 'Project.toml'), 'name = "Pk"\nuuid = "11111111-2222-3333-4444-555555555555"\n');
  write(path.join(root, 'src/Pk.jl'), 'module Pk\nend\n');
  write(path.join(root, 'test/runtests.jl'), 'using Test\ninclude("a.jl")\n');
  write(path.join(root, 'test/a.jl'), 'using Base.Iterators: flatten\n');
  write(path.join(root, 'test/b.jl'), 'y = collect(flatten(1))\n');
  const shown = 'using Test\ninclude("a.jl")\ninclude("b.jl")\n';
  const server = await s.serve(box.env, box.dir, [root], { progress: true });
  await server.indexed;
  const file = (relative) => path.join(root, relative);
  const a = s.uriOf(file('test/a.jl'));
  for (const relative of ['test/b.jl', 'test/a.jl'])
    await server.open(s.uriOf(file(relative)), fs.readFileSync(file(relative), 'utf8'));
  const first = await server.publish(a);
  assert.deepStrictEqual(first.diagnostics.map((d) => d.code), ['unused-import']);
  // What the command line gives a.jl with the runner's text as shown.
  const copy = path.join(box.dir, 'copy');
  fs.cpSync(root, copy, { recursive: true });
  fs.writeFileSync(path.join(copy, 'test/runtests.jl'), shown);
  const lint = JSON.parse(s.runQuelm(['lint', '--output', 'json', path.join(copy, 'test')], '', box.env, copy).stdout);
  const expected = lint.filter((finding) => path.resolve(copy, finding.path) === path.join(copy, 'test/a.jl'))
    .map((finding) => finding.rule);
  assert.deepStrictEqual(expected, []);
  const before = server.publishes(a).length;
  await server.open(s.uriOf(file('test/runtests.jl')), shown);
  // Publishes of the lint before the runner arrived may still come first.
  const again = await server.publish(a, (p) => server.publishes(a).indexOf(p) >= before &&
    JSON.stringify(p.diagnostics.map((d) => d.code)) === JSON.stringify(expected));
  assert.ok(again);
  await server.stop();
  box.remove();
});

// A definition typed into one file of a package, not saved: the other open
// files of the package that use it are linted again and lose their finding,
// as `quelm lint` gives them once the text is saved.
test('a definition edited in one open file re-judges the package\'s other open files', { skip: s.skip }, async () => {
  const box = s.sandbox('quelm-sibling-');
  const root = path.join(box.dir, 'Pk');
  const files = {
    'Project.toml': 'name = "Pk"\nuuid = "11111111-2222-3333-4444-555555555556"\n',
    'quelm.toml': s.PROJECT_RULES,
    'src/Pk.jl': 'module Pk\ninclude("a.jl")\ninclude("b.jl")\nend\n',
    'src/a.jl': 'f() = 1\n',
    'src/b.jl': 'g() = helper()\n',
  };
  const found = await s.packageFindings(box, root, files);
  assert.deepStrictEqual(found.published, ['src/b.jl 0:6 undefined-name `helper` is not defined']);
  const server = found.server;
  const b = s.uriOf(path.join(root, 'src/b.jl'));
  const before = server.publishes(b).length;
  const edited = 'f() = 1\nhelper() = 2\n';
  await server.replace(s.uriOf(path.join(root, 'src/a.jl')), edited, 2);
  // A lint of b that began before the edit arrived may still publish its
  // finding first: wait for the re-judgement itself, then b must end there.
  await server.publish(b, (p) => server.publishes(b).indexOf(p) >= before && p.diagnostics.length === 0);
  await server.ask('textDocument/documentSymbol', { textDocument: { uri: b } });
  assert.deepStrictEqual(server.publishes(b).at(-1).diagnostics, []);
  fs.writeFileSync(path.join(root, 'src/a.jl'), edited);
  const lint = JSON.parse(s.runQuelm(['lint', '--output', 'json', '.'], '', box.env, root).stdout);
  assert.deepStrictEqual(lint, []);
  await server.stop();
  box.remove();
});
