// Documents linted through the database as an editor drives them: typing
// into a corpus file ends in the publish of its last version, equal to what
// `quelm lint` reports for that text; a burst publishes its newest version;
// a document opened while another edited one is closed still gets its
// diagnostics; and a closed FIFO document blocks no request.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const { execFileSync } = require('node:child_process');
const { binary, corpus, protocol, noCorpus, skip, endAll, sandbox, uriOf, serve } = require('./corpus_session.js');

test.after(endAll);

const SEVERITIES = { error: 1, warning: 2, info: 3, hint: 4 };
// Reported by the command line's include graph; the server reports include
// problems from the library index instead.
const INCLUDE_RULES = new Set(['missing-include-file', 'include-cycle', 'duplicate-include']);

function utf16Position(bytes, offset) {
  const lines = bytes.subarray(0, Math.min(offset, bytes.length)).toString('utf8').split('\n');
  return { line: lines.length - 1, character: lines[lines.length - 1].length };
}

// `quelm lint --output json FILE` in the client's form.
function lintCli(file, env, cwd) {
  let output;
  try {
    output = execFileSync(binary, ['lint', '--output', 'json', file], { env, cwd, stdio: ['ignore', 'pipe', 'ignore'] });
  } catch (failed) {
    output = failed.stdout;  // status 1: something was found
  }
  const bytes = fs.readFileSync(file);
  return JSON.parse(output.toString('utf8')).filter((d) => !INCLUDE_RULES.has(d.rule)).map((d) => ({
    code: d.rule, severity: SEVERITIES[d.severity], message: d.message.body,
    range: { start: utf16Position(bytes, d.range.start), end: utf16Position(bytes, d.range.end) },
  }));
}

const compared = (diagnostics) => diagnostics.map((d) => ({ code: d.code, severity: d.severity, message: d.message, range: d.range }));

// A function with findings, typed after the file's last line.
const TYPED = '\nfunction typed_probe(x)\n    unused_local = x + 1\n    return x\nend\n# typed one key at a time';

// One didChange per character: the position advances as an editor's cursor.
function keystrokes(uri, text, typed, firstVersion) {
  const lines = text.split('\n');
  let line = lines.length - 1;
  let character = lines[line].length;
  const changes = [];
  for (const key of typed.slice(0, 200)) {
    const range = { start: { line, character }, end: { line, character } };
    changes.push({ method: 'textDocument/didChange',
      params: { textDocument: { uri, version: firstVersion + changes.length }, contentChanges: [{ range, text: key }] } });
    if (key === '\n') { line += 1; character = 0; } else character += key.length;
  }
  return changes;
}

test('200 keystrokes into a corpus file end in the publish of the last version, as quelm lint sees the text', { skip: noCorpus }, async () => {
  const box = sandbox('quelm-db-road-');
  const file = path.join(box.dir, 'Flux/src/layers/basic.jl');
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const text = fs.readFileSync(path.join(corpus, 'Flux.jl/src/layers/basic.jl'), 'utf8');
  fs.writeFileSync(file, text);
  const server = await serve(box.env, box.dir);
  const uri = uriOf(file);
  await server.open(uri, text, 1);
  await server.publish(uri, (p) => p.version === 1);
  const typed = TYPED.padEnd(200, '.');
  const changes = keystrokes(uri, text, typed, 2);
  assert.strictEqual(changes.length, 200);
  // Typed as fast as the editor sends: a few keys per write.
  for (let i = 0; i < changes.length; i += 3) await server.writeFrames(changes.slice(i, i + 3));
  const last = await server.publish(uri, (p) => p.version === 201);
  fs.writeFileSync(file, text + typed);
  assert.deepStrictEqual(compared(last.diagnostics), lintCli(file, box.env, box.dir));
  assert.ok(last.diagnostics.some((d) => d.message.includes('unused_local')), JSON.stringify(last.diagnostics));
  const versions = server.publishes(uri).map((p) => p.version);
  assert.ok(versions.every((v) => v >= 1 && v <= 201), versions.join(','));
  // A burst of 60 whole-text changes in one write: the newest is published,
  // and every version published was one sent.
  const burst = [];
  for (let i = 0; i < 60; ++i)
    burst.push({ method: 'textDocument/didChange',
      params: { textDocument: { uri, version: 300 + i }, contentChanges: [{ text: `${text}\nburst_${i} = ${i}\n` }] } });
  await server.writeFrames(burst);
  const newest = await server.publish(uri, (p) => p.version === 359);
  fs.writeFileSync(file, `${text}\nburst_59 = 59\n`);
  assert.deepStrictEqual(compared(newest.diagnostics), lintCli(file, box.env, box.dir));
  const sent = new Set([1, ...Array.from({ length: 200 }, (_, i) => i + 2), ...Array.from({ length: 60 }, (_, i) => 300 + i)]);
  for (const p of server.publishes(uri)) assert.ok(sent.has(p.version), `published version ${p.version} was never sent`);
  assert.strictEqual(await server.stop(), 0);
  box.remove();
});

test('a document opened in the write that closes another edited one gets its diagnostics', { skip: noCorpus }, async () => {
  const box = sandbox('quelm-db-road-');
  const operations = fs.readFileSync(path.join(corpus, 'Pkg.jl/src/Operations.jl'), 'utf8');
  const server = await serve(box.env, box.dir);
  for (let round = 0; round < 8; ++round) {
    const edited = path.join(box.dir, `edited${round}.jl`);
    fs.writeFileSync(edited, 'x = 1\n');
    await server.open(uriOf(edited), 'function f()\n  y = 1\nend\n');
    await server.publish(uriOf(edited), (p) => p.version === 1);
    const copy = path.join(box.dir, `Operations${round}.jl`);
    fs.writeFileSync(copy, operations);
    await server.writeFrames([
      { method: 'textDocument/didOpen', params: { textDocument: { uri: uriOf(copy), languageId: 'julia', version: 1, text: operations } } },
      { method: 'textDocument/didClose', params: { textDocument: { uri: uriOf(edited) } } },
    ]);
    const published = await server.publish(uriOf(copy), (p) => p.version === 1);
    assert.deepStrictEqual(compared(published.diagnostics), lintCli(copy, box.env, box.dir), `round ${round}`);
  }
  assert.strictEqual(await server.stop(), 0);
  box.remove();
});

test('a closed FIFO document, then 300 requests in a burst: all are answered', { skip }, async () => {
  const box = sandbox('quelm-db-road-');
  const fifo = path.join(box.dir, 'pipe.jl');
  execFileSync('mkfifo', [fifo]);
  const doc = path.join(box.dir, 'doc.jl');
  fs.writeFileSync(doc, 'function f(x)\n  return x\nend\n');
  const server = await serve(box.env, box.dir);
  await server.open(uriOf(fifo), 'y = 1\n');
  await server.publish(uriOf(fifo), (p) => p.version === 1);
  await server.close(uriOf(fifo));
  await server.open(uriOf(doc), fs.readFileSync(doc, 'utf8'));
  const answers = [];
  for (let i = 0; i < 300; ++i) {
    const params = { textDocument: { uri: uriOf(i % 2 ? doc : fifo) } };
    answers.push(server.ask(protocol.DocumentSymbolRequest.type, params));
  }
  const results = await Promise.all(answers);
  assert.strictEqual(results.length, 300);
  assert.ok(results.filter((r) => Array.isArray(r) && r.length === 1).length === 150, JSON.stringify(results.slice(0, 4)));
  assert.strictEqual(await server.stop(), 0);
  box.remove();
});
