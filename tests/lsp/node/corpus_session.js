// What the corpus client tests share: the client packages, a sandbox folder
// (no user or project quelm.toml applies), a served connection, the corpus
// files, UTF-16 positions and the command line's own answers.
'use strict';

const path = require('node:path');
const fs = require('node:fs');
const os = require('node:os');
const { spawn, spawnSync, execFile } = require('node:child_process');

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
const noCorpus = skip || !fs.existsSync(corpus);

// Servers left running by a failed test, ended by `endAll`.
const children = [];
const endAll = () => { for (const child of children) if (child.exitCode === null) child.kill(); };

// A folder with `.git` and HOME and JULIA_ variables at empty folders.
function sandbox(prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  for (const sub of ['home', 'depot', '.git']) fs.mkdirSync(path.join(dir, sub));
  const env = { ...process.env, QUELM_LOG: 'off', HOME: path.join(dir, 'home'), XDG_CONFIG_HOME: path.join(dir, 'home/.config'),
    JULIA_DEPOT_PATH: path.join(dir, 'depot'), JULIA_PROJECT: path.join(dir, 'home') };
  delete env.QUELM_CONFIG;
  delete env.JULIA_BINDIR;
  return { dir, env, remove: () => fs.rmSync(dir, { recursive: true, force: true }) };
}

const uriOf = (file) => 'file://' + file.split('/').map(encodeURIComponent).join('/');

// `folders`: the workspace folders the client announces (none by default).
// With `progress` the client supports work-done progress, and `indexed`
// settles at the end of the first progress sequence: the server has then
// handed its workspace's library index to the analysis thread;
// `progressEnds` gathers the message of every end, and `progressEnd(message)`
// waits for one. `capabilities` adds to
// the client's capabilities.
async function serve(env, cwd, folders = [], { progress = false, capabilities = {} } = {}) {
  const child = spawn(binary, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'], env, cwd });
  children.push(child);
  const ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve(signal ? signal : code)));
  const connection = protocol.createProtocolConnection(new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin));
  // Every publish, and the waits for one.
  const published = [];
  let waiters = [];
  connection.onNotification(protocol.PublishDiagnosticsNotification.type, (params) => {
    published.push(params);
    waiters = waiters.filter((waiter) => !waiter());
  });
  let indexedNow;
  const indexed = new Promise((resolve) => { indexedNow = resolve; });
  const progressEnds = [];
  let endWaiters = [];
  if (progress) {
    connection.onRequest('window/workDoneProgress/create', () => null);
    connection.onNotification('$/progress', (params) => {
      if (!params.value || params.value.kind !== 'end') return;
      progressEnds.push(params.value.message);
      indexedNow(params.value.message);
      endWaiters = endWaiters.filter((waiter) => !waiter());
    });
  }
  connection.listen();
  const init = await connection.sendRequest(protocol.InitializeRequest.type,
    { processId: process.pid, rootUri: null,
      capabilities: { ...(progress ? { window: { workDoneProgress: true } } : {}), ...capabilities },
      workspaceFolders: folders.length ? folders.map((folder) => ({ uri: uriOf(folder), name: path.basename(folder) })) : null });
  await connection.sendNotification(protocol.InitializedNotification.type, {});
  return {
    connection,
    init,
    indexed,
    progressEnds,
    // The end of a progress sequence with this message, received or to come:
    // a wait for the event, however long a loaded machine takes.
    progressEnd: (message) => new Promise((resolve) => {
      const waiter = () => progressEnds.includes(message) && (resolve(message), true);
      if (!waiter()) endWaiters.push(waiter);
    }),
    open: (uri, text, version = 1) => connection.sendNotification(protocol.DidOpenTextDocumentNotification.type,
      { textDocument: { uri, languageId: 'julia', version, text } }),
    replace: (uri, text, version) => connection.sendNotification(protocol.DidChangeTextDocumentNotification.type,
      { textDocument: { uri, version }, contentChanges: [{ text }] }),
    close: (uri) => connection.sendNotification(protocol.DidCloseTextDocumentNotification.type, { textDocument: { uri } }),
    ask: (method, params) => connection.sendRequest(method, params),
    published,
    publishes: (uri) => published.filter((p) => p.uri === uri),
    // The first publish for `uri` that `accept` takes, received or to come.
    publish: (uri, accept = () => true) => new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`timed out waiting for a publish for ${uri}`)), 120000);
      const waiter = () => {
        const found = published.find((p) => p.uri === uri && accept(p));
        if (!found) return false;
        clearTimeout(timer);
        resolve(found);
        return true;
      };
      if (!waiter()) waiters.push(waiter);
    }),
    // Writes raw notification frames in one write, as a client writing fast does.
    writeFrames(messages) {
      const frames = messages.map((message) => {
        const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }), 'utf8');
        return Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`, 'ascii'), body]);
      });
      return new Promise((resolve) => child.stdin.write(Buffer.concat(frames), resolve));
    },
    async stop() {
      await connection.sendRequest(protocol.ShutdownRequest.type);
      await connection.sendNotification(protocol.ExitNotification.type);
      const code = await ended;
      connection.dispose();
      return code;
    },
  };
}

// Asks until the answer passes `ready` (the workspace index loads in the
// background) or `timeout` ms have passed, then returns the last answer.
async function askUntil(server, method, params, ready, timeout = 60000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const answer = await server.ask(method, params);
    if (ready(answer) || Date.now() > deadline) return answer;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

function juliaFiles(folder, out = []) {
  for (const name of fs.readdirSync(folder).sort()) {
    const file = path.join(folder, name);
    if (fs.statSync(file).isDirectory()) juliaFiles(file, out);
    else if (name.endsWith('.jl')) out.push(file);
  }
  return out;
}

// The position (UTF-16) of the `nth` (from 0) `needle` in the text, `into`
// characters in.
function positionOf(text, needle, nth = 0, into = 1) {
  let at = -1;
  for (let i = 0; i <= nth; ++i) at = text.indexOf(needle, at + 1);
  if (at < 0) throw new Error(`${needle} not found`);
  const before = text.slice(0, at);
  return { line: before.split('\n').length - 1, character: at - (before.lastIndexOf('\n') + 1) + into };
}

// The start offset (in UTF-16 units, JavaScript's string indices) of each line.
function lineStarts(text) {
  const starts = [0];
  for (let i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) starts.push(i + 1);
  return starts;
}

// A protocol position (UTF-16) as a string index, clamped as the server clamps.
function indexAt(starts, text, position) {
  if (position.line >= starts.length) return text.length;
  const start = starts[position.line];
  const next = position.line + 1 < starts.length ? starts[position.line + 1] - 1 : text.length;
  return Math.min(start + position.character, next);
}

// The edits of one response, applied as the client applies them.
function applyEdits(text, edits) {
  const starts = lineStarts(text);
  const spans = edits.map((e) => [indexAt(starts, text, e.range.start), indexAt(starts, text, e.range.end), e.newText]);
  spans.sort((a, b) => b[0] - a[0]);
  for (const [start, end, replacement] of spans) text = text.slice(0, start) + replacement + text.slice(end);
  return text;
}

// `quelm ARGS` with `text` on standard input: { status, stdout, stderr }.
function runQuelm(args, text, env, cwd) {
  const run = spawnSync(binary, args, { input: text, env, cwd, maxBuffer: 1 << 28 });
  return { status: run.status, stdout: run.stdout.toString('utf8'), stderr: run.stderr.toString('utf8') };
}

// A quelm.toml that turns on the project rules, which the editor runs by
// default on workspace package files.
const PROJECT_RULES = '[lint]\nextend-select = ["undefined-name", "call-arity", "unresolved-import", ' +
  '"function-has-no-methods", "non-public-access", "invalid-type-declaration", "unresolved-docstring-reference", ' +
  '"type-piracy"]\n';

// The package of `files` (path to text) written into `pkg`, linted by
// `quelm lint --output json .` and served with the package as the
// workspace root: the command line's status and findings, and those the
// server publishes for each opened source once its index is in, each
// "path line:character rule message" (0-based), sorted. The server is
// left running for the caller.
async function packageFindings(box, pkg, files) {
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(pkg, name)), { recursive: true });
    fs.writeFileSync(path.join(pkg, name), text);
  }
  const lint = runQuelm(['lint', '--output', 'json', '.'], '', box.env, pkg);
  const cli = JSON.parse(lint.stdout).map((d) => {
    const text = files[d.path.slice(2)];
    const before = text.slice(0, d.range.start);
    const at = `${before.split('\n').length - 1}:${d.range.start - (before.lastIndexOf('\n') + 1)}`;
    return `${d.path.slice(2)} ${at} ${d.rule} ${d.message.body}`;
  });
  const server = await serve(box.env, box.dir, [pkg], { progress: true });
  await server.indexed;
  const sources = Object.keys(files).filter((name) => name.endsWith('.jl'));
  for (const name of sources) await server.open(uriOf(path.join(pkg, name)), files[name]);
  const published = [];
  for (const name of sources) {
    const params = await server.publish(uriOf(path.join(pkg, name)));
    for (const d of params.diagnostics) {
      published.push(`${name} ${d.range.start.line}:${d.range.start.character} ${d.code} ${d.message}`);
    }
  }
  return { status: lint.status, stderr: lint.stderr, cli: cli.sort(), published: published.sort(), server };
}

// `quelm ARGS` in the background: a promise of { status, stdout, stderr }.
function runQuelmAsync(args, env, cwd) {
  return new Promise((resolve) => {
    execFile(binary, args, { env, cwd, maxBuffer: 1 << 28 }, (error, stdout, stderr) => {
      resolve({ status: error ? error.code : 0, stdout, stderr });
    });
  });
}

// `quelm --no-config format -` of the text, or null when it fails.
function formatCli(text, env, cwd) {
  const run = runQuelm(['--no-config', 'format', '-'], text, env, cwd);
  return run.status === 0 ? run.stdout : null;
}

module.exports = {
  binary, corpus, rpc, protocol, skip, noCorpus, children, endAll, sandbox, uriOf, serve, askUntil, juliaFiles, positionOf, lineStarts, indexAt, applyEdits,
  runQuelm, runQuelmAsync, formatCli, packageFindings, PROJECT_RULES,
};
