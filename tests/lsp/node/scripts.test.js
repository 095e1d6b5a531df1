// Script projects seen from the client: a file that an entry point includes
// is linted as a part of the entry point's program, so it knows the entry
// point's names, and entry points and includes that are no regular files
// (/dev/zero, a FIFO) are read errors: a warning each, once, and no hang.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const os = require('node:os');
const { spawn, execFileSync } = require('node:child_process');

const root = path.resolve(__dirname, '../../..');
const binary = path.resolve(process.env.QUELM_BINARY || path.join(root, 'build/quelm'));
const modules = process.env.QUELM_NODE_MODULES || path.join(root, 'build/lsp-node/node_modules');

let rpc, protocol;
try {
  rpc = require(path.join(modules, 'vscode-jsonrpc/node'));
  protocol = require(path.join(modules, 'vscode-languageserver-protocol/node'));
} catch (error) {
  console.log(`skipped: vscode-jsonrpc and vscode-languageserver-protocol are not installed in ${modules}`);
}
const skip = protocol === undefined;

const uriOf = (file) => 'file://' + file.split('/').map(encodeURIComponent).join('/');

function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

// `ok`: an entry point with a const and the file it includes; `broken`: an
// entry point that includes /dev/zero and a FIFO, and both named as entry
// points too. "undefined-name" is selected in both.
function scriptsFixture() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quelm-lsp-scripts-'));
  for (const sub of ['home', '.git']) fs.mkdirSync(path.join(dir, sub));
  const lint = '[lint]\nextend-select = ["undefined-name"]\n';
  write(path.join(dir, 'ok/quelm.toml'), `[project]\nentry-points = ["main.jl"]\n${lint}`);
  write(path.join(dir, 'ok/main.jl'), 'const LIMIT = 3\ninclude("part.jl")\n');
  write(path.join(dir, 'ok/part.jl'), 'limit() = LIMIT + NOT_DEFINED\n');
  write(path.join(dir, 'broken/quelm.toml'), `[project]\nentry-points = ["main.jl", "pipe.jl", "/dev/zero"]\n${lint}`);
  write(path.join(dir, 'broken/main.jl'), 'include("/dev/zero")\ninclude("pipe.jl")\nf() = 1\n');
  execFileSync('mkfifo', [path.join(dir, 'broken/pipe.jl')]);
  const env = { ...process.env, QUELM_LOG: 'quelm::lsp::script_projects=warn', HOME: path.join(dir, 'home'),
    XDG_CONFIG_HOME: path.join(dir, 'home/.config'), QUELM_CACHE_HOME: path.join(dir, 'cache') };
  for (const name of Object.keys(env)) if (name.startsWith('JULIA_') || name === 'QUELM_CONFIG') delete env[name];
  return { dir, env, remove: () => fs.rmSync(dir, { recursive: true, force: true }) };
}

// Servers a failed check left running: they would keep the test process alive.
const children = [];
test.after(() => { for (const child of children) if (child.exitCode === null) child.kill(); });

async function serveScripts(setup) {
  const child = spawn(binary, ['lsp'], { stdio: ['pipe', 'pipe', 'pipe'], env: setup.env, cwd: setup.dir });
  children.push(child);
  const ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve(signal ? signal : code)));
  let stderr = '';
  child.stderr.on('data', (data) => { stderr += data; });
  const connection = protocol.createProtocolConnection(new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin));
  const published = new Map();
  let waiters = [];
  connection.onNotification(protocol.PublishDiagnosticsNotification.type, (params) => {
    published.set(params.uri, params.diagnostics);
    waiters = waiters.filter((waiter) => !waiter());
  });
  connection.listen();
  await connection.sendRequest(protocol.InitializeRequest.type, { processId: process.pid, rootUri: null,
    capabilities: {}, workspaceFolders: [{ uri: uriOf(setup.dir), name: 'scripts' }] });
  await connection.sendNotification(protocol.InitializedNotification.type, {});
  return {
    connection,
    published,
    stderr: () => stderr,
    open: (file) => connection.sendNotification(protocol.DidOpenTextDocumentNotification.type,
      { textDocument: { uri: uriOf(file), languageId: 'julia', version: 1, text: fs.readFileSync(file, 'utf8') } }),
    // Resolves once the published diagnostics of the file pass the check.
    until: (file, check, what) => new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}: ${JSON.stringify(published.get(uriOf(file)))}`)), 60000);
      const waiter = () => {
        const diagnostics = published.get(uriOf(file));
        if (!diagnostics || !check(diagnostics)) return false;
        clearTimeout(timer);
        resolve(diagnostics);
        return true;
      };
      if (!waiter()) waiters.push(waiter);
    }),
    async stop() {
      assert.strictEqual(await connection.sendRequest(protocol.ShutdownRequest.type), null);
      await connection.sendNotification(protocol.ExitNotification.type);
      assert.strictEqual(await ended, 0);
      connection.dispose();
    },
  };
}

const undefinedNames = (diagnostics) => diagnostics.filter((d) => d.code === 'undefined-name').map((d) => d.message);

test('an included file knows its entry point\'s names, and unreadable scripts are read errors', { skip }, async () => {
  const setup = scriptsFixture();
  try {
    const server = await serveScripts(setup);
    const main = path.join(setup.dir, 'ok/main.jl');
    const part = path.join(setup.dir, 'ok/part.jl');
    const broken = path.join(setup.dir, 'broken/main.jl');
    await server.open(broken);
    await server.open(main);
    await server.open(part);

    // Linted in the entry point's program: LIMIT is known, the name nobody
    // defines is not, and the message names the program.
    const expected = [`\`NOT_DEFINED\` is not defined in ${main} (Main)`];
    await server.until(part, (d) => JSON.stringify(undefinedNames(d)) === JSON.stringify(expected), 'the script lint');
    const brokenDiagnostics = await server.until(broken, () => true, 'the broken script\'s diagnostics');
    assert.deepStrictEqual(undefinedNames(brokenDiagnostics), []);

    // An edit loads the projects again; the read errors are not warned again.
    await server.connection.sendNotification(protocol.DidChangeTextDocumentNotification.type,
      { textDocument: { uri: uriOf(part), version: 2 }, contentChanges: [{ text: 'limit() = LIMIT + OTHER\n' }] });
    await server.until(part, (d) => undefinedNames(d).some((m) => m.startsWith('`OTHER`')), 'the edited script lint');
    const hover = await server.connection.sendRequest('textDocument/hover',
      { textDocument: { uri: uriOf(broken) }, position: { line: 2, character: 0 } });
    assert.ok(hover && hover.contents.value.startsWith('```julia\nf()\n```'), JSON.stringify(hover));
    await server.stop();

    const warnings = server.stderr().split('\n').filter((line) => line.includes('cannot read script entry point'));
    assert.deepStrictEqual(warnings.map((line) => line.replace(/^.*cannot read/, 'cannot read')).sort(), [
      'cannot read script entry point /dev/zero: not a regular file',
      `cannot read script entry point ${path.join(setup.dir, 'broken/pipe.jl')}: not a regular file`,
    ]);
  } finally {
    setup.remove();
  }
});
