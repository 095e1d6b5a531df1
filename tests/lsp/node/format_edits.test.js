// Formatting edits end to end: in each formatted corpus file one function
// loses its indentation, and the server must give `quelm format -`'s text
// back in one edit over that function's lines, for the whole document and
// for a range over those lines; a request sent right after a change formats
// the changed text.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const s = require('./corpus_session.js');

test.after(s.endAll);

const FORMATTING_OPTIONS = { tabSize: 4, insertSpaces: true };

// The lines of the middle multi-line `function` whose body is indented, as
// [first, last] (its `end` line), or null.
function middleFunction(lines) {
  const found = [];
  for (let i = 0; i < lines.length; ++i) {
    const head = /^( *)function\b/.exec(lines[i]);
    if (!head || /\bend\s*$/.test(lines[i])) continue;
    const last = lines.indexOf(head[1] + 'end', i + 1);
    if (last > i + 1 && lines.slice(i + 1, last).some((line) => /^\s+\S/.test(line))) found.push([i, last]);
  }
  return found.length ? found[Math.floor(found.length / 2)] : null;
}

// The text with the lines [first, last] stripped of their indentation.
function mangle(lines, [first, last]) {
  return lines.map((line, i) => (i >= first && i <= last ? line.replace(/^[ \t]+/, '') : line)).join('\n');
}

// How many runs of changed lines there are between two texts of as many lines.
function changedRuns(before, after) {
  const [a, b] = [before.split('\n'), after.split('\n')];
  let runs = 0;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i] && (i === 0 || a[i - 1] === b[i - 1])) ++runs;
  return runs;
}

test('one mangled function per corpus file comes back in one edit over its lines', { skip: s.noCorpus }, async () => {
  const { dir, env, remove } = s.sandbox('quelm-format-edits-');
  const server = await s.serve(env, dir);
  const counts = { files: 0, mangled: 0, restored: 0, oneRun: 0, oneEdit: 0 };
  const editCounts = [];
  for (const [i, file] of s.juliaFiles(s.corpus).entries()) {
    ++counts.files;
    const formatted = s.formatCli(fs.readFileSync(file, 'utf8'), env, dir);
    if (formatted === null) continue;
    const lines = formatted.split('\n');
    const span = middleFunction(lines);
    if (!span) continue;
    ++counts.mangled;
    const mangled = mangle(lines, span);
    const expected = s.formatCli(mangled, env, dir);
    const uri = s.uriOf(path.join(dir, `f${i}.jl`));
    await server.open(uri, mangled);
    const edits = await server.ask('textDocument/formatting', { textDocument: { uri }, options: FORMATTING_OPTIONS });
    await server.close(uri);
    assert.strictEqual(s.applyEdits(mangled, edits), expected, file);
    editCounts.push(edits.length);
    // A string literal over several lines keeps the indentation it lost.
    if (expected !== formatted) continue;
    ++counts.restored;
    // Unchanged lines inside the function (blank ones, say) part its runs.
    const runs = changedRuns(mangled, expected);
    if (runs === 1) {
      ++counts.oneRun;
      assert.strictEqual(edits.length, 1, `${file}: ${edits.length} edits`);
    }
    const whole = edits.length === 1 && edits[0].range.start.line === 0 && edits[0].newText === expected;
    for (const edit of whole ? [] : edits) {
      assert.ok(edit.range.start.line >= span[0] && edit.range.end.line <= span[1] + 1,
        `${file}: edit ${JSON.stringify(edit.range)} outside lines ${span}`);
    }
    if (edits.length === 1) ++counts.oneEdit;
  }
  editCounts.sort((a, b) => a - b);
  console.log(`format edits: ${JSON.stringify(counts)}, median ${editCounts[editCounts.length >> 1]} edits`);
  assert.ok(counts.mangled > counts.files / 4, JSON.stringify(counts));
  assert.ok(counts.restored > counts.mangled * 0.9, JSON.stringify(counts));
  assert.strictEqual(editCounts[editCounts.length >> 1], 1, JSON.stringify(counts));
  assert.strictEqual(await server.stop(), 0);
  remove();
});

test("a range over one mangled function's lines re-indents exactly those lines", { skip: s.noCorpus }, async () => {
  const { dir, env, remove } = s.sandbox('quelm-range-edits-');
  const server = await s.serve(env, dir);
  let checked = 0;
  for (const [i, file] of s.juliaFiles(s.corpus).entries()) {
    const formatted = s.formatCli(fs.readFileSync(file, 'utf8'), env, dir);
    if (formatted === null) continue;
    const lines = formatted.split('\n');
    const span = middleFunction(lines);
    if (!span) continue;
    const mangled = mangle(lines, span);
    // Where whole-file formatting puts the lines back (a string over several
    // lines keeps what it lost), the range must too.
    if (s.formatCli(mangled, env, dir) !== formatted) continue;
    const uri = s.uriOf(path.join(dir, `r${i}.jl`));
    await server.open(uri, mangled);
    const range = { start: { line: span[0], character: 0 }, end: { line: span[1], character: 3 } };
    const edits = await server.ask('textDocument/rangeFormatting', { textDocument: { uri }, range, options: FORMATTING_OPTIONS });
    await server.close(uri);
    assert.strictEqual(s.applyEdits(mangled, edits), formatted, file);
    for (const edit of edits) {
      const inside = edit.range.start.line >= span[0] &&
        (edit.range.end.line <= span[1] || (edit.range.end.line === span[1] + 1 && edit.range.end.character === 0));
      assert.ok(inside, `${file}: edit ${JSON.stringify(edit.range)} outside lines ${span}`);
    }
    ++checked;
  }
  console.log(`range edits: ${checked} functions`);
  assert.ok(checked > 50, `${checked} functions`);
  assert.strictEqual(await server.stop(), 0);
  remove();
});

test('a formatting request right after a change formats the changed text', { skip: s.noCorpus }, async () => {
  const { dir, env, remove } = s.sandbox('quelm-format-after-change-');
  const server = await s.serve(env, dir);
  let checked = 0;
  for (const [i, file] of s.juliaFiles(s.corpus).entries()) {
    if (i % 10 !== 0) continue;
    const text = fs.readFileSync(file, 'utf8');
    const uri = s.uriOf(path.join(dir, `c${i}.jl`));
    await server.open(uri, text);
    // Not awaited apart: the change and the request go out back to back.
    const changed = text.split('\n').map((line) => line.trimStart()).join('\n');
    server.replace(uri, changed, 2);
    const edits = await server.ask('textDocument/formatting', { textDocument: { uri }, options: FORMATTING_OPTIONS });
    assert.strictEqual(s.applyEdits(changed, edits), s.formatCli(changed, env, dir), file);
    await server.close(uri);
    ++checked;
  }
  assert.ok(checked > 10);
  assert.strictEqual(await server.stop(), 0);
  remove();
});

// What the user is typing: the statement that holds a syntax error keeps
// its text, in whole-document and range formatting alike, and the rest is
// formatted as the command line formats it.
test('a statement with a syntax error keeps its text in document and range formatting', async () => {
  const { dir, env, remove } = s.sandbox('quelm-format-errors-');
  const server = await s.serve(env, dir);
  const text = [
    'function  f(x)', '    q = [1, 2', '    if x', '        y', '    end', '    return x', 'end',
    'g( a,b )', 'h(a,]b)', '',
  ].join('\n');
  const uri = s.uriOf(path.join(dir, 'typing.jl'));
  await server.open(uri, text);
  const edits = await server.ask('textDocument/formatting', { textDocument: { uri }, options: FORMATTING_OPTIONS });
  const formatted = s.applyEdits(text, edits);
  assert.strictEqual(formatted, s.formatCli(text, env, dir));
  // The vector left open runs into the function's `end`: the whole function stays as typed.
  assert.strictEqual(formatted, [
    'function  f(x)', '    q = [1, 2', '    if x', '        y', '    end', 'return x', 'end', 'g(a, b)', 'h(a,]b)', '',
  ].join('\n'));
  const rangeOf = (line) => ({ start: { line, character: 0 }, end: { line, character: 1 } });
  const ranged = async (line) => s.applyEdits(text, await server.ask('textDocument/rangeFormatting',
    { textDocument: { uri }, range: rangeOf(line), options: FORMATTING_OPTIONS }));
  assert.strictEqual(await ranged(8), text);
  assert.strictEqual(await ranged(7), text.replace('g( a,b )', 'g(a, b)'));
  await server.close(uri);
  assert.strictEqual(await server.stop(), 0);
  remove();
});

test('a bracket typed open in an open corpus file formats as the command line formats it', { skip: s.noCorpus }, async () => {
  const { dir, env, remove } = s.sandbox('quelm-format-typed-errors-');
  const server = await s.serve(env, dir);
  let checked = 0;
  for (const [i, file] of s.juliaFiles(s.corpus).entries()) {
    if (i % 10 !== 0) continue;
    const text = fs.readFileSync(file, 'utf8');
    const lines = text.split('\n');
    const at = lines.findIndex((line, k) => k > lines.length / 2 && /^\s+\w+ = \w/.test(line));
    if (at < 0) continue;
    const uri = s.uriOf(path.join(dir, `t${i}.jl`));
    await server.open(uri, text);
    // The parse the server formats is the incremental one of the change.
    lines[at] = lines[at].replace(' = ', ' = (');
    const changed = lines.join('\n');
    server.replace(uri, changed, 2);
    const edits = await server.ask('textDocument/formatting', { textDocument: { uri }, options: FORMATTING_OPTIONS });
    assert.strictEqual(s.applyEdits(changed, edits), s.formatCli(changed, env, dir), file);
    await server.close(uri);
    ++checked;
  }
  assert.ok(checked > 10, `${checked} files`);
  assert.strictEqual(await server.stop(), 0);
  remove();
});
