// datainit --language-server driven by the protocol's own JSON-RPC library
// (vscode-jsonrpc): the position encodings a client may ask for, a cancelled
// request, an unknown method, a malformed message, a quick fix made, and memory
// that does not grow over 1,000 changes.
//   node protocol_test.js DATAINIT EXAMPLES_DIR WORK_DIR
'use strict';
const assert = require('assert');
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const rpc = require('vscode-jsonrpc/node');

const [datainit, examples, work] = process.argv.slice(2);

// examples/map.dtf with place 1's initial value pushed a column on, after the
// name 上野公園: byte column 23 of line 6 (from 0).
const example = fs.readFileSync(path.join(examples, 'map.dtf'));
const lines = [];
for (let at = 0; at <= example.length;) {
  const end = example.indexOf('\r\n', at);
  lines.push(example.subarray(at, end < 0 ? example.length : end));
  at = end < 0 ? example.length + 1 : end + 2;
}
lines[6] = Buffer.concat([lines[6].subarray(0, 21), Buffer.from(' '), lines[6].subarray(21)]);
fs.mkdirSync(work, { recursive: true });
const mapPath = path.join(work, 'map.dtf');
fs.writeFileSync(mapPath, Buffer.concat(lines.flatMap((line, i) => (i ? [Buffer.from('\r\n'), line] : [line]))));
const mapUri = 'file://' + mapPath;
const shiftJis = new TextDecoder('shift_jis');
const planted = shiftJis.decode(fs.readFileSync(mapPath));
const clean = shiftJis.decode(example);

function frame(message) {
  const body = Buffer.from(JSON.stringify(message), 'utf8');
  return Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`), body]);
}

function startServer() {
  const server = spawn(datainit, ['--language-server'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const connection = rpc.createMessageConnection(
    new rpc.StreamMessageReader(server.stdout), new rpc.StreamMessageWriter(server.stdin));
  const published = [];
  const waiting = [];
  connection.onNotification('textDocument/publishDiagnostics', (params) => {
    published.push(params);
    for (const wait of waiting.splice(0)) wait();
  });
  connection.listen();
  const ended = new Promise((resolve) => server.on('exit', (code) => resolve(code)));
  // Resolves with the first diagnostics for `version` the server publishes.
  const diagnosticsOf = async (version) => {
    for (;;) {
      const found = published.find((p) => p.version === version);
      if (found) return found.diagnostics;
      await new Promise((resolve) => waiting.push(resolve));
    }
  };
  return { server, connection, ended, diagnosticsOf };
}

async function open(connection, text, encodings) {
  const initialized = await connection.sendRequest('initialize', {
    processId: process.pid, rootUri: null, capabilities: { general: { positionEncodings: encodings } },
  });
  connection.sendNotification('initialized', {});
  connection.sendNotification('textDocument/didOpen', {
    textDocument: { uri: mapUri, languageId: 'dtf', version: 1, text },
  });
  return initialized;
}

async function stop({ connection, ended }) {
  await connection.sendRequest('shutdown');
  connection.sendNotification('exit');
  assert.strictEqual(await ended, 0, 'exit after shutdown ends with 0');
  connection.dispose();
}

const tests = {
  async 'each position encoding a client offers counts the finding after Japanese text in its units'() {
    for (const [encodings, chosen, start, end] of [
      [['utf-8', 'utf-16'], 'utf-8', 26, 28],
      [['utf-32'], 'utf-32', 18, 20],
      [[], 'utf-16', 18, 20],
    ]) {
      const session = startServer();
      const initialized = await open(session.connection, planted, encodings);
      assert.strictEqual(initialized.capabilities.positionEncoding, chosen);
      assert.deepStrictEqual(initialized.capabilities.codeActionProvider, { codeActionKinds: ['quickfix', 'source.fixAll'] });
      const [finding, ...rest] = await session.diagnosticsOf(1);
      assert.deepStrictEqual(rest, []);
      assert.strictEqual(finding.code, 'C303');
      assert.deepStrictEqual(finding.range, { start: { line: 6, character: start }, end: { line: 6, character: end } });
      await stop(session);
    }
  },

  async 'an unknown method is answered MethodNotFound, a cancel after the answer changes nothing'() {
    const session = startServer();
    await open(session.connection, planted, []);
    await assert.rejects(session.connection.sendRequest('workspace/nothing', {}),
      (error) => error.code === rpc.ErrorCodes.MethodNotFound);
    const hover = { textDocument: { uri: mapUri }, position: { line: 6, character: 7 } };
    const answered = await session.connection.sendRequest('textDocument/hover', hover);
    assert.match(answered.contents.value, /上野公園/);
    session.connection.sendNotification('$/cancelRequest', { id: 2 });
    assert.match((await session.connection.sendRequest('textDocument/hover', hover)).contents.value, /上野公園/);
    await stop(session);
  },

  async 'a request cancelled before it is answered, and a malformed message, are answered with errors'() {
    // All in one write, read as the server reads it, and its answers read with the library's reader.
    const server = spawn(datainit, ['--language-server'], { stdio: ['pipe', 'pipe', 'inherit'] });
    const answers = [];
    new rpc.StreamMessageReader(server.stdout).listen((message) => answers.push(message));
    const ended = new Promise((resolve) => server.on('exit', (code) => resolve(code)));
    server.stdin.end(Buffer.concat([
      frame({ jsonrpc: '2.0', id: 1, method: 'initialize', params: { capabilities: {} } }),
      frame({ jsonrpc: '2.0', method: 'textDocument/didOpen',
        params: { textDocument: { uri: mapUri, languageId: 'dtf', version: 1, text: planted } } }),
      frame({ jsonrpc: '2.0', id: 2, method: 'textDocument/hover',
        params: { textDocument: { uri: mapUri }, position: { line: 6, character: 7 } } }),
      frame({ jsonrpc: '2.0', method: '$/cancelRequest', params: { id: 2 } }),
      Buffer.from('Content-Length: 9\r\n\r\n{"id": 3,'),
      frame({ jsonrpc: '2.0', id: 4, method: 'shutdown' }),
      frame({ jsonrpc: '2.0', method: 'exit' }),
    ]));
    assert.strictEqual(await ended, 0);
    const answerTo = (id) => answers.find((a) => a.id === id);
    assert.strictEqual(answerTo(2).error.code, rpc.ErrorCodes.RequestCancelled ?? -32800);
    assert.strictEqual(answerTo(null).error.code, rpc.ErrorCodes.ParseError);
    assert.strictEqual(answerTo(4).result, null);
  },

  async 'a quick fix sent back as the change it names leaves the text clean, and the fix-all gives the same line'() {
    const session = startServer();
    await open(session.connection, planted, []);
    const marked = '#' + clean.slice(1);  // a note marked '#', which a build reads as a place
    session.connection.sendNotification('textDocument/didChange', {
      textDocument: { uri: mapUri, version: 2 }, contentChanges: [{ text: marked }],
    });
    const [finding] = await session.diagnosticsOf(2);
    assert.strictEqual(finding.code, 'C110');
    const actions = await session.connection.sendRequest('textDocument/codeAction', {
      textDocument: { uri: mapUri }, range: finding.range, context: { diagnostics: [finding] },
    });
    const quick = actions.find((action) => action.kind === 'quickfix');
    assert.strictEqual(quick.isPreferred, true);
    assert.deepStrictEqual(quick.diagnostics, [finding]);
    const [edit, ...more] = quick.edit.changes[mapUri];
    assert.deepStrictEqual(more, []);
    assert.deepStrictEqual(edit, { range: { start: { line: 0, character: 0 }, end: { line: 0, character: 1 } }, newText: ';' });
    const fixAll = actions.find((action) => action.kind === 'source.fixAll');
    const firstLine = clean.slice(0, clean.indexOf('\r\n') + 2);
    assert.deepStrictEqual(fixAll.edit.changes[mapUri],
      [{ range: { start: { line: 0, character: 0 }, end: { line: 1, character: 0 } }, newText: firstLine }]);
    session.connection.sendNotification('textDocument/didChange', {
      textDocument: { uri: mapUri, version: 3 }, contentChanges: [{ range: edit.range, text: edit.newText }],
    });
    assert.deepStrictEqual(await session.diagnosticsOf(3), []);
    await stop(session);
  },

  async 'a keyboard interrupt ends the server as an exit without shutdown does'() {
    const session = startServer();
    await open(session.connection, planted, []);
    await session.diagnosticsOf(1);
    session.server.kill('SIGINT');
    assert.strictEqual(await session.ended, 1);
    session.connection.dispose();
  },

  async 'the server keeps its memory over 1,000 changes'() {
    const session = startServer();
    await open(session.connection, planted, []);
    await session.diagnosticsOf(1);
    const resident = () => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${session.server.pid}/status`, 'utf8'))[1]);
    const change = async (from, to) => {
      for (let version = from; version <= to; ++version) {
        session.connection.sendNotification('textDocument/didChange', {
          textDocument: { uri: mapUri, version },
          contentChanges: [{ text: version % 2 ? planted : clean }],
        });
        if (version % 10 === 0) await session.diagnosticsOf(version);  // each tenth checked, as typing pauses
      }
    };
    await change(2, 100);
    const before = resident();
    await change(101, 1100);
    const after = resident();
    console.log(`resident: ${before} kB after 100 changes, ${after} kB after 1,100`);
    assert.ok(after - before < 512, `resident ${before} kB after 100 changes, ${after} kB after 1,100`);
    assert.deepStrictEqual(await session.diagnosticsOf(1100), [], 'the last text, the clean one, is checked');
    await stop(session);
  },
};

(async () => {
  let failed = 0;
  for (const [name, test] of Object.entries(tests)) {
    try {
      await test();
      console.log(`ok: ${name}`);
    } catch (error) {
      failed += 1;
      console.log(`FAILED: ${name}\n${error.stack}`);
    }
  }
  process.exit(failed ? 1 : 0);
})();
