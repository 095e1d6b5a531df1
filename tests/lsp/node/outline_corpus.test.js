// Semantic tokens over a copy of the corpus as a workspace (roots Pkg.jl and
// Flux.jl), in UTF-16 and then in UTF-8: every file's tokens decode to
// sorted, non-overlapping ranges inside their lines, keywords cover keywords,
// names cover identifiers, no token holds a line break, and a delta request
// with the id just returned is empty. The folds of every corpus file never
// cross, and a clause's fold leaves the next clause in view. Then documents made here (names and
// strings with "α" and "😀", 20,000 nested parentheses, a 5 MB file, a file
// cut at 20 points) get an answer to every outline request.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const os = require('node:os');
const { spawn } = require('node:child_process');

const children = [];
test.after(() => { for (const child of children) if (child.exitCode === null) child.kill(); });

const root = path.resolve(__dirname, '../../..');
const binary = process.env.QUELM_BINARY || path.join(root, 'build/quelm');
const modules = process.env.QUELM_NODE_MODULES || path.join(root, 'build/lsp-node/node_modules');
const corpus = path.join(process.env.QUELM_SHARED_DIR || path.join(root, '../shared'), 'corpus');

let rpc, protocol;
try {
  rpc = require(path.join(modules, 'vscode-jsonrpc/node'));
  protocol = require(path.join(modules, 'vscode-languageserver-protocol/node'));
} catch (error) {
  console.log(`skipped: vscode-jsonrpc and vscode-languageserver-protocol are not installed in ${modules}`);
}
const skip = protocol === undefined;
const noCorpus = !fs.existsSync(path.join(corpus, 'Pkg.jl/src/Pkg.jl'));

const LEGEND = ['keyword', 'macro', 'string', 'number', 'function', 'type', 'namespace'];
const KEYWORDS = new Set(['function', 'macro', 'end', 'if', 'elseif', 'else', 'begin', 'true', 'false', 'while',
  'for', 'do', 'let', 'quote', 'try', 'catch', 'finally', 'struct', 'mutable', 'module', 'baremodule', 'return',
  'break', 'continue', 'const', 'global', 'local', 'import', 'using', 'export', 'where']);
// A Julia identifier as far as names are coloured: it starts like a word.
const IDENTIFIER = /^[\p{L}\p{Nl}_][\p{L}\p{Nl}\p{N}\p{M}\p{Sc}\p{Sk}\p{So}\p{Pc}!′″‴‵‶‷⁗]*$/u;
// A macro: its "@" with the name or the broadcast dot, or a string macro's prefix or suffix.
const MACRO = (text) => text === '@' || text === '@.' || IDENTIFIER.test(text.replace(/^@/, ''));

function sandbox() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quelm-lsp-outline-'));
  fs.mkdirSync(path.join(dir, 'home'));
  fs.mkdirSync(path.join(dir, '.git'));
  const env = { ...process.env, QUELM_LOG: 'off', HOME: path.join(dir, 'home'), XDG_CONFIG_HOME: path.join(dir, 'home/.config') };
  delete env.QUELM_CONFIG;
  delete env.JULIA_PROJECT;
  delete env.JULIA_DEPOT_PATH;
  return { dir, env };
}

const uriOf = (file) => 'file://' + file.split('/').map(encodeURIComponent).join('/');

function juliaFiles(folder, out = []) {
  for (const name of fs.readdirSync(folder).sort()) {
    const file = path.join(folder, name);
    if (fs.statSync(file).isDirectory()) juliaFiles(file, out);
    else if (name.endsWith('.jl')) out.push(file);
  }
  return out;
}

async function serve(env, cwd, encodings, folders) {
  const child = spawn(binary, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'], env, cwd });
  children.push(child);
  const ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve(signal ? signal : code)));
  const connection = protocol.createProtocolConnection(new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin));
  // A document's diagnostics are published once the server has analysed its
  // text: from then on the database's form of a request can answer.
  const published = new Set();
  let waiters = [];
  connection.onNotification(protocol.PublishDiagnosticsNotification.type, (params) => {
    published.add(params.uri);
    waiters = waiters.filter((waiter) => !waiter());
  });
  // The index reaches the server with the end of its progress: from then on
  // a file's tokens no longer change with it.
  let indexedNow;
  const indexed = new Promise((resolve) => { indexedNow = resolve; });
  connection.onRequest('window/workDoneProgress/create', () => null);
  connection.onNotification('$/progress', (params) => { if (params.value && params.value.kind === 'end') indexedNow(); });
  connection.listen();
  const capabilities = { window: { workDoneProgress: true } };
  if (encodings) capabilities.general = { positionEncodings: encodings };
  const workspaceFolders = folders.map((folder) => ({ uri: uriOf(folder), name: path.basename(folder) }));
  const initialized = await connection.sendRequest(protocol.InitializeRequest.type,
    { processId: process.pid, rootUri: null, capabilities, workspaceFolders: folders.length ? workspaceFolders : null });
  await connection.sendNotification(protocol.InitializedNotification.type, {});
  return {
    encoding: initialized.capabilities.positionEncoding || 'utf-16',
    indexed,
    open: (uri, text) => connection.sendNotification(protocol.DidOpenTextDocumentNotification.type,
      { textDocument: { uri, languageId: 'julia', version: 1, text } }),
    analysed: (uri) => new Promise((resolve) => {
      const waiter = () => published.has(uri) && (resolve(), true);
      if (!waiter()) waiters.push(waiter);
    }),
    close: (uri) => connection.sendNotification(protocol.DidCloseTextDocumentNotification.type, { textDocument: { uri } }),
    ask: (method, params) => connection.sendRequest(method, params),
    async stop() {
      await connection.sendRequest(protocol.ShutdownRequest.type);
      await connection.sendNotification(protocol.ExitNotification.type);
      const code = await ended;
      connection.dispose();
      return code;
    },
  };
}

// The tokens as { line, start, length, type, text }, positions in the encoding's units.
function decode(data, lines, encoding) {
  const tokens = [];
  let line = 0;
  let start = 0;
  for (let i = 0; i < data.length; i += 5) {
    line += data[i];
    start = data[i] === 0 ? start + data[i + 1] : data[i + 1];
    const content = lines[line];
    const text = encoding === 'utf-8'
      ? Buffer.from(content ?? '', 'utf8').subarray(start, start + data[i + 2]).toString('utf8')
      : (content ?? '').slice(start, start + data[i + 2]);
    const width = encoding === 'utf-8' ? Buffer.byteLength(content ?? '', 'utf8') : (content ?? '').length;
    tokens.push({ line, start, length: data[i + 2], type: LEGEND[data[i + 3]], modifiers: data[i + 4], text, width });
  }
  return tokens;
}

// What is wrong with a file's tokens, or nothing.
function tokenProblems(text, data, encoding) {
  const lines = text.split('\n').map((line) => line.replace(/\r$/, ''));
  const problems = [];
  let previous = null;
  for (const token of decode(data, lines, encoding)) {
    const where = `${token.line}:${token.start} ${JSON.stringify(token.text)} ${token.type}`;
    if (token.line >= lines.length || token.start + token.length > token.width) problems.push(`outside its line: ${where}`);
    if (token.length === 0 || token.type === undefined || token.modifiers !== 0) problems.push(`malformed: ${where}`);
    if (previous && previous.line === token.line && previous.start + previous.length > token.start)
      problems.push(`overlaps the one before: ${where}`);
    if (/[\r\n]/.test(token.text)) problems.push(`holds a line break: ${where}`);
    if (token.type === 'keyword' && !KEYWORDS.has(token.text)) problems.push(`a keyword token on no keyword: ${where}`);
    if (['function', 'type', 'namespace'].includes(token.type) && !IDENTIFIER.test(token.text))
      problems.push(`a name token on no identifier: ${where}`);
    if (token.type === 'macro' && !MACRO(token.text)) problems.push(`a macro token on no macro name: ${where}`);
    previous = token;
  }
  return problems;
}

function copyCorpus(dir) {
  for (const name of ['Pkg.jl', 'Flux.jl']) fs.cpSync(path.join(corpus, name), path.join(dir, name), { recursive: true });
  return [path.join(dir, 'Pkg.jl'), path.join(dir, 'Flux.jl')];
}

for (const encodings of [null, ['utf-8']]) {
  const name = encodings ? 'UTF-8' : 'UTF-16';
  test(`semantic tokens of every corpus file in ${name}`, { skip: skip || noCorpus }, async () => {
    const { dir, env } = sandbox();
    const folders = copyCorpus(dir);
    const server = await serve(env, dir, encodings, folders);
    assert.strictEqual(server.encoding, encodings ? 'utf-8' : 'utf-16');
    await server.indexed;
    const counts = Object.fromEntries(LEGEND.map((type) => [type, 0]));
    const files = folders.flatMap((folder) => juliaFiles(folder));
    for (const file of files) {
      const text = fs.readFileSync(file, 'utf8');
      const uri = uriOf(file);
      await server.open(uri, text);
      await server.analysed(uri);
      const textDocument = { uri };
      const tokens = await server.ask('textDocument/semanticTokens/full', { textDocument });
      assert.deepStrictEqual(tokenProblems(text, tokens.data, server.encoding), [], file);
      for (const token of decode(tokens.data, text.split('\n'), server.encoding)) counts[token.type] += 1;
      const delta = await server.ask('textDocument/semanticTokens/full/delta',
        { textDocument, previousResultId: tokens.resultId });
      assert.deepStrictEqual(delta, { resultId: tokens.resultId, edits: [] }, file);
      await server.close(uri);
    }
    console.log(`${name}: ${files.length} files, tokens ${JSON.stringify(counts)}`);
    for (const type of LEGEND) assert.ok(counts[type] > 0, `no ${type} token in the corpus`);
    assert.strictEqual(await server.stop(), 0);
    fs.rmSync(dir, { recursive: true, force: true });
  });
}

// The indentation and keyword of a line that opens a clause or ends a block.
const CLAUSE_WORDS = new Set(['elseif', 'else', 'catch', 'finally']);
function clauseWord(line) {
  const found = /^(\s*)([a-z]+)(?![\w!])/.exec(line);
  return found && (CLAUSE_WORDS.has(found[2]) || found[2] === 'end') ? { indent: found[1], word: found[2] } : null;
}

// Folds that cross, and clause folds that reach the line of the next clause
// or the `end` at their indentation (folding the clause would hide it).
function foldProblems(lines, folds) {
  const problems = [];
  for (const a of folds) {
    for (const b of folds) {
      if (a.startLine < b.startLine && b.startLine <= a.endLine && a.endLine < b.endLine) {
        problems.push(`${a.startLine}-${a.endLine} crosses ${b.startLine}-${b.endLine}`);
      }
    }
    const clause = clauseWord(lines[a.startLine]);
    if (!clause || !CLAUSE_WORDS.has(clause.word)) continue;
    for (let line = a.startLine + 1; line < lines.length; ++line) {
      const next = clauseWord(lines[line]);
      if (!next || next.indent !== clause.indent) continue;
      if (a.endLine >= line) problems.push(`the ${clause.word} fold ${a.startLine}-${a.endLine} hides line ${line}`);
      break;
    }
  }
  return problems;
}

test('folds of every corpus file: none cross, a clause folds up to the line before the next', { skip: skip || noCorpus }, async () => {
  const { dir, env } = sandbox();
  const server = await serve(env, dir, null, []);
  let clauses = 0;
  for (const file of juliaFiles(path.join(corpus, 'Pkg.jl')).concat(juliaFiles(path.join(corpus, 'Flux.jl')))) {
    const text = fs.readFileSync(file, 'utf8');
    const uri = uriOf(path.join(dir, path.basename(file)));
    await server.open(uri, text);
    const folds = await server.ask('textDocument/foldingRange', { textDocument: { uri } });
    const lines = text.split('\n');
    assert.deepStrictEqual(foldProblems(lines, folds), [], file);
    clauses += folds.filter((fold) => clauseWord(lines[fold.startLine])).length;
    await server.close(uri);
  }
  console.log(`# ${clauses} clause folds`);
  assert.ok(clauses > 100, `${clauses} clause folds`);
  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});

// Documents made here, each with every outline request; each must answer.
function madeDocuments() {
  const documents = [
    ['unicode.jl', 'α😀(x) = "😀α"\nα😀(1) # 😀\n'],
    ['nested.jl', '('.repeat(20000) + 'x' + ')'.repeat(20000) + '\n'],
  ];
  if (!noCorpus) {
    const source = fs.readFileSync(path.join(corpus, 'Pkg.jl/src/Operations.jl'), 'utf8');
    documents.push(['large.jl', source.repeat(Math.ceil(5e6 / Buffer.byteLength(source, 'utf8')))]);
    const types = [...fs.readFileSync(path.join(corpus, 'Pkg.jl/src/Types.jl'), 'utf8')];
    for (let cut = 1; cut <= 20; ++cut) documents.push([`cut${cut}.jl`, types.slice(0, Math.floor(types.length * cut / 21)).join('')]);
  }
  return documents;
}

test('every outline request on made documents is answered', { skip }, async () => {
  const { dir, env } = sandbox();
  const server = await serve(env, dir, null, []);
  const documents = madeDocuments();
  for (const [name, text] of documents) {
    const uri = uriOf(path.join(dir, name));
    await server.open(uri, text);
    const textDocument = { uri };
    const lines = text.split('\n');
    const positions = [0, 1, 2, 3].map((i) => {
      const line = Math.floor((lines.length - 1) * i / 3);
      return { line, character: Math.floor(lines[line].length / 2) };
    });
    const answers = await Promise.all([
      server.ask('textDocument/documentSymbol', { textDocument }),
      server.ask('textDocument/foldingRange', { textDocument }),
      server.ask('textDocument/selectionRange', { textDocument, positions }),
      server.ask('textDocument/documentLink', { textDocument }),
      server.ask('textDocument/semanticTokens/full', { textDocument }),
    ]);
    for (const answer of answers) assert.ok(Array.isArray(answer) || Array.isArray(answer.data), name);
    assert.strictEqual(answers[2].length, positions.length, name);
    assert.deepStrictEqual(tokenProblems(text, answers[4].data, 'utf-16'), [], name);
    const delta = await server.ask('textDocument/semanticTokens/full/delta', { textDocument, previousResultId: answers[4].resultId });
    assert.deepStrictEqual(delta.edits, [], name);
    if (name === 'unicode.jl') {
      // UTF-16: "α" one unit, "😀" two; the comment gets nothing.
      assert.deepStrictEqual(answers[4].data, [0, 0, 3, 4, 0, 0, 9, 5, 2, 0, 1, 0, 3, 4, 0, 0, 4, 1, 3, 0]);
    }
    await server.close(uri);
  }
  assert.strictEqual(await server.stop(), 0);
  fs.rmSync(dir, { recursive: true, force: true });
});
