// The packaged extension (.vsix), read as VS Code reads it: its manifest
// contributes the language dtf for *.dtf with the shipped settings of
// editors/vscode/settings.json as that language's defaults, and its
// extension.js, with the modules packed beside it, starts a server that
// answers the protocol. VS Code itself cannot run here; this is what can be
// checked without it.
//   node vscode_extension_check.js VSIX SETTINGS_JSON DATAINIT WORK_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');
const yauzl = require('yauzl');

const [vsix, settingsPath, datainit, work] = process.argv.slice(2);

// Unpacks the package into `into`, as VS Code installs it.
function unpack(into) {
  return new Promise((resolve, reject) => {
    yauzl.open(vsix, { lazyEntries: true }, (error, zip) => {
      if (error) return reject(error);
      zip.on('entry', (entry) => {
        const target = path.join(into, entry.fileName);
        if (!target.startsWith(into + path.sep)) return reject(new Error(`${entry.fileName} leaves the package`));
        if (entry.fileName.endsWith('/')) return zip.readEntry();
        fs.mkdirSync(path.dirname(target), { recursive: true });
        zip.openReadStream(entry, (openError, stream) => {
          if (openError) return reject(openError);
          stream.pipe(fs.createWriteStream(target)).on('finish', () => zip.readEntry());
        });
      });
      zip.on('end', resolve);
      zip.readEntry();
    });
  });
}

(async () => {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  await unpack(work);
  const extension = path.join(work, 'extension');
  const manifest = JSON.parse(fs.readFileSync(path.join(extension, 'package.json'), 'utf8'));

  const language = manifest.contributes.languages.find((l) => l.id === 'dtf');
  assert.ok(language, 'the package contributes the language dtf');
  assert.deepStrictEqual(language.extensions, ['.dtf']);
  const defaults = manifest.contributes.configurationDefaults['[dtf]'];
  const shipped = JSON.parse(fs.readFileSync(settingsPath, 'utf8'));
  assert.deepStrictEqual(defaults, shipped, "the language's defaults are the shipped settings");
  assert.strictEqual(defaults['files.encoding'], 'shiftjis');
  assert.strictEqual(defaults['files.eol'], '\r\n');
  assert.ok(fs.existsSync(path.join(extension, manifest.main)), `the package holds its main, ${manifest.main}`);

  // The server as the extension starts it, spoken to with the protocol library packed with it.
  const { serverOptions } = require(path.join(extension, manifest.main));
  const options = serverOptions(datainit);
  assert.deepStrictEqual(options.args, ['--language-server']);
  const rpc = require(require.resolve('vscode-jsonrpc/node', { paths: [extension] }));
  const server = spawn(options.command, options.args, { stdio: ['pipe', 'pipe', 'inherit'] });
  const ended = new Promise((resolve) => server.on('exit', resolve));
  const connection = rpc.createMessageConnection(
    new rpc.StreamMessageReader(server.stdout), new rpc.StreamMessageWriter(server.stdin));
  connection.listen();
  const answer = await connection.sendRequest('initialize', { processId: null, rootUri: null, capabilities: {} });
  assert.strictEqual(answer.serverInfo.name, 'datainit');
  assert.strictEqual(answer.capabilities.hoverProvider, true);
  await connection.sendRequest('shutdown');
  connection.sendNotification('exit');
  assert.strictEqual(await ended, 0);
  connection.dispose();
  console.log(`ok: ${path.basename(vsix)} holds the language dtf, its defaults and a server that answers`);
})().catch((error) => {
  console.log(`FAILED: ${error.stack}`);
  process.exit(1);
});
