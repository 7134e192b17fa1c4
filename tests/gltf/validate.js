// Runs the Khronos glTF-Validator over each file named on the command line
// and prints, for each, one line "ERRORS WARNINGS FILE", then one indented
// line for each error or warning it reported.
const validator = require('gltf-validator');
const fs = require('fs');

(async () => {
  for (const file of process.argv.slice(2)) {
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {maxIssues: 100});
    const issues = report.issues;
    console.log(`${issues.numErrors} ${issues.numWarnings} ${file}`);
    for (const m of issues.messages) {
      if (m.severity <= 1) console.log(`  ${m.severity === 0 ? 'error' : 'warning'} ${m.code} ${m.pointer || ''} ${m.message}`);
    }
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
