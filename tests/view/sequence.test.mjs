// Sequences in a real browser against the running viewer: the frame slider
// and its keys move the frame, and the readout, the colour bar's range, the
// marks, the regions and the profile are those of `irtemp ... --frame I`;
// each spot's plot over the frames holds the values of `irtemp spot X Y
// --all-frames --csv`, under the file's own parameters and under changed
// ones, which apply to every frame while each frame keeps its own others;
// play runs through the frames and pause stops them; Save as keeps the
// sequence; a long sequence's plot comes in parts; hostile frame indices
// get a 4xx and the server goes on.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  HEIGHT, MAKE_SAMPLE, TOOL, WIDTH, applyParameters, artifactsDir, checkReadouts, dragPixels, fixture, hoverPixel,
  launchBrowser, makeSample, pixelPoint, postJson, request, run, scratchDir, spot, startViewer, toolExport,
  toolOptions,
} from './support.mjs';

const FRAMES = 12;
// The soldering tip heats up and cools down over the sequence; the other
// pixels hardly change.
const TIP = [99, 101];
const PIXELS = [TIP, [100, 101], [80, 60], [0, 0], [WIDTH - 1, HEIGHT - 1], [40, 30]];

let dir;
let heating;  // make_sample --frames 12
let own;      // the same, frame 1 storing emissivity 0.8
let long;     // 1003 frames
let still;    // one frame
let viewer;
let base;
let browser;
let page;
const pageErrors = [];
const artifacts = artifactsDir();

const toolJson = (args) => JSON.parse(run(TOOL, [...args, '--json']));
const spotIn = (file, [x, y], frame, params) => spot(file, x, y, params, frame);

// `irtemp spot FILE X Y --all-frames --csv`: frame, temperature (a float,
// or null where there is none), outcome.
function toolSeries(file, [x, y], params) {
  const rows = run(TOOL, ['spot', file, String(x), String(y), '--all-frames', '--csv', ...toolOptions(params)])
    .trimEnd().split('\n');
  assert.equal(rows[0], 'frame,temperature,outcome');
  return rows.slice(1).map((row) => {
    const [frame, temperature, outcome] = row.split(',');
    return { frame: Number(frame), temperature: temperature === '' ? null : Math.fround(Number(temperature)), outcome };
  });
}

const probe = (name, ...args) => page.evaluate(([n, a]) => window.irtempView[n](...a), [name, args]);
const idle = () => page.waitForFunction(() => window.irtempView.idle());

// The slider set as the pointer sets it: its value, then an input event.
const setSlider = (frame) => page.locator('#frame-slider').evaluate((s, f) => {
  s.value = String(f);
  s.dispatchEvent(new Event('input'));
}, frame);

async function waitForFrame(i) {
  await page.waitForFunction((f) => window.irtempView.frameIndex() === f && window.irtempView.idle(), i);
}

const hover = (x, y) => hoverPixel(page, x, y);

const readout = () => page.locator('#readout').evaluate((r) => ({ text: r.textContent, ...r.dataset }));

async function openPicture(name) {
  const index = await page.locator('#file-list option', { hasText: name }).getAttribute('value');
  await page.selectOption('#file-list', index);
  await page.waitForFunction((i) => document.getElementById('file-list').value === i && window.irtempView.idle(),
    index);
}

async function placeSpot(x, y) {
  await page.check('input[name="tool"][value="spot"]');
  const p = await pixelPoint(page, x, y);
  await page.mouse.click(p.x, p.y);
  await page.check('input[name="tool"][value="inspect"]');
  const regions = await probe('regions');
  return regions.at(-1).name;
}

async function removeAll() {
  await page.click('#clear-measurements');
}

// The plot of a spot once the server's series is in: the points, and the
// plot drawn in the list.
async function seriesOf(name) {
  await page.waitForFunction((n) => window.irtempView.series(n) !== null, name);
  await page.waitForSelector(`#measurements li[data-name="${name}"] canvas.series`);
  return probe('series', name);
}

function checkSeries(shown, expected, what) {
  assert.equal(shown.length, expected.length, `${what}: one point per frame`);
  for (let i = 0; i < expected.length; i++) {
    assert.equal(shown[i].frame, expected[i].frame, `${what}: frame ${i}`);
    assert.equal(shown[i].outcome, expected[i].outcome, `${what}: outcome of frame ${i}`);
    const temperature = shown[i].temperature === null ? null : Math.fround(shown[i].temperature);
    assert.equal(temperature, expected[i].temperature, `${what}: frame ${i}`);
  }
}

before(async () => {
  const top = scratchDir('sequence');
  dir = join(top, 'clips');
  mkdirSync(dir);
  heating = join(dir, 'a-heating.jpg');
  own = join(dir, 'b-own.jpg');
  long = join(dir, 'c-long.jpg');
  still = join(dir, 'd-still.jpg');
  run(MAKE_SAMPLE, ['--frames', String(FRAMES), heating]);
  fixture('derive-frame', heating, own, '1', '0.8');
  fixture('repeat', heating, long, '1003');
  makeSample(still);
  viewer = await startViewer(['clips'], { cwd: top });
  base = `/${viewer.token}`;
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1400, height: 900 }, acceptDownloads: true });
  page.on('pageerror', (e) => pageErrors.push(e.message));
  await page.goto(viewer.url);
  await page.waitForFunction(() => window.irtempView && window.irtempView.updates > 0 && window.irtempView.idle());
});

after(async () => {
  await browser?.close();
  assert.deepEqual(pageErrors, [], 'no error in the page');
  if (viewer) assert.equal((await viewer.stop()).code, 0, 'the viewer stops on SIGINT with exit code 0');
});

describe('the frame shown', () => {
  test('a sequence has a slider over its frames; a picture of one frame has none', async () => {
    assert.equal(await page.textContent('#file-path'), 'clips/a-heating.jpg');
    assert.equal(await page.isVisible('#sequence'), true);
    assert.equal(await page.getAttribute('#frame-slider', 'max'), String(FRAMES - 1));
    assert.match(await page.textContent('#frame-label'), /^frame 0 of 12 \(0 to 11\) · shutter [0-9.]+ °C$/);
    await openPicture('d-still.jpg');
    assert.equal(await page.isVisible('#sequence'), false);
    assert.equal(await page.isVisible('#save-frames'), false);
    await openPicture('a-heating.jpg');
    assert.equal(await page.isVisible('#sequence'), true);
  });

  test('slider, buttons and keys move the frame; the readout is irtemp spot --frame I', async () => {
    await checkReadouts(page, heating, PIXELS, {}, 0);
    const tip0 = await probe('temperatureAt', ...TIP);
    // The slider's own keys while it has the focus.
    await page.focus('#frame-slider');
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowRight');
    await waitForFrame(3);
    assert.equal(await page.inputValue('#frame-slider'), '3');
    await checkReadouts(page, heating, PIXELS, {}, 3);
    assert.ok(await probe('temperatureAt', ...TIP) > tip0 + 10, 'the tip is hotter in frame 3 than in frame 0');
    await page.focus('#frame-slider');
    await page.keyboard.press('End');
    await waitForFrame(FRAMES - 1);
    await checkReadouts(page, heating, [TIP, [80, 60]], {}, FRAMES - 1);
    // The page's keys with the focus elsewhere: comma and full stop, Home.
    await page.locator('#readout').click();
    await page.keyboard.press(',');
    await waitForFrame(FRAMES - 2);
    await page.keyboard.press('Home');
    await waitForFrame(0);
    await page.keyboard.press('.');
    await page.keyboard.press('.');
    await waitForFrame(2);
    await checkReadouts(page, heating, [TIP, [100, 101]], {}, 2);
    // The buttons beside the slider, and the slider set by the pointer.
    await page.click('#frame-next');
    await waitForFrame(3);
    await page.click('#frame-previous');
    await waitForFrame(2);
    await setSlider(5);
    await waitForFrame(5);
    await checkReadouts(page, heating, [TIP], {}, 5);
    // The readout follows the frame for the pixel pointed at last, without
    // the pointer moving.
    await setSlider(1);
    await waitForFrame(1);
    assert.equal(Math.fround(Number((await readout()).temperature)), Math.fround(spotIn(heating, TIP, 1).temperature));
    assert.match(await page.textContent('#frame-label'), /^frame 1 of 12/);
  });

  test('marks, colour bar, regions and profile are those of the frame shown', async () => {
    await page.selectOption('#range-mode', 'full');
    await page.check('input[name="tool"][value="rect"]');
    await dragPixels(page, [90, 95], [109, 106]);
    await page.check('input[name="tool"][value="line"]');
    await dragPixels(page, [60, 101], [140, 101]);
    await page.check('input[name="tool"][value="inspect"]');
    await page.waitForSelector('#measurements li[data-name="L1"] canvas.profile');
    for (const frame of [0, 4, 5, 9]) {
      await setSlider(frame);
      await waitForFrame(frame);
      const measured = await probe('measured');
      assert.equal(measured.shown.index, frame);
      const whole = toolJson(['stats', heating, '--frame', String(frame)]);
      const max = Math.fround(whole.max.temperature);
      const min = Math.fround(whole.min.temperature);
      assert.ok((await page.textContent('#extremes')).includes(
        `hottest ${max.toFixed(2)} °C at ${whole.max.x}, ${whole.max.y}`), `extremes of frame ${frame}`);
      assert.deepEqual([Math.fround(measured.frame.max.temperature), Math.fround(measured.frame.min.temperature)], [max, min]);
      // The colour bar spans the frame's lowest to highest temperature.
      assert.equal(await page.inputValue('#range-high'), max.toFixed(2), `colour range of frame ${frame}`);
      assert.equal(await page.inputValue('#range-low'), min.toFixed(2), `colour range of frame ${frame}`);

      const rect = toolJson(['stats', heating, '--rect', '90,95,20,12', '--frame', String(frame)]);
      const shownRect = JSON.parse(await page.locator('#measurements li[data-name="R1"] .value')
        .getAttribute('data-statistics'));
      assert.deepEqual([shownRect.pixels, shownRect.measured, Math.fround(shownRect.max.temperature), shownRect.mean],
        [rect.pixels, rect.measured, Math.fround(rect.max.temperature), rect.mean], `rectangle in frame ${frame}`);

      // One vocabulary: the viewer's profile is the tool's, key for key.
      const profile = toolJson(['profile', heating, '60,101', '140,101', '--frame', String(frame)]);
      const line = measured.regions.find((r) => r.id === 'L1').profile;
      assert.deepEqual(line.points, profile.points, `profile in frame ${frame}`);
      assert.deepEqual(line.line, profile.line);
    }
    await page.selectOption('#range-mode', 'robust');
    await removeAll();
    await idle();
  });

  test('the temperatures exported are those of the frame shown, named by it', async () => {
    await setSlider(4);
    await waitForFrame(4);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export-csv')]);
    assert.equal(download.suggestedFilename(), 'a-heating-0004.csv');
    const path = join(artifacts, 'a-heating-0004.csv');
    await download.saveAs(path);
    assert.deepEqual(readFileSync(path), toolExport(heating, 'csv', {}, 4), 'the bytes of irtemp export --frame 4');
    const values = readFileSync(path, 'utf8').trimEnd().split('\n').flatMap((r) => r.split(',').map(Number));
    assert.equal(Math.fround(values[TIP[1] * WIDTH + TIP[0]]), Math.fround(spotIn(heating, TIP, 4).temperature));
    const held = await page.evaluate(() => Array.from({ length: 160 * 120 },
      (_, i) => window.irtempView.temperatureAt(i % 160, Math.floor(i / 160))));
    assert.equal(values.filter((v, i) => Math.fround(v) !== held[i]).length, 0, 'the frame held, pixel by pixel');
    // The server names the CSV and the TIFF; the page names the PNG alike.
    for (const link of ['#export-csv', '#export-tiff']) {
      assert.equal(await page.getAttribute(link, 'download'), '', `${link} takes the name the server gives`);
    }
    const [tiff] = await Promise.all([page.waitForEvent('download'), page.click('#export-tiff')]);
    assert.equal(tiff.suggestedFilename(), 'a-heating-0004.tiff');
    const [png] = await Promise.all([page.waitForEvent('download'), page.click('#export-png')]);
    assert.equal(png.suggestedFilename(), 'a-heating-0004-view.png');
  });
});

describe("a spot's temperature over the frames", () => {
  test('each spot plots the values of irtemp spot --all-frames --csv; a click on it shows that frame', async () => {
    const tip = await placeSpot(...TIP);
    const wall = await placeSpot(40, 30);
    checkSeries(await seriesOf(tip), toolSeries(heating, TIP), 'the tip');
    checkSeries(await seriesOf(wall), toolSeries(heating, [40, 30]), 'the wall');
    assert.equal(await page.getAttribute(`#measurements li[data-name="${tip}"] canvas.series`, 'data-frames'),
      String(FRAMES));
    // The spot's value in the list is that of the frame shown.
    const frame = await probe('frameIndex');
    const value = await page.getAttribute(`#measurements li[data-name="${tip}"] .value`, 'data-temperature');
    assert.equal(Math.fround(Number(value)), Math.fround(spotIn(heating, TIP, frame).temperature));
    // A click on the plot at frame 7.
    const box = await page.locator(`#measurements li[data-name="${tip}"] canvas.series`).boundingBox();
    await page.mouse.click(box.x + 4 + 7 / (FRAMES - 1) * (box.width - 8), box.y + box.height / 2);
    await waitForFrame(7);
    await hover(...TIP);
    await page.evaluate(() => { document.getElementById('panel').scrollTop = 0; });
    await page.screenshot({ path: join(artifacts, 'view-sequence.png') });
  });

  test('changed parameters apply to every frame: readouts and plots follow', async () => {
    const params = { emissivity: '0.8', distance: '10' };
    const tipBefore = await probe('series', 'S1');
    await applyParameters(page, params);
    await page.waitForFunction((old) => {
      const s = window.irtempView.series('S1');
      return s !== null && s[3].temperature !== old;
    }, tipBefore[3].temperature);
    checkSeries(await seriesOf('S1'), toolSeries(heating, TIP, params), 'the tip under changed parameters');
    checkSeries(await seriesOf('S2'), toolSeries(heating, [40, 30], params), 'the wall under changed parameters');
    for (const frame of [7, 2]) {
      await setSlider(frame);
      await waitForFrame(frame);
      await checkReadouts(page, heating, [TIP, [80, 60]], params, frame);
    }
    assert.equal(await page.textContent('#frame-note'), '', 'every frame of this file stores the same parameters');
    await applyParameters(page, { emissivity: '0.95', distance: '2' });
    checkSeries(await seriesOf('S1'), toolSeries(heating, TIP), 'the tip under its own parameters again');
  });

  test('frames with parameters of their own keep them where the form changes none', async () => {
    await openPicture('b-own.jpg');
    await setSlider(1);
    await waitForFrame(1);
    await checkReadouts(page, own, [TIP, [80, 60]], {}, 1);
    assert.notEqual(await probe('temperatureAt', ...TIP), Math.fround(spotIn(heating, TIP, 1).temperature),
      'frame 1 measures with its own emissivity');
    assert.match(await page.textContent('#frame-note'), /stores parameters of its own .* emissivity 0\.8$/);
    checkSeries(await seriesOf('S1'), toolSeries(own, TIP), 'the tip, frame 1 with its own emissivity');
    const params = { ambient: '30' };
    await applyParameters(page, params);
    await checkReadouts(page, own, [TIP], params, 1);
    checkSeries(await seriesOf('S1'), toolSeries(own, TIP, params), 'the tip under ambient 30');
    await page.keyboard.press('Home');
    await waitForFrame(0);
    await checkReadouts(page, own, [TIP], params, 0);
    assert.equal(await page.textContent('#frame-note'), '');

    // Save as writes the changed parameter into every frame, each keeping
    // its own others.
    await page.fill('#save-name', 'b-own-corrected.jpg');
    await page.check('#save-parameters');
    assert.match(await page.textContent('#save-parameters-text'), /every frame/);
    await page.click('#save-button');
    await page.waitForFunction(() => document.getElementById('save-result').textContent !== '');
    const copy = join(dir, 'b-own-corrected.jpg');
    assert.equal(await page.textContent('#save-result'), `written to ${copy} (${statSync(copy).size} bytes)`);
    const read = JSON.parse(fixture('describe', copy));
    assert.equal(read.frames.length, FRAMES);
    assert.deepEqual(read.frames.map((f) => [f.emissivity, f.ambient]),
      Array.from({ length: FRAMES }, (_, i) => [i === 1 ? '0.8' : '0.95', '30']));
    assert.deepEqual(toolSeries(copy, TIP), toolSeries(own, TIP, params), 'the copy measures as the page did');
    await page.uncheck('#save-parameters');
    await applyParameters(page, { ambient: '23' });
  });
});

describe('play and pause', () => {
  test('play runs through the frames, on from the last to the first; pause stops them', async () => {
    await openPicture('a-heating.jpg');
    await page.selectOption('#play-speed', '25');
    await page.locator('#readout').click();
    const before = (await page.evaluate(() => window.irtempView.framesShown)).length;
    await page.keyboard.press(' ');
    assert.equal(await probe('playing'), true);
    assert.equal(await page.getAttribute('#play', 'aria-label'), 'pause');
    // Once round: frame 11 is followed by frame 0.
    await page.waitForFunction((n) => {
      const shown = window.irtempView.framesShown.slice(n);
      return shown.some((f, i) => f === 0 && shown[i - 1] === 11) && shown.length > 14;
    }, before, { timeout: 20000 });
    await page.keyboard.press(' ');
    assert.equal(await probe('playing'), false);
    assert.equal(await page.getAttribute('#play', 'aria-label'), 'play');
    const shown = (await page.evaluate(() => window.irtempView.framesShown)).slice(before);
    for (let i = 1; i < shown.length; i++) {
      assert.equal(shown[i], (shown[i - 1] + 1) % FRAMES, `frame ${shown[i]} after ${shown[i - 1]}: ${shown}`);
    }
    // Stopped: no frame asked for, none shown.
    await idle();
    const stopped = await probe('frameIndex');
    const count = (await page.evaluate(() => window.irtempView.framesShown)).length;
    let asked = 0;
    const onRequest = (r) => { if (/\/frame\?/.test(r.url())) asked++; };
    page.on('request', onRequest);
    await new Promise((resolve) => setTimeout(resolve, 600));
    page.off('request', onRequest);
    assert.equal(asked, 0);
    assert.equal(await probe('frameIndex'), stopped);
    assert.equal((await page.evaluate(() => window.irtempView.framesShown)).length, count);
    await checkReadouts(page, heating, [TIP], {}, stopped);
  });

  test('the button plays and pauses; choosing a frame while it plays stops it', async () => {
    const count = (await page.evaluate(() => window.irtempView.framesShown)).length;
    await page.click('#play');
    await page.waitForFunction((n) => window.irtempView.playing() && window.irtempView.framesShown.length > n + 3,
      count);
    await page.click('#play');
    assert.equal(await probe('playing'), false);
    await page.click('#play');
    assert.equal(await probe('playing'), true);
    await page.locator('#readout').click();
    await page.keyboard.press('.');
    assert.equal(await probe('playing'), false);
    await idle();
    await page.click('#play');
    assert.equal(await probe('playing'), true);
    await setSlider(0);
    assert.equal(await probe('playing'), false);
    await waitForFrame(0);
    await page.selectOption('#play-speed', '5');
  });
});

describe('save as', () => {
  test('a copy of a sequence keeps all its frames', async () => {
    await page.fill('#save-name', 'a-heating-copy.jpg');
    await page.fill('#save-note', 'a heating run');
    assert.equal(await page.textContent('#save-frames'), 'the copy keeps all 12 frames');
    await page.click('#save-button');
    await page.waitForFunction(() => document.getElementById('save-result').textContent.startsWith('written to'));
    const copy = join(dir, 'a-heating-copy.jpg');
    const read = JSON.parse(fixture('describe', copy));
    assert.equal(read.userData, 'a heating run');
    assert.deepEqual(read.frames, JSON.parse(fixture('describe', heating)).frames);
    assert.deepEqual(toolSeries(copy, TIP), toolSeries(heating, TIP));
    assert.match(run(TOOL, ['info', copy]), /^frames +12$/m);
  });
});

describe('a long sequence', () => {
  test('the plot comes in parts and holds every frame; the last frame is shown', async () => {
    await removeAll();
    await openPicture('c-long.jpg');
    assert.equal(await page.getAttribute('#frame-slider', 'max'), '1002');
    let asked = 0;
    const onRequest = (r) => { if (/\/series\?/.test(r.url())) asked++; };
    page.on('request', onRequest);
    const name = await placeSpot(...TIP);
    const shown = await seriesOf(name);
    page.off('request', onRequest);
    checkSeries(shown, toolSeries(long, TIP), 'the tip over 1003 frames');
    assert.equal(asked, 2, 'two requests of at most 1000 frames');
    await page.focus('#frame-slider');
    await page.keyboard.press('End');
    await waitForFrame(1002);
    await checkReadouts(page, long, [TIP], {}, 1002);
    // However many frames, Save as can write parameters into them.
    assert.equal(await page.isDisabled('#save-parameters'), false);
    assert.equal(await page.textContent('#save-frames'), 'the copy keeps all 1003 frames');
    await removeAll();
  });
});

describe('hostile frame indices and series', () => {
  const still200 = async () => {
    const r = await request(viewer.port, `${base}/api/files/0/frame?frame=1`);
    assert.equal(r.status, 200);
    assert.equal(r.body.length, 8 + WIDTH * HEIGHT * 5);
  };

  const frameValues = [
    ['negative', '-1', 400], ['beyond the count', '12', 404], ['far beyond', '2147483648', 404],
    ['huge', '9'.repeat(60), 404], ['not a number', 'abc', 400], ['empty', '', 400], ['a fraction', '1.5', 400],
    ['with a sign', '%2B1', 400], ['with a space', '%201', 400], ['hexadecimal', '0x1', 400],
    ['in exponent notation', '1e1', 400], ['beyond 64 bytes', '1'.repeat(65), 400],
  ];
  for (const [name, value, status] of frameValues) {
    test(`${status}: a frame index ${name}, on every address that takes one`, async () => {
      for (const address of ['frame', 'temperatures.csv', 'temperatures.tiff']) {
        const r = await request(viewer.port, `${base}/api/files/0/${address}?frame=${value}`);
        assert.equal(r.status, status, `${address}?frame=${value}`);
        assert.equal(typeof r.json.error, 'string');
        if (status === 404) assert.match(r.json.error, /the file holds 12 frames \(0 to 11\)/);
      }
      const s = await request(viewer.port, `${base}/api/files/0/series?x=1&y=1&from=${value}`);
      assert.equal(s.status, status, `series from=${value}`);
      await still200();
    });
  }

  test('a frame index given twice, or to a picture of one frame beyond 0', async () => {
    const twice = await request(viewer.port, `${base}/api/files/0/frame?frame=1&frame=2`);
    assert.equal(twice.status, 400);
    const stillIndex = (await request(viewer.port, `${base}/api/session`)).json.files
      .find((f) => f.name === 'd-still.jpg').index;
    const one = await request(viewer.port, `${base}/api/files/${stillIndex}/frame?frame=1`);
    assert.equal(one.status, 404);
    assert.match(one.json.error, /the file holds 1 frame \(0\)/);
    assert.equal((await request(viewer.port, `${base}/api/files/${stillIndex}/frame?frame=0`)).status, 200);
  });

  const bodies = [
    ['negative', -1, 400], ['a fraction', 1.5, 400], ['text', '3', 400], ['huge', 1e30, 400],
    ['beyond the count', 12, 404], ['beyond an int', 4294967296, 404], ['a list', [1], 400], ['true', true, 400],
  ];
  for (const [name, frame, status] of bodies) {
    test(`${status}: a measure body's frame ${name}`, async () => {
      const r = await postJson(viewer.port, `${base}/api/files/0/measure`, { frame });
      assert.equal(r.status, status);
      assert.equal(typeof r.json.error, 'string');
      await still200();
    });
  }

  test('series: its values are checked and its frames limited per request', async () => {
    const series = (q) => request(viewer.port, `${base}/api/files/0/series?${q}`);
    const cases = [
      ['x=1', 400], ['y=1', 400], ['x=-1&y=1', 400], ['x=a&y=1', 400], ['x=160&y=1', 404], ['x=1&y=120', 404],
      [`x=${'9'.repeat(30)}&y=1`, 404], ['x=1&y=1&count=0', 400], ['x=1&y=1&count=1001', 400],
      [`x=1&y=1&count=${'9'.repeat(30)}`, 400], ['x=1&y=1&colour=red', 400], ['x=1&y=1&x=2', 400],
      ['x=1&y=1&emissivity=2', 422], ['x=1&y=1&frame=1', 400],
    ];
    for (const [q, status] of cases) {
      const r = await series(q);
      assert.equal(r.status, status, q);
      assert.equal(typeof r.json.error, 'string', q);
    }
    // In parts: from and count, cut at the last frame.
    const first = await series(`x=${TIP[0]}&y=${TIP[1]}&count=5`);
    assert.equal(first.status, 200);
    assert.deepEqual([first.json.from, first.json.count, first.json.next, first.json.frames], [0, 5, 5, 12]);
    const rest = await series(`x=${TIP[0]}&y=${TIP[1]}&from=10&count=5`);
    assert.deepEqual([rest.json.from, rest.json.count, rest.json.next], [10, 2, null]);
    assert.deepEqual(rest.json.series.map((p) => p.frame), [10, 11]);
    assert.equal(Math.fround(rest.json.series[1].temperature), toolSeries(heating, TIP)[11].temperature);
    // The limit of a request, from the session.
    assert.equal((await request(viewer.port, `${base}/api/session`)).json.limits.seriesFrames, 1000);
    const longIndex = (await request(viewer.port, `${base}/api/session`)).json.files
      .find((f) => f.name === 'c-long.jpg').index;
    const most = await request(viewer.port, `${base}/api/files/${longIndex}/series?x=1&y=1`);
    assert.deepEqual([most.json.count, most.json.next], [1000, 1000]);
    await still200();
  });

  test('Save as writes parameters into every frame of a long sequence, and refuses a value no frame can hold',
    async () => {
      const longIndex = (await request(viewer.port, `${base}/api/session`)).json.files
        .find((f) => f.name === 'c-long.jpg').index;
      const refused = await postJson(viewer.port, `${base}/api/files/${longIndex}/save`,
        { name: 'c-long-refused.jpg', writeParameters: true, parameters: { emissivity: '0.805' } });
      assert.equal(refused.status, 422);
      assert.match(refused.json.error, /^the copy cannot be made: frame 0: emissivity 0\.805 cannot be stored/);
      assert.throws(() => statSync(join(dir, 'c-long-refused.jpg')), /ENOENT/);
      const r = await postJson(viewer.port, `${base}/api/files/${longIndex}/save`,
        { name: 'c-long-corrected.jpg', writeParameters: true, parameters: { emissivity: '0.8' } });
      assert.equal(r.status, 200, JSON.stringify(r.json));
      const read = JSON.parse(fixture('describe', join(dir, 'c-long-corrected.jpg')));
      assert.equal(read.frames.length, 1003);
      assert.deepEqual([...new Set(read.frames.map((f) => f.emissivity))], ['0.8']);
      await still200();
    });
});

describe('the frame and its measurement', () => {
  test('follow each request, whatever frames and parameters were asked before', async () => {
    const ownIndex = (await request(viewer.port, `${base}/api/session`)).json.files
      .find((f) => f.name === 'b-own.jpg').index;
    const stored = JSON.parse(fixture('describe', own)).frames.map((f) => f.emissivity);
    assert.deepEqual([stored[0] !== stored[1], stored[1]], [true, '0.8'], 'frame 1 stores an emissivity of its own');
    const steps = [
      [1, {}], [1, {}], [0, {}], [1, { emissivity: '0.9' }], [1, {}], [0, { emissivity: '0.9' }],
      [0, { emissivity: '0.9' }], [1, { emissivity: '0.8' }], [1, { emissivity: '0.9' }], [0, {}], [1, {}],
    ];
    for (const [frame, params] of steps) {
      const what = `frame ${frame} under ${JSON.stringify(params)}`;
      const expected = Math.fround(spotIn(own, TIP, frame, params).temperature);
      const shown = await request(viewer.port,
        `${base}/api/files/${ownIndex}/frame?${new URLSearchParams({ ...params, frame: String(frame) })}`);
      assert.equal(shown.status, 200, what);
      assert.equal(shown.body.readFloatLE(8 + (TIP[1] * WIDTH + TIP[0]) * 4), expected, `${what}: the frame`);
      const measured = await postJson(viewer.port, `${base}/api/files/${ownIndex}/measure`, {
        frame, parameters: params,
        regions: [{ id: 'R1', kind: 'rect', x: TIP[0], y: TIP[1], width: 1, height: 1 }],
      });
      assert.equal(measured.status, 200, what);
      assert.equal(Math.fround(measured.json.regions[0].statistics.max.temperature), expected, `${what}: the measurement`);
      assert.equal(measured.json.shown.index, frame, what);
      assert.equal(String(measured.json.shown.parameters.emissivity), params.emissivity ?? stored[frame], what);
    }
  });
});
