// The viewer's answers against the tool's: the same JSON for the same
// measurement, the palette's colour rule and the outcome list from the
// library, and the values a copy could not store named at once.
import assert from 'node:assert/strict';
import { lstatSync, readFileSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { TOOL, makeSample, postJson, request, run, scratchDir, startViewer, toolOptions } from './support.mjs';

let dir;
let sample;
let viewer;
let base;  // "/TOKEN/api"

before(async () => {
  dir = scratchDir('endpoints');
  sample = join(dir, 'sample.jpg');
  makeSample(sample);
  viewer = await startViewer([sample]);
  base = `/${viewer.token}/api`;
});

after(async () => {
  if (viewer) assert.equal((await viewer.stop()).code, 0);
});

const toolJson = (args) => JSON.parse(run(TOOL, [...args, '--json']));
const without = (object, ...keys) => Object.fromEntries(Object.entries(object).filter(([k]) => !keys.includes(k)));

async function measure(body) {
  const r = await postJson(viewer.port, `${base}/files/0/measure`, body);
  assert.equal(r.status, 200, JSON.stringify(r.json));
  return r.json;
}

describe('one vocabulary with the tool', () => {
  test('the frame, a rectangle and a line are the tool\'s JSON, key for key', async () => {
    for (const params of [{}, { emissivity: '0.8', ambient: '30' }]) {
      const answer = await measure({
        parameters: params,
        percentiles: [1, 99],
        regions: [{ id: 'R1', kind: 'rect', x: 10, y: 10, width: 30, height: 20 },
          { id: 'L1', kind: 'line', x1: 20, y1: 100, x2: 140, y2: 70 }],
      });
      const what = JSON.stringify(params);
      const whole = toolJson(['stats', sample, '--percentiles', '1,99', ...toolOptions(params)]);
      assert.deepEqual(without(answer.frame, 'histogram'), without(whole, 'rect'), `${what}: the frame`);
      const rect = toolJson(['stats', sample, '--rect', '10,10,30,20', ...toolOptions(params)]);
      assert.deepEqual(answer.regions[0].statistics, without(rect, 'rect', 'shape', 'coordinates'), `${what}: R1`);
      const profile = toolJson(['profile', sample, '20,100', '140,70', ...toolOptions(params)]);
      assert.deepEqual(answer.regions[1].profile, without(profile, 'file'), `${what}: L1`);
      // The colour ranges by the palette's rule: the 1st to 99th
      // percentile, and the lowest to the highest temperature.
      assert.deepEqual([answer.ranges.automatic.low, answer.ranges.automatic.high].map(Math.fround),
        whole.percentiles.map((p) => Math.fround(p.temperature)), `${what}: automatic range`);
      assert.deepEqual(answer.ranges.extremes, { low: whole.min.temperature, high: whole.max.temperature });
    }
  });

  test('the parameters are numbers under the options\' names; the file\'s own in the tool\'s info', async () => {
    const info = await request(viewer.port, `${base}/files/0`);
    const stored = toolJson(['info', sample]).parameters;
    for (const name of ['emissivity', 'distance', 'ambient', 'humidity', 'reflected', 'offset']) {
      assert.equal(info.json.stored[name], stored[name], name);
      assert.equal(typeof info.json.parameters[name], 'number', name);
    }
  });

  test('a spot\'s series gives each frame\'s temperature and outcome as a profile does', async () => {
    const r = await request(viewer.port, `${base}/files/0/series?x=80&y=60`);
    assert.equal(r.status, 200);
    const s = toolJson(['spot', sample, '80', '60']);
    assert.deepEqual(r.json.series, [{ frame: 0, temperature: s.temperature, outcome: s.outcome }]);
  });
});

describe('the library\'s rules, sent to the page', () => {
  test('each palette carries its colours beyond the scale and a mark colour apart from the no-data colour', async () => {
    const session = (await request(viewer.port, `${base}/session`)).json;
    const rgb = (hex) => [0, 2, 4].map((i) => parseInt(hex.substr(i, 2), 16));
    const apart = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));
    assert.deepEqual(session.outcomes, ['measured', 'below the curve', 'above the curve', 'no object temperature']);
    assert.ok(session.palettes.length >= 3);
    for (const p of session.palettes) {
      for (const key of ['noData', 'below', 'above', 'mark']) assert.match(p[key], /^[0-9a-f]{6}$/, `${p.name} ${key}`);
      assert.ok(apart(rgb(p.mark), rgb(p.noData)) >= 64, `${p.name}: mark ${p.mark} near no-data ${p.noData}`);
    }
    // The isotherm's band is the tool's: yellow over the grey palette.
    assert.deepEqual(session.isotherm, { palette: 'grey', band: 'ffc800' });
  });

  test('a value the parameter block cannot hold is named at once, with the library\'s reason', async () => {
    const cases = [
      [{}, []],
      [{ emissivity: '0.96' }, []],
      [{ emissivity: '0.955' }, ['emissivity']],
      [{ emissivity: '0.955', distance: '2.5', ambient: '20.25' }, ['emissivity', 'ambient', 'distance']],
    ];
    for (const [params, names] of cases) {
      const answer = await measure({ parameters: params });
      const storable = answer.shown.storable;
      assert.deepEqual(storable.map((s) => s.parameter), names, JSON.stringify(params));
      for (const s of storable) {
        assert.match(s.message, new RegExp(`^${s.parameter} ${params[s.parameter].replace('.', '\\.')} cannot be stored`));
        assert.equal(s.stored, null);
      }
    }
  });
});

describe('view as PNG', () => {
  const png = (body) => postJson(viewer.port, `${base}/files/0/view.png`, body);

  test('is the tool\'s marked picture of the same marks, byte for byte', async () => {
    const cases = [
      [{}, []],
      [{ regions: [{ kind: 'rect', x: 10, y: 10, width: 30, height: 20 }, { kind: 'spot', x: 100, y: 50 }] },
        ['--rect', '10,10,30,20', '--spot', '100,50']],
      [{ palette: 'rainbow', range: { low: 20, high: 40 }, parameters: { emissivity: '0.8' },
        regions: [{ kind: 'ellipse', cx: 70, cy: 47, rx: 10.5, ry: 7.5 }] },
      ['--palette', 'rainbow', '--range', '20:40', '--emissivity', '0.8', '--ellipse', '70,47,10.5,7.5']],
      [{ isotherm: { low: 30, high: 40 } }, ['--isotherm', '30:40']],
    ];
    for (const [body, options] of cases) {
      const r = await png(body);
      assert.equal(r.status, 200, `${JSON.stringify(body)}: ${r.body}`);
      assert.equal(r.headers['content-type'], 'image/png');
      assert.match(r.headers['content-disposition'], /filename="sample\.png"/);
      const out = join(scratchDir('png'), 'sample.png');
      run(TOOL, ['export', sample, '-o', out, '--mark', ...options]);
      assert.ok(r.body.equals(readFileSync(out)), `${JSON.stringify(body)}: the tool's bytes`);
    }
  });

  test('a body of another shape is refused with the reason', async () => {
    for (const [body, reason] of [
      [{ palette: 'sepia' }, /no palette 'sepia'/],
      [{ range: { low: 40, high: 20 } }, /range: give two finite numbers/],
      [{ regions: [{ kind: 'spot', id: 'S1', x: 160, y: 0 }] }, /spot S1 lies outside the frame/],
      [{ regions: [{ kind: 'rect', x: 500, y: 500, width: 2, height: 2 }] }, /./],
    ]) {
      const r = await png(body);
      assert.equal(r.status, 400, JSON.stringify(body));
      assert.match(r.json.error, reason);
    }
  });
});

describe('measurement sets beside the picture', () => {
  test('a link at the set\'s name is neither read nor written through; the save replaces the link', async () => {
    const outside = join(dir, 'outside.json');
    const kept = '{"regions": [{"shape": "spot", "coordinates": "1,1"}]}\n';
    writeFileSync(outside, kept);
    const name = join(dir, 'sample.irtemp.json');
    symlinkSync(outside, name);
    const read = await request(viewer.port, `${base}/files/0/set`);
    assert.equal(read.status, 200);
    assert.equal(read.json.set, null);
    assert.match(read.json.error.text, /symbolic link/);
    const set = { regions: [{ shape: 'rect', coordinates: '10,10,30,20', label: 'R1' }], comment: '' };
    const saved = await postJson(viewer.port, `${base}/files/0/set`, set);
    assert.equal(saved.status, 200, JSON.stringify(saved.json));
    assert.equal(readFileSync(outside, 'utf8'), kept, 'the link\'s target is untouched');
    assert.ok(lstatSync(name).isFile());
    assert.deepEqual((await request(viewer.port, `${base}/files/0/set`)).json.set, set);
  });

  test('a set the tool would refuse is not written, and names its field', async () => {
    const before = readFileSync(join(dir, 'sample.irtemp.json'), 'utf8');
    const r = await postJson(viewer.port, `${base}/files/0/set`,
      { regions: [{ shape: 'rect', coordinates: '10,10,30' }] });
    assert.equal(r.status, 422);
    assert.equal(r.json.field, 'regions[0].coordinates');
    assert.equal(readFileSync(join(dir, 'sample.irtemp.json'), 'utf8'), before);
  });
});
