// Code actions end to end over a copy of the corpus: the actions of the
// whole document are `quelm lint --output json`'s fixes, fix for fix; each
// edit applied alone parses as cleanly as the file; the "refactor" kind gets
// none.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const s = require('./corpus_session.js');

test.after(s.endAll);

// A byte offset of the text as a UTF-16 position.
function positionOf(text, starts, byteOffset) {
  const index = Buffer.from(text, 'utf8').subarray(0, byteOffset).toString('utf8').length;
  let line = 0;
  for (let low = 0, high = starts.length - 1; low <= high;) {
    const mid = (low + high) >> 1;
    if (starts[mid] <= index) { line = mid; low = mid + 1; } else high = mid - 1;
  }
  return { line, character: index - starts[line] };
}

// What an editor shows of a fix: its title, whether preferred, its edit.
function expectedActions(text, findings) {
  const starts = s.lineStarts(text);
  return findings.flatMap((finding) => finding.fixes.map((fix) => ({
    title: fix.applicability === 'unsafe' ? `${fix.description} (unsafe)` : fix.description,
    isPreferred: fix.applicability === 'safe' ? true : undefined,
    code: finding.rule,
    range: { start: positionOf(text, starts, fix.start), end: positionOf(text, starts, fix.end) },
    newText: fix.content,
  })));
}

function shownActions(actions, uri) {
  return actions.map((action) => {
    assert.strictEqual(action.kind, 'quickfix');
    assert.deepStrictEqual(Object.keys(action.edit.changes), [uri]);
    assert.strictEqual(action.edit.changes[uri].length, 1);
    assert.strictEqual(action.diagnostics.length, 1);
    const [edit] = action.edit.changes[uri];
    return { title: action.title, isPreferred: action.isPreferred, code: action.diagnostics[0].code, range: edit.range,
      newText: edit.newText };
  });
}

// How many syntax errors `quelm parse -` reports for the text.
function syntaxErrors(text, env, dir) {
  const run = s.runQuelm(['parse', '-'], text, env, dir);
  return (run.stderr.match(/^diagnostic \[/gm) || []).length;
}

test('the actions of every corpus file are its lint fixes and each applies cleanly', { skip: s.noCorpus }, async () => {
  const { dir, env, remove } = s.sandbox('quelm-code-actions-');
  const copy = path.join(dir, 'corpus');
  fs.cpSync(s.corpus, copy, { recursive: true });
  const server = await s.serve(env, dir);
  // Each file linted as `quelm lint FILE` lints it, four at a time.
  const files = s.juliaFiles(copy);
  const lints = new Map();
  const running = [];
  for (const file of files) {
    if (running.length >= 4) await running.shift();
    const done = s.runQuelmAsync(['lint', '--output', 'json', file], env, dir);
    lints.set(file, done);
    running.push(done);
  }
  const counts = { files: 0, withFixes: 0, actions: 0, unsafe: 0 };
  for (const file of files) {
    ++counts.files;
    const lint = await lints.get(file);
    assert.ok(lint.status === 0 || lint.status === 1, `${file}: ${lint.stderr}`);
    const findings = JSON.parse(lint.stdout);
    if (!findings.some((finding) => finding.fixes.length > 0)) continue;
    ++counts.withFixes;
    const text = fs.readFileSync(file, 'utf8');
    const uri = s.uriOf(file);
    await server.open(uri, text);
    const whole = { start: { line: 0, character: 0 }, end: { line: s.lineStarts(text).length, character: 0 } };
    const actions = await server.ask('textDocument/codeAction', { textDocument: { uri }, range: whole, context: { diagnostics: [] } });
    const shown = shownActions(actions, uri);
    assert.deepStrictEqual(shown, expectedActions(text, findings), file);
    const before = syntaxErrors(text, env, dir);
    for (const action of shown) {
      assert.strictEqual(syntaxErrors(s.applyEdits(text, [action]), env, dir), before, `${file}: ${action.title}`);
      if (action.isPreferred === undefined) ++counts.unsafe;
    }
    counts.actions += shown.length;
    const refactors = await server.ask('textDocument/codeAction',
      { textDocument: { uri }, range: whole, context: { diagnostics: [], only: ['refactor'] } });
    assert.deepStrictEqual(refactors, [], file);
    await server.close(uri);
  }
  console.log(`code actions: ${JSON.stringify(counts)}`);
  assert.ok(counts.withFixes > 0 && counts.unsafe > 0, JSON.stringify(counts));
  assert.strictEqual(await server.stop(), 0);
  remove();
});

// A file that a sub-module includes, in a package opened as the workspace:
// `Sub` says `using ..Ca`, which brings what `Ca` exports, so the names of
// `inner.jl` are all known and its finding keeps its fix (`helper` is Ca's,
// no undefined name). The action is offered, applied, and the finding goes.
// When Ca exports an `eachindex` of its own, the fix would call that one:
// the finding stays without a fix and no action is offered.
const SUBMODULE_CASES = [
  { parent: 'module Ca\ninclude("Sub.jl")\nend\n', call: 'xs[i]', fixed: true },
  { parent: 'module Ca\nexport helper\nhelper(x) = x\ninclude("Sub.jl")\nend\n', call: 'helper(xs[i])', fixed: true },
  {
    parent: 'module Ca\nexport helper, eachindex\nhelper(x) = x\neachindex(x) = 1:2\ninclude("Sub.jl")\nend\n',
    call: 'helper(xs[i])', fixed: false,
  },
];

for (const c of SUBMODULE_CASES) {
  test(`a finding in a file a sub-module includes, parent ${JSON.stringify(c.parent)}`, { skip: s.skip }, async () => {
    const { dir, env, remove } = s.sandbox('quelm-code-actions-submodule-');
    const pkg = path.join(dir, 'Ca');
    const files = {
      'Project.toml': 'name = "Ca"\nuuid = "6c1f2a7e-58d4-4b9e-9a57-0f3c2d1e4b6a"\n',
      'src/Ca.jl': c.parent,
      'src/Sub.jl': 'module Sub\nusing ..Ca\ninclude("inner.jl")\nend\n',
      'src/inner.jl': `function f(xs)\n    s = 0\n    for i in 1:length(xs)\n        s += ${c.call}\n    end\n    return s\nend\n`,
    };
    for (const [name, text] of Object.entries(files)) {
      fs.mkdirSync(path.dirname(path.join(pkg, name)), { recursive: true });
      fs.writeFileSync(path.join(pkg, name), text);
    }
    const server = await s.serve(env, dir, [pkg], { progress: true });
    await server.indexed;
    const uri = s.uriOf(path.join(pkg, 'src/inner.jl'));
    const text = files['src/inner.jl'];
    await server.open(uri, text);
    const published = await server.publish(uri, (p) => p.diagnostics.length > 0);
    assert.deepStrictEqual(published.diagnostics.map((d) => d.code), ['index-from-length']);
    const [finding] = published.diagnostics;
    const actions = await server.ask('textDocument/codeAction',
      { textDocument: { uri }, range: finding.range, context: { diagnostics: [finding] } });
    if (!c.fixed) {
      assert.deepStrictEqual(actions, []);
      assert.strictEqual(await server.stop(), 0);
      remove();
      return;
    }
    assert.deepStrictEqual(shownActions(actions, uri), [{
      title: 'Replace `1:length` with `eachindex` (unsafe)', isPreferred: undefined, code: 'index-from-length',
      range: { start: { line: 2, character: 13 }, end: { line: 2, character: 21 } }, newText: 'eachindex',
    }]);
    assert.deepStrictEqual(actions[0].diagnostics[0], finding);
    const fixed = s.applyEdits(text, actions[0].edit.changes[uri]);
    assert.strictEqual(fixed.split('\n')[2], '    for i in eachindex(xs)');
    await server.replace(uri, fixed, 2);
    await server.publish(uri, (p) => p.version === 2 || (p !== published && p.diagnostics.length === 0));
    const whole = { start: { line: 0, character: 0 }, end: { line: 7, character: 0 } };
    assert.deepStrictEqual(await server.ask('textDocument/codeAction',
      { textDocument: { uri }, range: whole, context: { diagnostics: [] } }), []);
    assert.deepStrictEqual(server.publishes(uri).at(-1).diagnostics, []);
    assert.strictEqual(await server.stop(), 0);
    remove();
  });
}
