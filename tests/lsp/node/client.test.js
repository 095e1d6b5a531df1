// `quelm lsp` driven by the protocol client editors build on. The client
// packages are installed into the build folder by scripts/test; without them
// (no registry reachable) these tests are skipped, not failed.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const { spawn } = require('node:child_process');

const root = path.resolve(__dirname, '../../..');
const binary = process.env.QUELM_BINARY || path.join(root, 'build/quelm');
const modules = process.env.QUELM_NODE_MODULES || path.join(root, 'build/lsp-node/node_modules');

let rpc, protocol;
try {
  rpc = require(path.join(modules, 'vscode-jsonrpc/node'));
  protocol = require(path.join(modules, 'vscode-languageserver-protocol/node'));
} catch (error) {
  console.log(`skipped: vscode-jsonrpc and vscode-languageserver-protocol are not installed in ${modules}`);
}
const skip = protocol === undefined;

const golden = JSON.parse(fs.readFileSync(path.join(root, 'tests/data/lsp/server_capabilities.json'), 'utf8'));

// Starts the server and a client connection to it; `ended` resolves to the exit code.
function start() {
  const child = spawn(binary, ['lsp'], { stdio: ['pipe', 'pipe', 'pipe'], env: { ...process.env, QUELM_LOG: 'off' } });
  const ended = new Promise((resolve) => child.on('exit', (code, signal) => resolve(signal ? signal : code)));
  const connection = protocol.createProtocolConnection(
    new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin),
  );
  connection.listen();
  return { child, connection, ended };
}

function initializeParams(capabilities = {}) {
  return { processId: process.pid, rootUri: null, capabilities, workspaceFolders: null };
}

async function initialize(connection, capabilities) {
  const result = await connection.sendRequest(protocol.InitializeRequest.type, initializeParams(capabilities));
  await connection.sendNotification(protocol.InitializedNotification.type, {});
  return result;
}

// The clean end: a null answer to "shutdown", then status 0 after "exit".
async function shutdown_and_exit(connection, ended) {
  assert.strictEqual(await connection.sendRequest(protocol.ShutdownRequest.type), null);
  await connection.sendNotification(protocol.ExitNotification.type);
  assert.strictEqual(await ended, 0);
  connection.dispose();
}

test('the capabilities are the announced table', { skip }, async () => {
  const { connection, ended } = start();
  const result = await initialize(connection, {});
  assert.deepStrictEqual(result, { capabilities: golden });
  await shutdown_and_exit(connection, ended);
});

test('utf-8 and pulled diagnostics change only their two keys', { skip }, async () => {
  const { connection, ended } = start();
  const result = await initialize(connection, {
    general: { positionEncodings: ['utf-16', 'utf-8'] },
    textDocument: { diagnostic: {} },
  });
  const expected = {
    ...golden,
    positionEncoding: 'utf-8',
    diagnosticProvider: { identifier: 'quelm', interFileDependencies: true, workspaceDiagnostics: false },
  };
  assert.deepStrictEqual(result.capabilities, expected);
  await shutdown_and_exit(connection, ended);
});

test('requests not served are answered -32601 and ids are echoed', { skip }, async () => {
  const { connection, ended } = start();
  await initialize(connection, {});
  await assert.rejects(
    connection.sendRequest('quelm/unknown', {
      textDocument: { uri: 'file:///x.jl' },
      position: { line: 0, character: 0 },
    }),
    (error) => error.code === -32601 && error.message === 'unhandled method: quelm/unknown',
  );
  await shutdown_and_exit(connection, ended);
});

test('exit without shutdown ends with status 1', { skip }, async () => {
  const { connection, ended } = start();
  await initialize(connection, {});
  await connection.sendNotification(protocol.ExitNotification.type);
  assert.strictEqual(await ended, 1);
  connection.dispose();
});

test('a closed input without shutdown ends with status 1', { skip }, async () => {
  const { child, connection, ended } = start();
  await initialize(connection, {});
  child.stdin.end();
  assert.strictEqual(await ended, 1);
  connection.dispose();
});
