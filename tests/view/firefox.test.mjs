// The page in Firefox (Debian's firefox-esr through WebDriver BiDi): it
// starts without an error, the readout is the temperature of `irtemp spot`
// before and after a change of parameters, and a rectangle drawn by mouse
// has the statistics of `irtemp stats --rect`, and a sequence's slider
// moves with its keys and space plays and pauses; marks saved beside the
// picture come back after a reload. The full suites run in
// chromium (page.test.mjs, sequence.test.mjs); this one shows that nothing
// there is chromium's alone.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  MAKE_SAMPLE, artifactsDir, launchFirefox, makeSample, pixelPoint, run, scratchDir, spot, stats, startViewer,
} from './support.mjs';

let sample;
let sequence;
let viewer;
let browser;
let page;
const errors = [];

async function readout(x, y) {
  const p = await pixelPoint(page, x, y);
  await page.mouse.move(p.x, p.y);
  await page.waitForFunction((px, py) => {
    const r = document.getElementById('readout');
    return r.dataset.x === String(px) && r.dataset.y === String(py);
  }, {}, x, y);
  return page.$eval('#readout', (r) => r.textContent);
}

const expected = (x, y, params) => `${x}, ${y}: ${Math.fround(spot(sample, x, y, params).temperature).toFixed(2)} °C`;
const updates = () => page.evaluate(() => window.irtempView.updates);

before(async () => {
  const dir = scratchDir('firefox');
  sample = join(dir, 'sample.jpg');
  makeSample(sample);
  sequence = join(dir, 'sequence.jpg');
  run(MAKE_SAMPLE, ['--frames', '6', sequence]);
  viewer = await startViewer([sample, sequence]);
  browser = await launchFirefox();
  page = await browser.newPage();
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.setViewport({ width: 1400, height: 900 });
  await page.goto(viewer.url);
  await page.waitForFunction(() => window.irtempView && window.irtempView.updates > 0 &&
    window.irtempView.measurements > 0);
});

after(async () => {
  await browser?.close();
  if (viewer) assert.equal((await viewer.stop()).code, 0);
});

test('Firefox: the readout follows the pointer and a change of emissivity', async () => {
  for (const [x, y] of [[80, 60], [0, 0], [159, 119]]) assert.equal(await readout(x, y), expected(x, y, {}));
  const n = await updates();
  await page.$eval('#parameter-emissivity', (e) => { e.value = ''; });
  await page.type('#parameter-emissivity', '0.7');
  await page.keyboard.press('Enter');
  await page.waitForFunction((k) => window.irtempView.updates > k, {}, n);
  for (const [x, y] of [[80, 60], [37, 91]]) {
    assert.equal(await readout(x, y), expected(x, y, { emissivity: '0.7' }));
  }
});

test('Firefox: a rectangle drawn by mouse has the statistics of irtemp stats --rect', async () => {
  await page.click('input[name="tool"][value="rect"]');
  const a = await pixelPoint(page, 10, 10);
  const b = await pixelPoint(page, 39, 29);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 4 });
  await page.mouse.up();
  const value = await page.waitForSelector('#measurements li[data-name="R1"] .value[data-statistics]');
  const shown = JSON.parse(await value.evaluate((e) => e.dataset.statistics));
  const expected = stats(sample, 'rect', [10, 10, 30, 20], { emissivity: '0.7' });
  assert.equal(shown.measured, expected.measured);
  assert.equal(Math.fround(shown.min.temperature), Math.fround(expected.min.temperature));
  assert.equal(Math.fround(shown.max.temperature), Math.fround(expected.max.temperature));
  assert.equal(shown.mean, expected.mean);
  await page.screenshot({ path: join(artifactsDir(), 'view-firefox.png') });
  assert.deepEqual(errors, []);
});

test('Firefox: the marks saved beside the picture are found again after a reload', async () => {
  await page.click('#set-save');
  await page.waitForFunction(() => document.getElementById('set-message').textContent.startsWith('saved to'));
  const saved = JSON.parse(readFileSync(join(dirname(sample), 'sample.irtemp.json'), 'utf8'));
  assert.deepEqual(saved.regions, [{ shape: 'rect', coordinates: '10,10,30,20', label: 'R1' }]);
  await page.reload();
  await page.waitForFunction(() => window.irtempView && window.irtempView.idle() && window.irtempView.measurements > 0);
  assert.deepEqual(await page.evaluate(() => window.irtempView.regions()),
    [{ kind: 'rect', x: 10, y: 10, width: 30, height: 20, name: 'R1' }]);
  await page.waitForSelector('#measurements li[data-name="R1"] .value[data-statistics]');
  assert.deepEqual(errors, []);
});

test('Firefox: a sequence moves by the slider\'s keys, plays and pauses', async () => {
  await page.select('#file-list', '1');
  await page.waitForFunction(() => window.irtempView.frameCount() === 6 && window.irtempView.idle());
  const frameReadout = async (frame) => {
    await page.waitForFunction((f) => window.irtempView.frameIndex() === f && window.irtempView.idle(), {}, frame);
    const shown = await readout(99, 101);
    const s = spot(sequence, 99, 101, {}, frame);
    assert.equal(shown, `99, 101: ${Math.fround(s.temperature).toFixed(2)} °C`, `frame ${frame}`);
  };
  await frameReadout(0);
  await page.focus('#frame-slider');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  await frameReadout(2);
  await page.focus('#frame-slider');
  await page.keyboard.press('End');
  await frameReadout(5);
  await page.focus('#frame-slider');
  await page.keyboard.press(' ');
  // Played on from the last frame to the first.
  await page.waitForFunction(() => window.irtempView.playing() &&
    window.irtempView.framesShown.slice(-3).join() === '0,1,2');
  await page.keyboard.press(' ');
  assert.equal(await page.evaluate(() => window.irtempView.playing()), false);
  assert.deepEqual(errors, []);
});
