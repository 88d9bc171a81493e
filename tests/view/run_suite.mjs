// Runs one suite of the viewer's browser tests with node's test runner, or
// skips it (exit 77, which CTest reports as skipped) when the browser or the
// node modules are missing, unless IRTEMP_VIEW_REQUIRE=1 makes that a
// failure.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { findChromium } from './support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const suite = process.argv[2];
const missing = [];
if (!existsSync(join(here, 'node_modules', 'playwright-core'))) {
  missing.push(`playwright-core (npm ci in ${here})`);
}
if (!findChromium()) missing.push('chromium (apt-get install chromium, or IRTEMP_CHROMIUM=PATH)');
if (missing.length > 0) {
  const text = `the viewer's browser tests need ${missing.join(' and ')}`;
  if (process.env.IRTEMP_VIEW_REQUIRE === '1') {
    console.error(`FAILED: ${text}`);
    process.exit(1);
  }
  console.log(`skipped: ${text}`);
  process.exit(77);
}
const run = spawnSync(process.execPath, ['--test', '--test-reporter=spec', suite], { stdio: 'inherit' });
process.exit(run.status === null ? 1 : run.status);
