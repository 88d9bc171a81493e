// Runs one suite of the viewer's browser tests with node's test runner, or
// skips it (exit 77, which CTest reports as skipped) when the browser or the
// node modules are missing, unless IRTEMP_VIEW_REQUIRE=1 makes that a
// failure.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { findChromium, findFirefox } from './support.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const suite = process.argv[2];
const missing = [];
// The Firefox suite drives firefox with puppeteer-core, the others chromium
// with playwright-core.
const firefox = suite.endsWith('firefox.test.mjs');
const driver = firefox ? 'puppeteer-core' : 'playwright-core';
if (!existsSync(join(here, 'node_modules', driver))) missing.push(`${driver} (npm ci in ${here})`);
if (firefox && !findFirefox()) missing.push('firefox (apt-get install firefox-esr, or IRTEMP_FIREFOX=PATH)');
if (!firefox && !findChromium()) missing.push('chromium (apt-get install chromium, or IRTEMP_CHROMIUM=PATH)');
if (missing.length > 0) {
  const text = `the viewer's browser tests need ${missing.join(' and ')}`;
  if (process.env.IRTEMP_VIEW_REQUIRE === '1') {
    console.error(`FAILED: ${text}`);
    process.exit(1);
  }
  console.log(`skipped: ${text}`);
  process.exit(77);
}
const run = spawnSync(process.execPath, ['--test', suite], { stdio: 'inherit' });
process.exit(run.status === null ? 1 : run.status);
