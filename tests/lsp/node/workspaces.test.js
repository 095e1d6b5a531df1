// Roots that hold several packages, as the node client sees them: a
// repository root whose [workspace] lists two member packages (B uses A,
// A's `parsestmt` is defined in one file and used in another, A's test
// folder loads A and includes a test file), and a root whose [sources] names
// a path package and which has no manifest. Hover, definition, references,
// rename and signature help across the members and into the test folder,
// and the progress end counting the members.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const { protocol, skip, endAll, sandbox, uriOf, serve, askUntil } = require('./corpus_session.js');
const { writeFakeInstallation } = require('./fake_installation');

test.after(endAll);

const TIMEOUT_MS = 60000;
const PARSE_DOC = 'Parse one statement of `text`.';

function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

// The two roots and their files by short name, in a sandbox with a fake
// installation whose standard library holds a Test with `@test`.
function fixture() {
  const box = sandbox('quelm-lsp-workspaces-');
  Object.assign(box.env, writeFakeInstallation(box.dir));
  write(path.join(box.dir, 'julia/share/julia/stdlib/v1.13/Test/src/Test.jl'),
    'module Test\n\nexport @test\n\nmacro test(ex) end\n\nend\n');
  const mono = path.join(box.dir, 'mono');
  const app = path.join(box.dir, 'app');
  const files = {
    root: [path.join(mono, 'Project.toml'), '[workspace]\nprojects = ["A", "B"]\n'],
    aProject: [path.join(mono, 'A/Project.toml'), 'name = "A"\nuuid = "11111111-1111-4111-8111-111111111111"\n'],
    a: [path.join(mono, 'A/src/A.jl'), 'module A\n\nexport parsestmt\n\ninclude("parse.jl")\ninclude("use.jl")\n\nend\n'],
    parse: [path.join(mono, 'A/src/parse.jl'),
      `"""\n    parsestmt(text, strict)\n\n${PARSE_DOC}\n"""\nparsestmt(text::String, strict::Bool) = strict ? text : ""\n`],
    use: [path.join(mono, 'A/src/use.jl'), 'parseall(text) = parsestmt(text, true)\n'],
    runtests: [path.join(mono, 'A/test/runtests.jl'), 'using A\nusing Test\n\ninclude("parser_api.jl")\n'],
    api: [path.join(mono, 'A/test/parser_api.jl'), '@test parsestmt("x", true) == "x"\n'],
    bProject: [path.join(mono, 'B/Project.toml'),
      'name = "B"\nuuid = "22222222-2222-4222-8222-222222222222"\n\n[deps]\nA = "11111111-1111-4111-8111-111111111111"\n'],
    b: [path.join(mono, 'B/src/B.jl'), 'module B\n\nusing A\n\nrun(text) = parsestmt(text, false)\n\nend\n'],
    appProject: [path.join(app, 'Project.toml'),
      'name = "App"\nuuid = "33333333-3333-4333-8333-333333333333"\n\n[deps]\nLib = "44444444-4444-4444-8444-444444444444"\n\n' +
      '[sources]\nLib = {path = "lib/Lib"}\n'],
    app: [path.join(app, 'src/App.jl'), 'module App\n\nusing Lib\n\nmain() = greet("you")\n\nend\n'],
    libProject: [path.join(app, 'lib/Lib/Project.toml'), 'name = "Lib"\nuuid = "44444444-4444-4444-8444-444444444444"\n'],
    lib: [path.join(app, 'lib/Lib/src/Lib.jl'), 'module Lib\n\nexport greet\n\n"""\n    greet(name)\n\nSay hello.\n"""\ngreet(name) = "hello " * name\n\nend\n'],
  };
  for (const [file, text] of Object.values(files)) write(file, text);
  return { box, mono, app, files };
}

// The position of the `nth` (from 0) `needle` in the text, `shift` characters in.
function positionOf(text, needle, nth = 0, shift = 1) {
  let at = -1;
  for (let i = 0; i <= nth; ++i) at = text.indexOf(needle, at + 1);
  assert.ok(at >= 0, `${needle} not found`);
  const before = text.slice(0, at + shift).split('\n');
  return { line: before.length - 1, character: before[before.length - 1].length };
}

const asList = (answer) => (answer === null ? [] : Array.isArray(answer) ? answer : [answer]);

test('members of a workspace and of [sources] answer across each other and from the test folder', { skip, timeout: 240000 },
  async () => {
    const { box, mono, app, files } = fixture();
    try {
      const server = await serve(box.env, box.dir, [mono, app], { progress: true });
      // Base, Core, Test and the four members.
      assert.strictEqual(await server.indexed, 'Indexed 7 packages');
      const texts = {};
      const uris = {};
      for (const [name, [file, text]] of Object.entries(files)) {
        texts[name] = text;
        uris[name] = uriOf(file);
        if (file.endsWith('.jl')) server.open(uris[name], text);
      }
      const at = (name, needle, nth = 0, shift = 1) => ({ textDocument: { uri: uris[name] }, position: positionOf(texts[name], needle, nth, shift) });
      const where = (locations) => asList(locations).map((l) => {
        const name = Object.keys(uris).find((key) => uris[key] === (l.uri || l.targetUri));
        const range = l.range || l.targetSelectionRange;
        return `${name} ${range.start.line}:${range.start.character}`;
      }).sort();

      // Definition: from B (another member), from A's other file, from the test file.
      const definition = ['parse 5:0'];
      for (const [name, needle] of [['b', 'parsestmt(text, false)'], ['use', 'parsestmt(text, true)'], ['api', 'parsestmt("x"']]) {
        const answer = await askUntil(server, 'textDocument/definition', at(name, needle), (a) => asList(a).length > 0);
        assert.deepStrictEqual(where(answer), definition, name);
      }
      // Through [sources]: App's greet is Lib's.
      assert.deepStrictEqual(where(await askUntil(server, 'textDocument/definition', at('app', 'greet('), (a) => asList(a).length > 0)),
        ['lib 9:0']);

      // Hover: A's method and docstring, in B and in the test file.
      for (const name of ['b', 'api']) {
        const hover = await server.ask('textDocument/hover', at(name, 'parsestmt(', 0, 3));
        assert.ok(hover && hover.contents.value.startsWith('```julia\nparsestmt(text::String, strict::Bool)\n```'),
          `${name}: ${hover && hover.contents.value}`);
        assert.ok(hover.contents.value.includes(PARSE_DOC), hover.contents.value);
      }
      const greet = await server.ask('textDocument/hover', at('app', 'greet(', 0, 2));
      assert.ok(greet && greet.contents.value.includes('Say hello.'), greet && greet.contents.value);

      // References from the definition: every file that names parsestmt, the test file included.
      const uses = ['a 2:7', 'api 0:6', 'b 4:12', 'parse 1:4', 'parse 5:0', 'use 0:17'];
      const references = await server.ask('textDocument/references',
        { ...at('parse', 'parsestmt(text::'), context: { includeDeclaration: true } });
      assert.deepStrictEqual(where(references).filter((line) => line !== 'parse 1:4'), uses.filter((line) => line !== 'parse 1:4'));

      // Rename from B: the same files change.
      const edit = await server.ask('textDocument/rename', { ...at('b', 'parsestmt(text, false)'), newName: 'parse_statement' });
      const changed = Object.keys(edit.changes).map((uri) => Object.keys(uris).find((key) => uris[key] === uri)).sort();
      assert.deepStrictEqual(changed, ['a', 'api', 'b', 'parse', 'use']);
      for (const edits of Object.values(edit.changes)) for (const e of edits) assert.strictEqual(e.newText, 'parse_statement');

      // Signature help in B, inside the call of A's function.
      const help = await server.ask('textDocument/signatureHelp', at('b', 'false)', 0, 0));
      assert.ok(help && help.signatures.length === 1, JSON.stringify(help));
      assert.strictEqual(help.signatures[0].label, 'parsestmt(text::String, strict::Bool)');
      assert.strictEqual(help.activeParameter, 1);

      // Completion in the test file offers A's export and Test's macro.
      let version = 1;
      for (const [prefix, label] of [['parses', 'parsestmt'], ['@tes', '@test']]) {
        server.replace(uris.api, `${texts.api}${prefix}`, ++version);
        const completion = await server.ask('textDocument/completion',
          { textDocument: { uri: uris.api }, position: { line: 1, character: prefix.length } });
        const labels = asList(completion && completion.items ? completion.items : completion).map((item) => item.label);
        assert.ok(labels.includes(label), `${label} not offered: ${labels.join(' ')}`);
      }

      // A test file that the runner comes to include answers once the runner
      // is saved, and references from A's definition reach it.
      const more = path.join(mono, 'A/test/more.jl');
      write(more, 'parsestmt("y", false)\n');
      const runner = `${texts.runtests}include("more.jl")\n`;
      write(files.runtests[0], runner);
      server.replace(uris.runtests, runner, 2);
      server.open(uriOf(more), 'parsestmt("y", false)\n');
      await server.connection.sendNotification(protocol.DidSaveTextDocumentNotification.type,
        { textDocument: { uri: uris.runtests } });
      const fromMore = await askUntil(server, 'textDocument/definition',
        { textDocument: { uri: uriOf(more) }, position: { line: 0, character: 1 } }, (a) => asList(a).length > 0);
      assert.deepStrictEqual(where(fromMore), definition);
      const reached = await askUntil(server, 'textDocument/references',
        { ...at('parse', 'parsestmt(text::'), context: { includeDeclaration: true } },
        (a) => asList(a).some((l) => l.uri === uriOf(more)));
      assert.ok(asList(reached).some((l) => l.uri === uriOf(more)), JSON.stringify(reached));

      assert.strictEqual(await server.stop(), 0);
    } finally {
      box.remove();
    }
  });
