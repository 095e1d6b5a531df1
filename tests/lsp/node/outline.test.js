// One request of each outline feature end to end: symbols, folds, selection
// ranges, links and semantic tokens of an open document, in UTF-16
// positions.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { spawn } = require('node:child_process');

const root = path.resolve(__dirname, '../../..');
const binary = process.env.QUELM_BINARY || path.join(root, 'build/quelm');
const modules = process.env.QUELM_NODE_MODULES || path.join(root, 'build/lsp-node/node_modules');

let rpc, protocol;
try {
  rpc = require(path.join(modules, 'vscode-jsonrpc/node'));
  protocol = require(path.join(modules, 'vscode-languageserver-protocol/node'));
} catch (error) {
  console.log(`skipped: the client packages are not installed in ${modules}`);
}
const skip = protocol === undefined;

const TEXT = 'module M\n"""\n# Α\nSee [n](notes.md).\n"""\nfunction f(x)\n  x\nend\ninclude("b.jl")\nend\n';
const URI = 'file:///tmp/quelm-outline/a.jl';

test('symbols, folds, selections, links and tokens of an open document', { skip }, async () => {
  const child = spawn(binary, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'], env: { ...process.env, QUELM_LOG: 'off' } });
  const ended = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const connection = protocol.createProtocolConnection(
    new rpc.StreamMessageReader(child.stdout), new rpc.StreamMessageWriter(child.stdin));
  connection.listen();
  await connection.sendRequest(protocol.InitializeRequest.type,
    { processId: process.pid, rootUri: null, capabilities: {}, workspaceFolders: null });
  await connection.sendNotification(protocol.InitializedNotification.type, {});
  await connection.sendNotification(protocol.DidOpenTextDocumentNotification.type,
    { textDocument: { uri: URI, languageId: 'julia', version: 1, text: TEXT } });
  const textDocument = { uri: URI };
  const range = (l1, c1, l2, c2) => ({ start: { line: l1, character: c1 }, end: { line: l2, character: c2 } });

  const symbols = await connection.sendRequest('textDocument/documentSymbol', { textDocument });
  assert.deepStrictEqual(symbols.map((s) => [s.name, s.kind]), [['M', 2]]);
  assert.deepStrictEqual(symbols[0].children.map((s) => [s.name, s.kind, s.detail]), [['f', 12, '(x)']]);
  assert.deepStrictEqual(symbols[0].children[0].children.map((s) => [s.name, s.kind]), [['Α', 15]]);
  assert.deepStrictEqual(symbols[0].children[0].range, range(1, 0, 7, 3));

  const folds = await connection.sendRequest('textDocument/foldingRange', { textDocument });
  assert.deepStrictEqual(folds, [{ startLine: 0, endLine: 9 }, { startLine: 5, endLine: 7 }, { startLine: 2, endLine: 3, kind: 'region' }]);

  const selections = await connection.sendRequest('textDocument/selectionRange',
    { textDocument, positions: [{ line: 6, character: 2 }] });
  assert.deepStrictEqual(selections[0].range, range(6, 2, 6, 3));
  let outermost = selections[0];
  while (outermost.parent) outermost = outermost.parent;
  assert.deepStrictEqual(outermost.range, range(0, 0, 10, 0));

  const links = await connection.sendRequest('textDocument/documentLink', { textDocument });
  assert.deepStrictEqual(links, [
    { range: range(8, 9, 8, 13), target: 'file:///tmp/quelm-outline/b.jl' },
    { range: range(3, 8, 3, 16), target: 'file:///tmp/quelm-outline/notes.md' },
  ]);
  // Relative references resolve against the document's URI; a URI and an
  // `@ref` stand as written (the latter links nothing).
  const nested = { uri: 'file:///tmp/quelm-outline/sub/c.jl' };
  await connection.sendNotification(protocol.DidOpenTextDocumentNotification.type,
    { textDocument: { ...nested, languageId: 'julia', version: 1,
      text: '"""\n[a](../notes.md#use), [b](https://example.org/x/../y), [c](@ref), [d](#top)\n"""\nf() = 1\n' } });
  assert.deepStrictEqual(await connection.sendRequest('textDocument/documentLink', { textDocument: nested }), [
    { range: range(1, 4, 1, 19), target: 'file:///tmp/quelm-outline/notes.md#use' },
    { range: range(1, 26, 1, 52), target: 'https://example.org/x/../y' },
    { range: range(1, 70, 1, 74), target: 'file:///tmp/quelm-outline/sub/c.jl#top' },
  ]);
  // A document that is no file: only absolute include paths and URIs have a
  // target.
  const untitled = { uri: 'untitled:Untitled-1' };
  await connection.sendNotification(protocol.DidOpenTextDocumentNotification.type,
    { textDocument: { ...untitled, languageId: 'julia', version: 1,
      text: '"See [n](notes.md), [w](https://example.org/a b)."\nf() = 1\ninclude("/w/b.jl")\ninclude("c.jl")\n' } });
  assert.deepStrictEqual(await connection.sendRequest('textDocument/documentLink', { textDocument: untitled }), [
    { range: range(2, 9, 2, 16), target: 'file:///w/b.jl' },
  ]);

  // The docstring gets no token; module, function, keywords and the include's string do.
  const tokens = await connection.sendRequest('textDocument/semanticTokens/full', { textDocument });
  assert.deepStrictEqual(tokens.data, [0, 0, 6, 0, 0, 0, 7, 1, 6, 0, 5, 0, 8, 0, 0, 0, 9, 1, 4, 0, 2, 0, 3, 0, 0,
    1, 8, 6, 2, 0, 1, 0, 3, 0, 0]);
  assert.match(tokens.resultId, /^[0-9a-f]{16}$/);
  const same = await connection.sendRequest('textDocument/semanticTokens/full/delta',
    { textDocument, previousResultId: tokens.resultId });
  assert.deepStrictEqual(same, { resultId: tokens.resultId, edits: [] });
  const stale = await connection.sendRequest('textDocument/semanticTokens/full/delta',
    { textDocument, previousResultId: '0000000000000000' });
  assert.deepStrictEqual(stale, tokens);

  await connection.sendRequest(protocol.ShutdownRequest.type);
  await connection.sendNotification(protocol.ExitNotification.type);
  assert.strictEqual(await ended, 0);
  connection.dispose();
});
