// `Project.toml` and manifests in a workspace written at test time: package
// Foo with Bar beside it, and a depot whose unpacked and packed registries
// list Qux and packages with every form of compat bound; Foo's manifest pins
// Bar by path, Qux at 1.2.3 (not installed) and One at 1.3.1 (installed in
// the depot). Once the server has indexed Foo, checks the hovers, definitions
// and links of the dependencies, the installed-version and compat hints with
// their tooltips, the Update and Upgrade actions (applied, the server reads
// the new bound and finds the target release allowed) and the manifest links
// in both layouts.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const zlib = require('node:zlib');
const s = require('./corpus_session.js');

test.after(s.endAll);

const TREE_HASH = '46e44e869b4d90b96bd8ed1fdcf32244fddfb6cc';
const BAR_UUID = 'b0000000-0000-0000-0000-00000000000b';
const QUX_UUID = 'c0000000-0000-0000-0000-00000000000c';
// Each registered package with its bound as written.
const REGISTERED = [['Qux', '"1.2"'], ['One', '"1"'], ['Three', '"1.2.0"'], ['Tilde', '"~1.2"'], ['Equal', '"=1.3.1"'],
  ['AtLeast', '">= 1.0"'], ['Below', '"< 1.3"'], ['Hyphen', '"1.0 - 1.2"'], ['Two', '"1.2, 1.3"'], ['Above', '"3"'],
  ['Single', "'1.2'"], ['Triple', '"""1.2"""']];
const ONE_TREE_HASH = '0123456789abcdef0123456789abcdef01234567';
const uuidOf = (name, i) => (name === 'Qux' ? QUX_UUID : `${(i + 1).toString(16).padStart(8, '0')}-0000-0000-0000-000000000000`);

function projectText() {
  let deps = `[deps]\nBar = "${BAR_UUID}"\n`;
  let compat = '[compat]\nBar = "0.1"\nDup = "1"\njulia = "1.6"\n';
  REGISTERED.forEach(([name, bound], i) => {
    deps += `${name} = "${uuidOf(name, i)}"\n`;
    compat += `${name} = ${bound}\n`;
  });
  deps += 'Dup = "d0000000-0000-0000-0000-00000000000d"\n';
  return `name = "Foo"\nuuid = "f0000000-0000-0000-0000-00000000000f"\n\n${deps}\n${compat}\n`
    + '[extras]\nDup = "e0000000-0000-0000-0000-00000000000e"\n\n[sources]\nBar = {path = "../Bar"}\n';
}

const versionsToml = (keys) => keys.map((key) => {
  const yanked = key.endsWith('!');
  return `["${yanked ? key.slice(0, -1) : key}"]\ngit-tree-sha1 = "${TREE_HASH}"\n${yanked ? 'yanked = true\n' : ''}`;
}).join('');

// A ustar archive of regular files.
function ustar(members) {
  const blocks = [];
  for (const [name, text] of members) {
    const data = Buffer.from(text, 'utf8');
    const header = Buffer.alloc(512);
    header.write(name, 0);
    header.write('0000644\0', 100);
    header.write('0000000\0', 108);
    header.write('0000000\0', 116);
    header.write(data.length.toString(8).padStart(11, '0') + '\0', 124);
    header.write('00000000000\0', 136);
    header.write('        ', 148);
    header.write('0', 156);
    header.write('ustar\0', 257);
    header.write('00', 263);
    let sum = 0;
    for (const byte of header) sum += byte;
    header.write(sum.toString(8).padStart(6, '0') + '\0 ', 148);
    blocks.push(header, data, Buffer.alloc((512 - (data.length % 512)) % 512));
  }
  blocks.push(Buffer.alloc(1024));
  return Buffer.concat(blocks);
}

// CRC-32C (Castagnoli, reflected) of the bytes.
function crc32c(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; ++bit) crc = (crc >>> 1) ^ (0x82f63b78 & -(crc & 1));
  }
  return (crc ^ 0xffffffff) >>> 0;
}

// The folder of an installed version under DEPOT/packages/NAME: the CRC-32C
// of the UUID's bytes in reverse and the tree hash, five base-62 digits.
function packageSlug(uuid, treeHash) {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
  const bytes = [...Buffer.from(uuid.replace(/-/g, ''), 'hex').reverse(), ...Buffer.from(treeHash, 'hex')];
  let value = crc32c(bytes);
  let slug = '';
  for (let i = 0; i < 5; ++i) {
    slug += alphabet[value % 62];
    value = Math.floor(value / 62);
  }
  return slug;
}

// Qux's older releases unpacked, the newer ones (a yanked one and a
// pre-release among them) packed: the hints need both.
function writeWorkspace(dir) {
  const write = (relative, text) => {
    const file = path.join(dir, relative);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, text);
    return file;
  };
  const registry = '[packages]\n' + REGISTERED.map(([name], i) => `${uuidOf(name, i)} = { name = "${name}", path = "${name[0]}/${name}" }\n`).join('');
  write('depot/registries/Unpacked/Registry.toml', `name = "Unpacked"\n${registry}`);
  const packed = [['Registry.toml', `name = "Packed"\n${registry}`]];
  for (const [name] of REGISTERED) {
    write(`depot/registries/Unpacked/${name[0]}/${name}/Versions.toml`, versionsToml(['1.2.0', '1.3.1']));
    packed.push([`${name[0]}/${name}/Versions.toml`, versionsToml(['2.0.0', '2.1.0!', '2.2.0-rc1'])]);
  }
  write('depot/registries/Packed.toml', `path = "Packed.tar.gz"\ngit-tree-sha1 = "${TREE_HASH}"\n`);
  fs.writeFileSync(path.join(dir, 'depot/registries/Packed.tar.gz'), zlib.gzipSync(ustar(packed)));
  write('Bar/Project.toml', `name = "Bar"\nuuid = "${BAR_UUID}"\nversion = "0.1.0"\n`);
  write('Bar/src/Bar.jl', 'module Bar\nbar() = 1\nend\n');
  const oneUuid = uuidOf('One', REGISTERED.findIndex(([name]) => name === 'One'));
  const one = path.join(dir, 'depot/packages/One', packageSlug(oneUuid, ONE_TREE_HASH));
  write(path.relative(dir, path.join(one, 'Project.toml')), `name = "One"\nuuid = "${oneUuid}"\nversion = "1.3.1"\n`);
  write(path.relative(dir, path.join(one, 'src/One.jl')), 'module One\none() = 1\nend\n');
  const manifestEntries = `path = "../Bar"\nuuid = "${BAR_UUID}"\nversion = "0.1.0"\n\n`;
  const registered = `[[deps.One]]\ngit-tree-sha1 = "${ONE_TREE_HASH}"\nuuid = "${oneUuid}"\nversion = "1.3.1"\n\n`
    + `[[deps.Qux]]\ngit-tree-sha1 = "${TREE_HASH}"\nuuid = "${QUX_UUID}"\nversion = "1.2.3"\n`;
  return {
    one,
    project: write('Foo/Project.toml', projectText()),
    current: write('Foo/Manifest.toml', `julia_version = "1.10.0"\nmanifest_format = "2.0"\n\n[[deps.Bar]]\n${manifestEntries}${registered}`),
    old: write('Old/Manifest.toml', `[[Bar]]\n${manifestEntries}`),
  };
}

const CLOSING = '\n\nBased on local registry data, not the installed version. Compatibility with Julia and other dependencies has not been resolved.';
const WHOLE = { start: { line: 0, character: 0 }, end: { line: 1000, character: 0 } };

// The line (0-based) of the first line starting with `prefix` after the line `after` (or anywhere).
function lineOf(text, prefix, after) {
  const lines = text.split('\n');
  const from = after === undefined ? -1 : lines.indexOf(after);
  return lines.findIndex((line, i) => i > from && line.startsWith(prefix));
}
const endOfLine = (text, line) => ({ line, character: text.split('\n')[line].length });

test('Project.toml: dependency navigation, version hints, Update and Upgrade, manifest links', { skip: s.skip }, async () => {
  const { dir, env, remove } = s.sandbox('quelm-project-file-');
  delete env.JULIA_PROJECT;
  const files = writeWorkspace(dir);
  const server = await s.serve(env, dir, [path.dirname(files.project)], { progress: true });
  assert.match(await server.indexed, /^Indexed \d+ packages$/);
  const uri = s.uriOf(files.project);
  const text = projectText();
  await server.open(uri, text);

  // Hovers, definitions and links of the [deps] entries, from the index.
  const depLine = (name) => lineOf(text, `${name} = `, '[deps]');
  const keyRange = (name) => ({ start: { line: depLine(name), character: 0 }, end: { line: depLine(name), character: name.length } });
  const hovers = {
    Bar: `**Bar** v0.1.0\n\nDevelopment dependency\n\n\`${path.join(dir, 'Bar')}\``,
    One: `**One** v1.3.1\n\nRegistered package\n\n\`${files.one}\``,
    Qux: '**Qux** v1.2.3\n\nRegistered package',
  };
  for (const [name, markdown] of Object.entries(hovers)) {
    assert.deepStrictEqual(await server.ask('textDocument/hover', { textDocument: { uri }, position: { line: depLine(name), character: 1 } }),
      { contents: { kind: 'markdown', value: markdown }, range: keyRange(name) }, name);
  }
  assert.strictEqual(await server.ask('textDocument/hover', { textDocument: { uri }, position: { line: depLine('Three'), character: 1 } }), null);
  // The module's name in its entry file.
  const moduleRange = { start: { line: 0, character: 7 }, end: { line: 0, character: 10 } };
  const barEntry = s.uriOf(path.join(dir, 'Bar/src/Bar.jl'));
  const oneEntry = s.uriOf(path.join(files.one, 'src/One.jl'));
  assert.deepStrictEqual(await server.ask('textDocument/definition', { textDocument: { uri }, position: { line: depLine('Bar'), character: 3 } }),
    { uri: barEntry, range: moduleRange });
  assert.deepStrictEqual(await server.ask('textDocument/definition', { textDocument: { uri }, position: { line: depLine('One'), character: 0 } }),
    { uri: oneEntry, range: moduleRange });
  // Qux is not installed: no definition.
  assert.strictEqual(await server.ask('textDocument/definition', { textDocument: { uri }, position: { line: depLine('Qux'), character: 1 } }), null);
  assert.deepStrictEqual(await server.ask('textDocument/documentLink', { textDocument: { uri } }),
    [{ range: keyRange('Bar'), target: barEntry }, { range: keyRange('One'), target: oneEntry }]);

  const hints = await server.ask('textDocument/inlayHint', { textDocument: { uri }, range: WHOLE });
  const at = (position) => hints.filter((hint) => hint.position.line === position.line && hint.position.character === position.character);
  // The installed version after each UUID the manifest pins, its hover as tooltip.
  for (const [name, version] of [['Bar', 'v0.1.0'], ['One', 'v1.3.1'], ['Qux', 'v1.2.3']]) {
    assert.deepStrictEqual(at(endOfLine(text, depLine(name))), [{
      position: endOfLine(text, depLine(name)), label: version, tooltip: { kind: 'markdown', value: hovers[name] }, paddingLeft: true,
    }], name);
  }
  assert.deepStrictEqual(at(endOfLine(text, depLine('Three'))), []);
  const quxLine = lineOf(text, 'Qux = ', '[compat]');
  assert.deepStrictEqual(at(endOfLine(text, quxLine)), [{
    position: endOfLine(text, quxLine),
    label: 'v1.3.1 \u2192 v2.0.0',
    tooltip: 'Newest stable release of Qux allowed by this compat bound: v1.3.1.\n\nv2.0.0 is available outside the current '
      + 'bound; use the Upgrade code action to allow it.\n\nThe Update code action adjusts the bound within its existing range.'
      + CLOSING,
    paddingLeft: true,
  }]);
  const labels = {};
  for (const [name] of REGISTERED) {
    const found = at(endOfLine(text, lineOf(text, `${name} = `, '[compat]')));
    assert.strictEqual(found.length, 1, name);
    labels[name] = found[0].label;
  }
  assert.deepStrictEqual(labels, {
    Qux: 'v1.3.1 → v2.0.0', One: 'v1.3.1 → v2.0.0', Three: 'v1.3.1 → v2.0.0', Tilde: 'v1.2.0 → v2.0.0',
    Equal: 'v1.3.1 → v2.0.0', AtLeast: 'v2.0.0', Below: 'v1.2.0 → v2.0.0', Hyphen: 'v1.2.0 → v2.0.0',
    Two: 'v1.3.1 → v2.0.0', Above: 'no matching release', Single: 'v1.3.1 → v2.0.0', Triple: 'v1.3.1 → v2.0.0',
  });
  for (const skipped of ['Bar', 'Dup', 'julia']) {
    assert.deepStrictEqual(at(endOfLine(text, lineOf(text, `${skipped} = `, '[compat]'))), [], skipped);
  }

  // The actions of one line; applied, the server reads the new bound and
  // its hint names the target release as allowed.
  const actionsOf = (name) => server.ask('textDocument/codeAction', {
    textDocument: { uri }, range: { start: { line: lineOf(text, `${name} = `, '[compat]'), character: 0 }, end: endOfLine(text, lineOf(text, `${name} = `, '[compat]')) },
    context: { diagnostics: [] },
  });
  const cases = {
    Qux: [['Update `Qux` compat to "1.3"', 'v1.3.1 → v2.0.0'], ['Upgrade `Qux` compat to "2.0"', 'v2.0.0']],
    Single: [["Update `Single` compat to '1.3'", 'v1.3.1 → v2.0.0'], ["Upgrade `Single` compat to '2.0'", 'v2.0.0']],
    Triple: [['Update `Triple` compat to """1.3"""', 'v1.3.1 → v2.0.0'], ['Upgrade `Triple` compat to """2.0"""', 'v2.0.0']],
    Two: [['Upgrade `Two` compat to "1.2, 1.3, 2.0"', 'v2.0.0']],
    AtLeast: [],
  };
  let version = 1;
  let applied = 0;
  for (const [name, expected] of Object.entries(cases)) {
    const actions = await actionsOf(name);
    assert.deepStrictEqual(actions.map((action) => action.title), expected.map(([title]) => title), name);
    for (let i = 0; i < actions.length; ++i) {
      assert.strictEqual(actions[i].kind, 'refactor.rewrite');
      assert.deepStrictEqual(Object.keys(actions[i]).sort(), ['edit', 'kind', 'title']);
      const rewritten = s.applyEdits(text, actions[i].edit.changes[uri]);
      await server.replace(uri, rewritten, ++version);
      const line = lineOf(rewritten, `${name} = `, '[compat]');
      const after = await server.ask('textDocument/inlayHint', { textDocument: { uri }, range: { start: { line, character: 0 }, end: endOfLine(rewritten, line) } });
      assert.deepStrictEqual(after.map((hint) => hint.label), [expected[i][1]], `${name}: ${actions[i].title}`);
      await server.replace(uri, text, ++version);
      ++applied;
    }
  }
  assert.deepStrictEqual(await server.ask('textDocument/codeAction',
    { textDocument: { uri }, range: WHOLE, context: { diagnostics: [], only: ['quickfix'] } }), []);
  assert.strictEqual((await server.ask('textDocument/codeAction', { textDocument: { uri }, range: WHOLE, context: { diagnostics: [] } })).length, 14);

  // Both manifest layouts link ../Bar to Bar's project file.
  const links = {};
  for (const file of [files.current, files.old]) {
    const manifestUri = s.uriOf(file);
    const manifest = fs.readFileSync(file, 'utf8');
    await server.open(manifestUri, manifest);
    const got = await server.ask('textDocument/documentLink', { textDocument: { uri: manifestUri } });
    const line = lineOf(manifest, 'path = ');
    assert.deepStrictEqual(got, [{ range: { start: { line, character: 8 }, end: { line, character: 14 } },
      target: s.uriOf(path.join(dir, 'Bar/Project.toml')) }], file);
    links[path.basename(path.dirname(file))] = got.length;
  }
  console.log(`project file: ${JSON.stringify({ hints: hints.length, applied, links })}`);
  assert.strictEqual(await server.stop(), 0);
  remove();
});
