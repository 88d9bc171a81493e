// What the page shows, in Chromium and in Firefox alike: each picture shows
// exactly its own state, also after one that cannot be opened. One driver
// per browser (playwright-core for chromium, puppeteer-core for firefox)
// behind the few calls the cases need; each browser gets a viewer of its
// own over a folder of its own.
import assert from 'node:assert/strict';
import { copyFileSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  MAKE_SAMPLE, expectedReadout, fixture, launchBrowser, launchFirefox, makeSample, pixelPoint, request, run,
  scratchDir, startViewer,
} from './support.mjs';

// The calls of the cases, on a playwright or a puppeteer page.
function driverOf(page, playwright) {
  return {
    page,
    waitFor: (fn, arg) => (playwright ? page.waitForFunction(fn, arg, { timeout: 10000 })
      : page.waitForFunction(fn, { timeout: 10000 }, arg)),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    select: (selector, value) => (playwright ? page.selectOption(selector, value) : page.select(selector, value)),
    click: (selector) => page.click(selector),
    fill: (selector, text) => page.evaluate(([s, t]) => {
      const e = document.querySelector(s);
      e.value = t;
      e.dispatchEvent(new Event('input', { bubbles: true }));
    }, [selector, text]),
    text: (selector) => page.evaluate((s) => document.querySelector(s).textContent, selector),
    value: (selector) => page.evaluate((s) => document.querySelector(s).value, selector),
    hover: async (x, y) => {
      const p = await pixelPoint(page, x, y);
      await page.mouse.move(p.x, p.y);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    },
  };
}

const BROWSERS = [
  ['chromium', async () => launchBrowser(), true],
  ['firefox', async () => launchFirefox(), false],
];

// A viewer and a page of the browser on it, for the cases of one suite:
// prepare() makes the files and returns the viewer's arguments; ready is
// what the page must show first. Closed after the cases, with no error seen
// in the page and the viewer ending well. The suite reads opened.viewer and
// opened.d once its cases run.
function viewerPage(launch, playwright, prepare, ready) {
  const opened = { viewer: null, browser: null, d: null };
  const errors = [];
  before(async () => {
    opened.viewer = await startViewer(await prepare());
    opened.browser = await launch();
    const page = await opened.browser.newPage();
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('dialog', (dialog) => dialog.dismiss());
    if (playwright) await page.setViewportSize({ width: 1400, height: 900 });
    else await page.setViewport({ width: 1400, height: 900 });
    await page.goto(opened.viewer.url);
    opened.d = driverOf(page, playwright);
    await opened.d.waitFor(ready);
  });
  after(async () => {
    await opened.browser?.close();
    assert.deepEqual(errors, [], 'no error in the page');
    if (opened.viewer) assert.equal((await opened.viewer.stop()).code, 0);
  });
  return opened;
}

// What the page shows of everything that belongs to one picture.
const pictureState = () => {
  const $ = (id) => document.getElementById(id);
  const names = ['emissivity', 'distance', 'ambient', 'humidity', 'reflected', 'offset'];
  return {
    path: $('file-path').textContent,
    readout: $('readout').textContent,
    status: $('status').textContent,
    parameters: names.map((n) => $(`parameter-${n}`).value),
    apply: !$('apply').disabled,
    reset: !$('reset-parameters').disabled,
    cameraShown: getComputedStyle($('camera-picture')).display !== 'none',
    saveName: $('save-name').value,
    saveNote: $('save-note').value,
    saveEnabled: !$('save-button').disabled,
    saveResult: $('save-result').textContent,
    exports: ['export-csv', 'export-tiff'].filter((id) => $(id).hasAttribute('href')),
    exportPng: !$('export-png').disabled,
    extremes: $('extremes').textContent,
    range: $('range-mode').value === 'typed' ? null : [$('range-low').value, $('range-high').value],
    values: document.querySelectorAll('#measurements [data-temperature], #measurements [data-statistics]').length,
    sequenceShown: !$('sequence').hidden,
  };
};

for (const [name, launch, playwright] of BROWSERS) {
  describe(`${name}: each picture shows its own state`, () => {
    let dir;
    const files = {};
    const opened = viewerPage(launch, playwright, async () => {
      dir = scratchDir(`states-${name}`);
      const sample = join(scratchDir('sample'), 'sample.jpg');
      makeSample(sample);
      // The list, in the order of the names: a picture with a note and
      // values of its own, a cut copy, the sample, a sequence.
      files.warm = join(dir, 'a-warm.jpg');
      fixture('derive', sample, files.warm, '0.8', '10');
      files.cut = join(dir, 'b-cut.jpg');
      writeFileSync(files.cut, readFileSync(sample).subarray(0, 30000));
      files.plain = join(dir, 'c-plain.jpg');
      copyFileSync(sample, files.plain);
      files.sequence = join(dir, 'd-sequence.jpg');
      run(MAKE_SAMPLE, ['--frames', '3', files.sequence]);
      // The folder, as a person names it: a file named alone that cannot be
      // opened is refused at the start.
      return [dir];
    }, () => window.irtempView && window.irtempView.updates > 0 && window.irtempView.idle());

    // How the session names picture i in the list and the header.
    const api = (path) => request(opened.viewer.port, `/${opened.viewer.token}/api/${path}`);
    const listed = async (i) => (await api('session')).json.files[i].shown;
    const open = async (index) => {
      const n = await opened.d.evaluate(() => window.irtempView.updates);
      await opened.d.select('#file-list', String(index));
      await opened.d.waitFor((k) => window.irtempView.updates > k && window.irtempView.idle(), n);
    };
    // Opens a picture that cannot be opened; once the page has the
    // server's reason, that reason.
    const openUnopenable = async (index) => {
      const reason = (await api(`files/${index}`)).json.error;
      assert.ok(reason, 'the server gives a reason');
      await opened.d.select('#file-list', String(index));
      await opened.d.waitFor((r) => document.getElementById('status').textContent.includes(r), reason);
      return reason;
    };

    test('a picture that cannot be opened shows its name and the reason, and nothing of another', async () => {
      await open(3);
      assert.equal(await opened.d.evaluate(pictureState).then((s) => s.sequenceShown), true);
      const reason = await openUnopenable(1);
      const shown = await opened.d.evaluate(pictureState);
      assert.equal(shown.path, await listed(1));
      assert.match(shown.path, /b-cut\.jpg$/);
      assert.ok(shown.readout.includes(reason), `readout "${shown.readout}" gives "${reason}"`);
      assert.deepEqual(shown.parameters, ['', '', '', '', '', ''], 'no parameters of another picture');
      assert.deepEqual([shown.apply, shown.reset, shown.saveEnabled, shown.exportPng], [false, false, false, false]);
      assert.deepEqual(shown.exports, [], 'no export of another picture');
      assert.equal(shown.cameraShown, false);
      assert.deepEqual([shown.saveName, shown.saveNote], ['', '']);
      assert.match(shown.saveResult, /b-cut\.jpg cannot be opened/, 'Save as says why it cannot save');
      assert.equal(shown.extremes, '');
      assert.deepEqual(shown.range, ['', ''], 'no colour range of another picture');
      assert.equal(shown.sequenceShown, false, 'no frame slider of the sequence shown before');
    });

    test('Save as after a picture that cannot be opened says so', async () => {
      await open(0);
      await openUnopenable(1);
      // Clicked all the same (as a script or an old page could): an answer, never silence.
      await opened.d.evaluate(() => document.getElementById('save-button').click());
      assert.match(await opened.d.text('#save-result'), /b-cut\.jpg cannot be opened/);
    });

    test('a good picture after one that cannot be opened: its own state and readout at once', async () => {
      await open(0);
      await openUnopenable(1);
      await open(2);
      let shown = await opened.d.evaluate(pictureState);
      assert.equal(shown.path, await listed(2));
      assert.equal(shown.readout, 'move the pointer over the picture', 'no word of the picture before');
      assert.deepEqual([shown.apply, shown.reset, shown.saveEnabled, shown.exportPng], [true, true, true, true]);
      assert.equal(shown.saveName, 'c-plain-copy.jpg');
      assert.equal(shown.cameraShown, true, "the camera's picture");
      assert.equal(shown.saveResult, '');
      assert.equal(shown.status, '');
      // With the pointer on the picture, the readout follows the picture chosen without a move.
      await opened.d.hover(80, 60);
      await openUnopenable(1);
      await open(0);
      shown = await opened.d.evaluate(pictureState);
      assert.equal(shown.readout, expectedReadout(files.warm, 80, 60, {}).text);
      assert.equal(shown.parameters[0], '0.8');
      assert.equal(shown.saveNote, 'derived');
    });
  });
}

// Two label boxes {x, y, width, height} that share some of their area.
const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

for (const [name, launch, playwright] of BROWSERS) {
  describe(`${name}: labels stay readable`, () => {
    const opened = viewerPage(launch, playwright, async () => {
      const sample = join(scratchDir('labels'), 'sample.jpg');
      makeSample(sample);
      return [sample];
    }, () => window.irtempView && window.irtempView.measurements > 0 && window.irtempView.idle());

    // Ranges whose round values fall near an end of the bar, as "5" did just
    // above "4.23".
    const RANGES = [[4.23, 36], [4.4, 24.4], [4.46, 24.46], [4.5, 24.5], [4.52, 24.52], [4.56, 24.56],
      [-0.5, 0.5], [19.99, 20.01], [0, 1000], [22.9, 23.1]];
    test('the colour bar\'s labels never overlap, and both ends are labelled', async () => {
      await opened.d.select('#range-mode', 'typed');
      for (const [low, high] of RANGES) {
        const n = await opened.d.evaluate(() => window.irtempView.measurements);
        await opened.d.fill('#range-low', String(low));
        await opened.d.fill('#range-high', String(high));
        await opened.d.evaluate(() => document.getElementById('range-high').dispatchEvent(new Event('change')));
        await opened.d.waitFor((k) => window.irtempView.measurements > k && window.irtempView.idle(), n);
        const labels = JSON.parse(await opened.d.evaluate(() => document.getElementById('colour-bar').dataset.labels));
        const texts = labels.map((l) => l.text);
        assert.ok(texts.includes(high.toFixed(2)) && texts.includes(low.toFixed(2)), `${low} to ${high}: ${texts}`);
        for (let i = 0; i < labels.length; i++) {
          for (let j = i + 1; j < labels.length; j++) {
            assert.ok(Math.abs(labels[i].y - labels[j].y) >= 12,
              `${low} to ${high}: "${labels[i].text}" at ${labels[i].y} and "${labels[j].text}" at ${labels[j].y}`);
          }
        }
      }
      await opened.d.select('#range-mode', 'robust');
    });

    test('the names of spots beside the hottest pixel stay clear of its label and of each other', async () => {
      const max = await opened.d.evaluate(() => window.irtempView.measured().frame.max);
      await opened.d.click('input[name="tool"][value="spot"]');
      const offsets = [[0, 0], [0, 1], [1, 1], [2, 2], [0, -1], [3, 0]];
      for (const [dx, dy] of offsets) {
        const p = await pixelPoint(opened.d.page, max.x + dx, max.y + dy);
        await opened.d.page.mouse.click(p.x, p.y);
      }
      await opened.d.waitFor((k) => window.irtempView.regions().length === k, offsets.length);
      const labels = JSON.parse(await opened.d.evaluate(() => document.getElementById('overlay').dataset.labels));
      const texts = labels.map((l) => l.text);
      for (let i = 1; i <= offsets.length; i++) assert.ok(texts.includes(`S${i}`), `S${i} labelled: ${texts}`);
      assert.ok(texts.some((t) => t.startsWith('max ')), `the hottest pixel labelled: ${texts}`);
      for (let i = 0; i < labels.length; i++) {
        for (let j = i + 1; j < labels.length; j++) {
          assert.ok(!overlap(labels[i], labels[j]), `"${labels[i].text}" and "${labels[j].text}" overlap`);
        }
      }
      await opened.d.click('#clear-measurements');
    });
  });
}

for (const [name, launch, playwright] of BROWSERS) {
  describe(`${name}: a value measured with that a copy cannot store`, () => {
    let dir;
    const opened = viewerPage(launch, playwright, async () => {
      dir = scratchDir(`storable-${name}`);
      makeSample(join(dir, 'sample.jpg'));
      return [join(dir, 'sample.jpg')];
    }, () => window.irtempView && window.irtempView.measurements > 0 && window.irtempView.idle());

    const apply = async (values) => {
      for (const [key, value] of Object.entries(values)) await opened.d.fill(`#parameter-${key}`, value);
      const n = await opened.d.evaluate(() => window.irtempView.updates);
      await opened.d.click('#apply');
      await opened.d.waitFor((k) => window.irtempView.updates > k && window.irtempView.idle(), n);
    };
    const save = async (file) => {
      await opened.d.fill('#save-name', file);
      await opened.d.evaluate(() => { document.getElementById('save-result').textContent = ''; });
      await opened.d.click('#save-button');
      await opened.d.waitFor(() => document.getElementById('save-result').textContent !== '');
      return opened.d.text('#save-result');
    };

    test('the refusal to store it stands beside its field, and goes when the value can be stored', async () => {
      await apply({ emissivity: '0.955' });
      // Said at once, with the measurement, before any save is tried.
      assert.match(await opened.d.text('#storable-emissivity'), /0\.955 cannot be stored/, 'said at once');
      await opened.d.evaluate(() => { document.getElementById('save-parameters').checked = true; });
      const result = await save('stored.jpg');
      assert.match(result, /^not saved: .*emissivity 0\.955 cannot be stored/);
      const beside = await opened.d.text('#storable-emissivity');
      assert.match(beside, /0\.955 cannot be stored/, 'said beside the emissivity');
      assert.match(beside, /hundredths/, 'with what the copy can hold');
      for (const other of ['distance', 'ambient', 'humidity', 'reflected', 'offset']) {
        assert.equal(await opened.d.text(`#storable-${other}`), '', `nothing beside ${other}`);
      }
      assert.throws(() => readFileSync(join(dir, 'stored.jpg')), /ENOENT/, 'nothing written');
      await apply({ emissivity: '0.96' });
      assert.equal(await opened.d.text('#storable-emissivity'), '', 'gone with a value the copy can store');
      assert.match(await save('stored.jpg'), /^written to /);
      assert.equal(JSON.parse(fixture('describe', join(dir, 'stored.jpg'))).stored.emissivity, '0.96');
    });
  });
}
