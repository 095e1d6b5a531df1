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
