// The page in a real browser against the running viewer: the readout is the
// library's temperature of the pixel under the pointer (compared with
// `irtemp spot`), before and after a change of parameters; a rectangle drawn
// by mouse has the statistics of `irtemp stats --rect`; ellipses and lines
// show the library's values; pictures switch by list and keyboard; Save as
// writes a copy that the library opens with the note and the parameters;
// the exports hold the frame's temperatures.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  HEIGHT, WIDTH, applyParameters, artifactsDir, checkReadouts, dragPixels, expectedReadout, fixture, hoverPixel,
  launchBrowser, makeSample, pixelPoint, scratchDir, spot, startViewer, stats, tiffFloats, toolExport,
} from './support.mjs';


let dir;
let sample;
let warm;
let viewer;
let browser;
let page;
const pageErrors = [];
const artifacts = artifactsDir();

async function waitForUpdate(before) {
  await page.waitForFunction((n) => window.irtempView.updates > n, before);
}

const updates = () => page.evaluate(() => window.irtempView.updates);

const hover = (x, y) => hoverPixel(page, x, y);
const drag = (from, to) => dragPixels(page, from, to);

const PIXELS = [[0, 0], [80, 60], [WIDTH - 1, HEIGHT - 1], [5, 5], [120, 30], [37, 91], [WIDTH - 1, 0]];

before(async () => {
  // The viewer started in the scratch folder on its subfolder "pictures",
  // as a person would start it: the page names the pictures so.
  const top = scratchDir('page');
  dir = join(top, 'pictures');
  mkdirSync(dir);
  sample = join(dir, 'a-sample.jpg');
  warm = join(dir, 'b-warm.jpg');
  makeSample(sample);
  fixture('derive', sample, warm, '0.8', '10');
  viewer = await startViewer(['pictures'], { cwd: top });
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 }, acceptDownloads: true });
  page.on('pageerror', (e) => pageErrors.push(e.message));
  await page.goto(viewer.url);
  await page.waitForFunction(() => window.irtempView && window.irtempView.updates > 0 &&
    window.irtempView.measurements > 0);
});

after(async () => {
  await browser?.close();
  assert.deepEqual(pageErrors, [], 'no error in the page');
  if (viewer) {
    const { code } = await viewer.stop();
    assert.equal(code, 0, 'the viewer stops on SIGINT with exit code 0');
  }
});

describe('the readout', () => {
  test('shows the temperature of irtemp spot for the pixel under the pointer', async () => {
    assert.equal(await page.inputValue('#file-list'), '0');
    assert.equal(await page.textContent('#file-path'), 'pictures/a-sample.jpg');
    await checkReadouts(page, sample, PIXELS, {});
  });

  test('pointer moves ask the server nothing', async () => {
    let asked = 0;
    const count = () => { asked++; };
    page.on('request', count);
    for (let i = 0; i < 40; i++) await hover((i * 37) % WIDTH, (i * 23) % HEIGHT);
    page.off('request', count);
    assert.equal(asked, 0);
  });

  test('follows a changed emissivity, measured by the library', async () => {
    await applyParameters(page, { emissivity: '0.7' });
    await checkReadouts(page, sample, PIXELS, { emissivity: '0.7' });
    await applyParameters(page, { emissivity: '0.95' });
  });

  test('names the outcome of a pixel without an object temperature', async () => {
    await applyParameters(page, { emissivity: '0.01' });
    const expected = expectedReadout(sample, 5, 5, { emissivity: '0.01' });
    assert.equal(expected.outcome, 'no object temperature', 'the fixture pixel has no object temperature');
    await checkReadouts(page, sample, [[5, 5], [80, 60]], { emissivity: '0.01' });
    await applyParameters(page, { emissivity: '0.95' });
  });

  test('a refused parameter is explained and the numbers stay', async () => {
    const shown = await hover(80, 60);
    const n = await updates();
    await page.fill('#parameter-emissivity', '1.5');
    await page.fill('#parameter-humidity', '60');
    await page.click('#apply');
    await page.waitForFunction(() => document.getElementById('refusal-emissivity').textContent !== '');
    assert.match(await page.textContent('#refusal-emissivity'), /1\.5 is outside the accepted range 0\.001 to below 1\.001/);
    assert.match(await page.textContent('#refusal-humidity'), /60 is outside the accepted range 0 to 1/);
    assert.match(await page.textContent('.parameter:has(#parameter-emissivity) .range'), /accepted: 0\.001 to below 1\.001$/);
    assert.match(await page.textContent('.parameter:has(#parameter-ambient) .range'), /accepted: -273\.15 to 4000 °C$/);
    await page.screenshot({ path: join(artifacts, 'view-refusal.png') });
    assert.equal(await updates(), n, 'no new frame');
    assert.equal((await hover(80, 60)).text, shown.text);
    await applyParameters(page, { emissivity: '0.95', humidity: '0.5' });
    assert.equal(await page.textContent('#refusal-emissivity'), '');
  });

  test('speed: a parameter change until its numbers show (measured, not a limit); one frame each', async (t) => {
    await hover(80, 60);
    const pageTimes = [];
    const wallTimes = [];
    // What the page asks the server: once the frame and once its measurement per change.
    const asked = { frame: 0, measure: 0, other: 0 };
    const count = (r) => {
      const name = new URL(r.url()).pathname.split('/').at(-1);
      asked[name in asked ? name : 'other']++;
    };
    page.on('request', count);
    for (let i = 0; i < 12; i++) {
      await page.fill('#parameter-emissivity', i % 2 ? '0.95' : '0.9');
      const n = await updates();
      const started = Date.now();
      await page.press('#parameter-emissivity', 'Enter');
      await waitForUpdate(n);
      wallTimes.push(Date.now() - started);
      pageTimes.push(await page.evaluate(() => window.irtempView.lastUpdateMs));
      await page.waitForFunction(() => window.irtempView.idle());
      assert.equal(await updates(), n + 1, `change ${i}: the new numbers show once`);
      const emissivity = await page.inputValue('#parameter-emissivity');
      assert.equal((await hover(80, 60)).text, expectedReadout(sample, 80, 60, { emissivity }).text,
        `change ${i}: the numbers of emissivity ${emissivity}`);
    }
    page.off('request', count);
    assert.deepEqual(asked, { frame: 12, measure: 12, other: 0 }, 'one frame and one measurement asked per change');
    const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
    const text = `parameter change until the new numbers show: in the page median ${median(pageTimes).toFixed(1)} ms, ` +
      `max ${Math.max(...pageTimes).toFixed(1)} ms; from the test's key press median ${median(wallTimes)} ms, ` +
      `max ${Math.max(...wallTimes)} ms (${pageTimes.length} changes)`;
    t.diagnostic(text);
    console.log(text);
    writeFileSync(join(artifacts, 'speed.txt'), `${text}\n`);
    assert.ok(pageTimes.every((v) => Number.isFinite(v) && v > 0));
  });
});

describe('measurements drawn by mouse', () => {
  // The statistics that the list shows for a region against those of
  // `irtemp stats`; the values shown.
  async function checkRegion(name, expected) {
    const item = page.locator(`#measurements li[data-name="${name}"]`);
    const shown = JSON.parse(await item.locator('.value').getAttribute('data-statistics'));
    assert.equal(shown.pixels, expected.pixels, `${name}: pixels`);
    assert.equal(shown.measured, expected.measured, `${name}: measured`);
    assert.deepEqual([shown.min.x, shown.min.y, Math.fround(shown.min.temperature)],
      [expected.min.x, expected.min.y, Math.fround(expected.min.temperature)], `${name}: min`);
    assert.deepEqual([shown.max.x, shown.max.y, Math.fround(shown.max.temperature)],
      [expected.max.x, expected.max.y, Math.fround(expected.max.temperature)], `${name}: max`);
    assert.equal(shown.mean, expected.mean, `${name}: mean`);
    assert.equal(shown.stddev, expected.stddev, `${name}: stddev`);
    const text = await item.locator('.value').textContent();
    assert.ok(text.includes(`min ${Math.fround(expected.min.temperature).toFixed(2)} °C`), text);
    assert.ok(text.includes(`mean ${expected.mean.toFixed(2)} °C`), text);
    return shown;
  }

  test('a rectangle has the statistics of irtemp stats --rect, before and after a change of parameters', async () => {
    await page.check('input[name="tool"][value="rect"]');
    await drag([10, 10], [39, 29]);
    await page.waitForSelector('#measurements li[data-name="R1"] .value[data-statistics]');
    await checkRegion('R1', stats(sample, 'rect', [10, 10, 30, 20], {}));
    const params = { emissivity: '0.8', distance: '10' };
    await applyParameters(page, params);
    await checkRegion('R1', stats(sample, 'rect', [10, 10, 30, 20], params));
    await applyParameters(page, { emissivity: '0.95', distance: '2' });
  });

  test('an ellipse has the statistics of irtemp stats --ellipse, its extremes those of the frame held', async () => {
    await page.check('input[name="tool"][value="ellipse"]');
    await drag([60, 40], [80, 54]);
    await page.waitForSelector('#measurements li[data-name="E1"] .value[data-statistics]');
    // The box of pixels 60..80 x 40..54: centre 70, 47, radii 10.5 and 7.5.
    const shown = await checkRegion('E1', stats(sample, 'ellipse', [70, 47, 10.5, 7.5]));
    for (const extreme of [shown.min, shown.max]) {
      assert.equal(await page.evaluate(([x, y]) => window.irtempView.temperatureAt(x, y), [extreme.x, extreme.y]),
        Math.fround(extreme.temperature), `the held temperature of ${extreme.x}, ${extreme.y}`);
    }
  });

  test('a line shows its profile, pixel by pixel the temperatures of the frame', async () => {
    await page.check('input[name="tool"][value="line"]');
    await drag([20, 100], [140, 70]);
    await page.waitForSelector('#measurements li[data-name="L1"] canvas.profile');
    const result = await page.evaluate(() => window.irtempView.measured().regions.find((r) => r.id === 'L1'));
    const points = result.profile.points;
    assert.deepEqual(result.profile.line, { x1: 20, y1: 100, x2: 140, y2: 70 });
    assert.equal(points.length, 121, 'one pixel per column of the longer side');
    assert.deepEqual([points[0].x, points[0].y], [20, 100]);
    assert.deepEqual([points.at(-1).x, points.at(-1).y], [140, 70]);
    for (const p of points.filter((q, i) => i % 10 === 0)) {
      const s = spot(sample, p.x, p.y);
      assert.equal(p.outcome, s.outcome, `outcome at ${p.x}, ${p.y}`);
      assert.equal(Math.fround(p.temperature), Math.fround(s.temperature), `profile at ${p.x}, ${p.y}`);
    }
  });

  test('a spot shows the temperature of its pixel; hottest and coldest are marked', async () => {
    await page.check('input[name="tool"][value="spot"]');
    const p = await pixelPoint(page, 100, 50);
    await page.mouse.click(p.x, p.y);
    const value = page.locator('#measurements li[data-name="S1"] .value');
    assert.equal(Math.fround(Number(await value.getAttribute('data-temperature'))),
      Math.fround(spot(sample, 100, 50).temperature));
    const whole = stats(sample, 'rect', [0, 0, WIDTH, HEIGHT]);
    const extremes = await page.textContent('#extremes');
    assert.ok(extremes.includes(`hottest ${Math.fround(whole.max.temperature).toFixed(2)} °C at ${whole.max.x}, ${whole.max.y}`),
      extremes);
    assert.ok(extremes.includes(`coldest ${Math.fround(whole.min.temperature).toFixed(2)} °C at ${whole.min.x}, ${whole.min.y}`),
      extremes);
    await page.check('input[name="tool"][value="inspect"]');
    await hover(120, 90);
    await page.screenshot({ path: join(artifacts, 'view-main.png') });
  });

  test('the isotherm paints the pixels of its band', async () => {
    await page.fill('#isotherm-low', '30');
    await page.fill('#isotherm-high', '40');
    await page.check('#isotherm-on');
    await page.waitForFunction(() => window.irtempView.measured()?.isotherm?.low === 30);
    const band = await page.evaluate(() => {
      const m = window.irtempView.measured().isotherm;
      return { count: m.count, inBand: Array.from(m.mask).reduce((a, b) => a + b, 0) };
    });
    const temps = await page.evaluate(() => Array.from({ length: 160 * 120 },
      (_, i) => window.irtempView.temperatureAt(i % 160, Math.floor(i / 160))));
    assert.equal(band.count, temps.filter((t) => t >= 30 && t <= 40).length);
    assert.equal(band.inBand, band.count);
    assert.match(await page.textContent('#extremes'), new RegExp(`isotherm 30–40 °C: ${band.count} pixels`));
    // A pixel of the band is painted in the band colour that the session
    // names, the tool's.
    const painted = await page.evaluate(() => {
      const m = window.irtempView.measured().isotherm.mask;
      const i = m.indexOf(1);
      const canvas = document.getElementById('thermal');
      const scale = canvas.width / 160;
      const x = Math.floor(((i % 160) + 0.5) * scale);
      const y = Math.floor((Math.floor(i / 160) + 0.5) * scale);
      return Array.from(canvas.getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3));
    });
    assert.deepEqual(painted, [255, 200, 0]);
    await page.screenshot({ path: join(artifacts, 'view-isotherm.png') });
    await page.uncheck('#isotherm-on');
    await page.waitForFunction(() => window.irtempView.measured()?.isotherm === null);
  });
});

describe('the colour range', () => {
  // Types the range and waits for the measurement of it.
  async function typeRange(low, high) {
    const n = await page.evaluate(() => window.irtempView.measurements);
    await page.fill('#range-low', low);
    await page.fill('#range-high', high);
    await page.press('#range-high', 'Enter');
    await page.waitForFunction((k) => window.irtempView.measurements > k && window.irtempView.idle(), n);
    return page.evaluate(() => {
      const h = window.irtempView.measured().frame.histogram;
      const message = document.getElementById('range-message').textContent;
      return { bins: h.counts.length, low: Math.fround(h.low), high: Math.fround(h.high), message };
    });
  }

  test('a typed range sets the histogram; a field left empty is no range, for the colours and the histogram alike',
    async () => {
      await page.selectOption('#range-mode', 'typed');
      assert.deepEqual(await typeRange('20', '40'), { bins: 64, low: 20, high: 40, message: '' });
      const refusal = 'give two numbers, the first below the second; the automatic range is shown';
      const whole = await page.evaluate(() => window.irtempView.measured().frame);
      for (const [low, high] of [['', '40'], ['20', ''], ['40', '20'], ['20', 'warm']]) {
        const shown = await typeRange(low, high);
        assert.deepEqual(shown, { bins: 256, low: Math.fround(whole.min.temperature), high: Math.fround(whole.max.temperature), message: refusal },
          `from '${low}' to '${high}': the whole frame's histogram`);
      }
      const n = await page.evaluate(() => window.irtempView.measurements);
      await page.selectOption('#range-mode', 'robust');
      await page.waitForFunction((k) => window.irtempView.measurements > k && window.irtempView.idle(), n);
      assert.equal(await page.textContent('#range-message'), '');
    });
});

describe('pictures', () => {
  test('switch by keyboard and list, each measured with its own parameters', async () => {
    await page.locator('#readout').click();
    let n = await updates();
    await page.keyboard.press('ArrowRight');
    await waitForUpdate(n);
    assert.equal(await page.inputValue('#file-list'), '1');
    assert.match(await page.textContent('#file-path'), /b-warm\.jpg$/);
    assert.equal(await page.inputValue('#parameter-emissivity'), '0.8');
    assert.equal(await page.inputValue('#parameter-ambient'), '10');
    assert.equal(await page.inputValue('#save-note'), 'derived', "the picture's user data, ready to edit");
    await checkReadouts(page, warm, [[80, 60], [3, 110]], {});
    n = await updates();
    await page.keyboard.press('ArrowLeft');
    await waitForUpdate(n);
    assert.match(await page.textContent('#file-path'), /a-sample\.jpg$/);
    await checkReadouts(page, sample, [[80, 60]], {});
    n = await updates();
    await page.selectOption('#file-list', '1');
    await waitForUpdate(n);
    await checkReadouts(page, warm, [[10, 10]], {});
    n = await updates();
    await page.selectOption('#file-list', '0');
    await waitForUpdate(n);
  });
});

describe('save as', () => {
  test('writes a copy with the note and the corrected parameters, which the library opens', async () => {
    await applyParameters(page, { emissivity: '0.9', ambient: '21.5' });
    await page.fill('#save-name', 'a-sample-noted.jpg');
    await page.fill('#save-note', 'checked by the test: ümlaut');
    await page.check('#save-parameters');
    await page.click('#save-button');
    await page.waitForFunction(() => document.getElementById('save-result').textContent !== '');
    const copy = join(dir, 'a-sample-noted.jpg');
    assert.equal(await page.textContent('#save-result'), `written to ${copy} (${statSync(copy).size} bytes)`);
    const read = JSON.parse(fixture('describe', copy, '--frame-of', sample));
    assert.equal(read.userData, 'checked by the test: ümlaut');
    assert.equal(read.stored.emissivity, '0.9');
    assert.equal(read.stored.ambient, '21.5');
    assert.equal(read.sameFrame, true);
    // The copy is in the list now.
    assert.ok((await page.locator('#file-list option').allTextContents()).includes('a-sample-noted.jpg'));
  });

  test('an existing name is replaced only when the person agrees', async () => {
    const copy = join(dir, 'a-sample-noted.jpg');
    const before = readFileSync(copy);
    await page.fill('#save-note', 'second note');
    page.once('dialog', (d) => d.dismiss());
    await page.click('#save-button');
    await page.waitForFunction(() => document.getElementById('save-result').textContent === 'not saved: the file exists');
    assert.deepEqual(readFileSync(copy), before, 'the file is unchanged');
    let message = '';
    page.once('dialog', (d) => { message = d.message(); d.accept(); });
    await page.click('#save-button');
    await page.waitForFunction(() => document.getElementById('save-result').textContent.startsWith('written to'));
    assert.match(message, /a-sample-noted\.jpg exists already/);
    assert.equal(JSON.parse(fixture('describe', copy)).userData, 'second note');
  });

  test('a name outside the folder is refused with the reason', async () => {
    await page.fill('#save-name', '../escaped.jpg');
    await page.click('#save-button');
    await page.waitForFunction(() => document.getElementById('save-result').textContent.startsWith('not saved'));
    assert.match(await page.textContent('#save-result'), /without a folder/);
    await applyParameters(page, { emissivity: '0.95', ambient: '23' });
  });
});

describe('exports', () => {
  const frameTemps = () => page.evaluate(() => Array.from({ length: 160 * 120 },
    (_, i) => window.irtempView.temperatureAt(i % 160, Math.floor(i / 160))));

  test('CSV and TIFF hold the temperatures of the frame shown, and no number where there is none', async () => {
    for (const emissivity of ['0.85', '0.01']) {
      await applyParameters(page, { emissivity });
      const temps = await frameTemps();
      const outcomes = await page.evaluate(() => Array.from({ length: 160 * 120 },
        (_, i) => window.irtempView.outcomeAt(i % 160, Math.floor(i / 160))));
      const unmeasured = outcomes.filter((o) => o !== 0).length;
      assert.equal(unmeasured > 0, emissivity === '0.01', `pixels without an object temperature at ${emissivity}`);
      for (const [link, name] of [['#export-csv', 'a-sample.csv'], ['#export-tiff', 'a-sample.tiff']]) {
        const [download] = await Promise.all([page.waitForEvent('download'), page.click(link)]);
        assert.equal(download.suggestedFilename(), name);
        const path = join(artifacts, `e${emissivity}-${name}`);
        await download.saveAs(path);
        let values;
        if (name.endsWith('.csv')) {
          assert.deepEqual(readFileSync(path), toolExport(sample, 'csv', { emissivity }),
            `${name} at emissivity ${emissivity}: the bytes of irtemp export`);
          const rows = readFileSync(path, 'utf8').trimEnd().split('\n');
          assert.equal(rows.length, HEIGHT);
          values = rows.flatMap((r) => r.split(',').map((v) => (v === '' ? null : Math.fround(Number(v)))));
        } else {
          const image = tiffFloats(readFileSync(path));
          assert.deepEqual([image.width, image.height, image.bitsPerSample, image.sampleFormat], [WIDTH, HEIGHT, 32, 3]);
          assert.deepEqual(image.strip, tiffFloats(toolExport(sample, 'tiff', { emissivity })).strip,
            `${name} at emissivity ${emissivity}: the floats of irtemp export, bit for bit`);
          values = image.floats.map((v) => (Number.isNaN(v) ? null : v));
        }
        assert.equal(values.length, WIDTH * HEIGHT);
        const wrong = values.filter((v, i) => (outcomes[i] === 0 ? v !== temps[i] : v !== null)).length;
        assert.equal(wrong, 0, `${name} at emissivity ${emissivity}: the frame's values, none for the ${unmeasured} others`);
      }
    }
    await applyParameters(page, { emissivity: '0.95' });
  });

  test('the view as PNG', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export-png')]);
    assert.equal(download.suggestedFilename(), 'a-sample-view.png');
    const path = join(artifacts, 'a-sample-view.png');
    await download.saveAs(path);
    const png = readFileSync(path);
    assert.equal(png.toString('latin1', 1, 4), 'PNG');
    const width = png.readUInt32BE(16);
    const height = png.readUInt32BE(20);
    const canvas = await page.evaluate(() => [document.getElementById('thermal').width, document.getElementById('thermal').height]);
    assert.ok(width > canvas[0] && height >= canvas[1], `PNG ${width} x ${height} holds the picture ${canvas}`);
  });
});
