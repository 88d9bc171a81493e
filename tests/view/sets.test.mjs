// Measurement sets in the viewer: the marks saved beside the picture in the
// tool's form, placed again when the page comes back, offered for saving on
// leaving a picture with changed marks; a malformed set on disk is named
// with its line and field and the picture is shown without it.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { after, before, describe, test } from 'node:test';
import { dragPixels, fixture, launchBrowser, makeSample, pixelPoint, scratchDir, startViewer } from './support.mjs';

let dir;
let sample;
let warm;
let viewer;
let browser;
let page;
const pageErrors = [];

before(async () => {
  const top = scratchDir('sets');
  dir = join(top, 'pictures');
  mkdirSync(dir);
  sample = join(dir, 'a-sample.jpg');
  warm = join(dir, 'b-warm.jpg');
  makeSample(sample);
  fixture('derive', sample, warm, '0.8', '10');
  viewer = await startViewer([dir]);
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  page.on('pageerror', (e) => pageErrors.push(e.message));
  await page.goto(viewer.url);
  await shown(0);
});

after(async () => {
  await browser?.close();
  assert.deepEqual(pageErrors, [], 'no error in the page');
  if (viewer) assert.equal((await viewer.stop()).code, 0);
});

// Picture index shown and measured with its marks. (The list shows the
// new choice at once, while the page still leaves the picture before, which
// may first save its marks.)
async function shown(index) {
  await page.waitForFunction((i) => window.irtempView?.idle() && window.irtempView.shownIndex() === i
    && window.irtempView.measurements > 0, index);
}

const regions = () => page.evaluate(() => window.irtempView.regions().map(({ kind, name, ...c }) => ({ kind, name, ...c })));

async function placeMarks() {
  await page.check('input[name="tool"][value="rect"]');
  await dragPixels(page, [10, 10], [39, 29]);
  await page.check('input[name="tool"][value="spot"]');
  const p = await pixelPoint(page, 100, 50);
  await page.mouse.click(p.x, p.y);
  await page.waitForSelector('#measurements li[data-name="R1"] .value[data-statistics]');
}

describe('measurement sets', () => {
  test('saved beside the picture in the tool\'s form, and found again after a reload', async () => {
    await placeMarks();
    await page.fill('#set-comment', 'north wall, checked');
    await page.click('#set-save');
    await page.waitForFunction(() => document.getElementById('set-message').textContent.startsWith('saved to'));
    const file = join(dir, 'a-sample.irtemp.json');
    assert.deepEqual(JSON.parse(readFileSync(file, 'utf8')), {
      regions: [{ shape: 'rect', coordinates: '10,10,30,20', label: 'R1' },
        { shape: 'spot', coordinates: '100,50', label: 'S1' }],
      comment: 'north wall, checked',
    });
    const before = await regions();
    await page.reload();
    await shown(0);
    assert.deepEqual(await regions(), before, 'the marks again');
    assert.equal(await page.inputValue('#set-comment'), 'north wall, checked');
    await page.waitForSelector('#measurements li[data-name="R1"] .value[data-statistics]');
    const stats = JSON.parse(await page.getAttribute('#measurements li[data-name="R1"] .value', 'data-statistics'));
    assert.equal(stats.pixels, 600, 'the rectangle measured again');
  });

  test('the report of the pictures holds the saved set\'s marks and figures', async () => {
    const r1 = JSON.parse(await page.getAttribute('#measurements li[data-name="R1"] .value', 'data-statistics'));
    await page.fill('#report-title', 'North wall');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#report-make')]);
    assert.equal(download.suggestedFilename(), 'report.pdf');
    const pdf = join(scratchDir('sets-report'), 'report.pdf');
    await download.saveAs(pdf);
    assert.equal(readFileSync(pdf).subarray(0, 5).toString(), '%PDF-');
    const text = execFileSync('pdftotext', ['-layout', pdf, '-']).toString().replace(/\s+/g, ' ');
    assert.ok(text.includes('North wall'), 'the title');
    assert.ok(text.includes('a-sample.jpg') && text.includes('b-warm.jpg'), 'both pictures');
    const figures = [r1.min.temperature, r1.max.temperature, r1.mean].map((v) => v.toFixed(1)).join(' ');
    assert.ok(text.includes(`R1 rect 10,10,30,20 ${figures}`), `the set's rectangle with its figures ${figures}`);
    assert.ok(text.includes('north wall, checked'), 'the comment');
    await page.waitForFunction(() => document.getElementById('report-message').textContent === 'report made');
  });

  test('a malformed set is named with its line and field; the picture is shown without it', async () => {
    writeFileSync(join(dir, 'b-warm.irtemp.json'),
      '{\n  "regions": [\n    {"shape": "rect", "coordinates": "10,10,30,20"},\n    {"shape": "star", "coordinates": "1,1"}\n  ]\n}\n');
    const carried = await regions();
    await page.selectOption('#file-list', '1');
    await shown(1);
    const message = await page.textContent('#set-message');
    assert.match(message, /b-warm\.irtemp\.json is not used: line 4, regions\[1\]\.shape/);
    assert.ok(await page.evaluate(() => window.irtempView.temperatureAt(80, 60)) !== null, 'the picture is shown');
    assert.deepEqual(await regions(), carried, 'none of the set placed');
  });

  test('leaving a picture whose marks changed offers to save them', async () => {
    await page.selectOption('#file-list', '0');
    await shown(0);
    await page.check('input[name="tool"][value="spot"]');
    const p = await pixelPoint(page, 20, 100);
    await page.mouse.click(p.x, p.y);
    await page.waitForFunction(() => window.irtempView.regions().length === 3);
    const asked = [];
    page.once('dialog', (d) => { asked.push(d.message()); d.accept(); });
    await page.selectOption('#file-list', '1');
    await shown(1);
    assert.equal(asked.length, 1);
    assert.match(asked[0], /a-sample\.jpg/);
    const saved = JSON.parse(readFileSync(join(dir, 'a-sample.irtemp.json'), 'utf8'));
    assert.deepEqual(saved.regions.map((r) => r.label), ['R1', 'S1', 'S2']);
    assert.equal(existsSync(join(dir, 'b-warm.irtemp.json')), true, 'the malformed set is left as it was');
    assert.match(readFileSync(join(dir, 'b-warm.irtemp.json'), 'utf8'), /star/);
  });
});
