// The check's findings as VS Code reads them: every line but the summary
// matches the pattern of VS Code's $gcc problem matcher (as the C/C++ extension
// contributes it) and the regexp of the shipped matcher, both giving the same
// file, line, column and severity, the shipped one the code as well; the
// summary matches neither. Prints each finding as the shipped matcher reads it.
//
//   node match_findings.js MATCHER_JSON FINDINGS
'use strict';
const fs = require('fs');

const gcc = /^(.*?):(\d+):(\d*):?\s+(?:fatal\s+)?(warning|error):\s+(.*)$/;
const matcher = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const shipped = new RegExp(matcher.pattern.regexp);
const p = matcher.pattern;
const text = fs.readFileSync(process.argv[3], 'latin1');
let failures = 0;
const fail = (what) => {
  console.error(what);
  ++failures;
};

if (!text.endsWith('\n') || text.includes('\r')) fail('the lines do not end in LF alone');
const lines = text.split('\n').slice(0, -1);
const summary = lines.pop();
if (gcc.test(summary) || shipped.test(summary)) fail(`the summary reads as a finding: ${summary}`);
if (lines.length === 0) fail('no findings');
for (const line of lines) {
  const g = gcc.exec(line);
  const s = shipped.exec(line);
  if (!g || !s) {
    fail(`not matched by ${g ? 'the shipped matcher' : '$gcc'}: ${line}`);
    continue;
  }
  const read = [s[p.file], s[p.line], s[p.column], s[p.severity]];
  if (read.join() !== [g[1], g[2], g[3], g[4]].join()) fail(`$gcc reads another place: ${line}`);
  if (!/^C\d{3}$/.test(s[p.code]) || !line.endsWith(`[${s[p.code]}]`)) fail(`no code: ${line}`);
  if (s[p.message].endsWith(']') && s[p.message].endsWith(`[${s[p.code]}]`)) fail(`the code in the message: ${line}`);
  console.log(`${read.join(':')} ${s[p.code]}`);
}
process.exit(failures === 0 ? 0 : 1);
