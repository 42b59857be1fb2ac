// The dtf language's client: starts datainit --language-server for the
// workspace's dtf files, which it checks as they are typed and saved.
'use strict';

// How the server is started: the configured program with the one option,
// speaking the protocol on its standard input and output.
function serverOptions(program) {
  return { command: program || 'datainit', args: ['--language-server'] };
}

// The documents the server is given: the dtf files on disk, and unsaved ones.
const documentSelector = [
  { scheme: 'file', language: 'dtf' },
  { scheme: 'untitled', language: 'dtf' },
];

let client;

function activate(context) {
  // Required here, not above, so that serverOptions can be tested without VS Code.
  const vscode = require('vscode');
  const { LanguageClient } = require('vscode-languageclient/node');
  const program = vscode.workspace.getConfiguration('datainit').get('path');
  client = new LanguageClient('datainit', 'datainit', serverOptions(program), { documentSelector });
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate, serverOptions, documentSelector };
