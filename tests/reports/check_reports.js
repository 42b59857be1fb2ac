// Checks the check's documents with the pinned validators: each SARIF log of
// the sets given passes the SARIF multitool's validate with no error and no
// warning but the one a tool without a home page gets, and each JSON document,
// and each example finding of the schema, validates against
// datainit/check-findings.schema.json.
//
//   node check_reports.js SCHEMA MULTITOOL WORK SARIF... -- JSON...
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const Ajv2020 = require('ajv/dist/2020').default;

const [schemaPath, multitool, work, ...files] = process.argv.slice(2);
const split = files.indexOf('--');
const sarifLogs = files.slice(0, split);
const jsonDocuments = files.slice(split + 1);
let failures = 0;
const fail = (what) => {
  console.error(`check-reports: ${what}`);
  ++failures;
};

// SARIF2005 asks for the tool's informationUri: the tools have no home page.
const allowed = new Set(['SARIF2005']);
for (const log of sarifLogs) {
  const out = path.join(work, path.basename(log) + '.validation.sarif');
  fs.rmSync(out, { force: true });
  execFileSync(multitool, ['validate', log, '--output', out], { stdio: ['ignore', 'ignore', 'inherit'] });
  const results = JSON.parse(fs.readFileSync(out, 'utf8')).runs[0].results || [];
  for (const r of results) {
    const level = r.level || 'warning';
    if (level === 'error' || (level === 'warning' && !allowed.has(r.ruleId)))
      fail(`${log}: ${level} ${r.ruleId}: ${r.message.text || JSON.stringify(r.message)}`);
  }
  const sarif = JSON.parse(fs.readFileSync(log, 'utf8'));
  console.log(`${log}: ${sarif.runs[0].results.length} results, valid`);
}

const schema = JSON.parse(fs.readFileSync(schemaPath, 'utf8'));
const ajv = new Ajv2020({ allErrors: true, strict: true });
const validate = ajv.compile(schema);
const validateFinding = ajv.getSchema(`${schema.$id}#/$defs/finding`);
for (const document of jsonDocuments) {
  const data = JSON.parse(fs.readFileSync(document, 'utf8'));
  if (!validate(data)) fail(`${document}: ${ajv.errorsText(validate.errors)}`);
  else console.log(`${document}: ${data.findings.length} findings, valid`);
}
for (const example of schema.$defs.finding.examples)
  if (!validateFinding(example)) fail(`the example of ${example.code}: ${ajv.errorsText(validateFinding.errors)}`);

process.exit(failures === 0 ? 0 : 1);
