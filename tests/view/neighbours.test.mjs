// The viewer among other local processes: a neighbour that may write the
// served folder, clients that hold connections open or send without end,
// other users who read command lines. Each race and flood is bounded in
// count and time and goes to 127.0.0.1 alone.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import {
  existsSync, lstatSync, mkdirSync, readFileSync, readdirSync, symlinkSync, unlinkSync, writeFileSync,
} from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fixture, makeSample, postJson, request, run, scratchDir, startViewer, MAKE_SAMPLE } from './support.mjs';

// A neighbour process: node running script with args, once it has said
// "ready"; stop() ends it and resolves to what it printed after that.
async function neighbour(script, args) {
  const child = spawn(process.execPath, ['-e', script, ...args], { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  const exited = new Promise((resolve) => child.on('exit', resolve));
  await new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      out += d;
      if (out.startsWith('ready\n')) resolve();
    });
    exited.then(() => reject(new Error(`the neighbour ended: ${out}`)));
  });
  return { stop: async () => { child.kill('SIGTERM'); await exited; return out.slice('ready\n'.length); } };
}

// Swaps an empty file at argv[1] for a link to argv[2] whenever it sees
// one, for at most 20 s: what a neighbour does to a name reserved before
// the copy is written.
const SWAP_EMPTY_FOR_LINK = `
  const fs = require('fs');
  const [name, target] = process.argv.slice(1);
  const end = Date.now() + 20000;
  let swaps = 0;
  process.on('SIGTERM', () => { process.stdout.write(String(swaps)); process.exit(0); });
  process.stdout.write('ready\\n');
  (function loop() {
    for (let i = 0; i < 2000; i++) {
      try {
        const st = fs.lstatSync(name);
        if (st.isFile() && st.size === 0) { fs.unlinkSync(name); fs.symlinkSync(target, name); swaps++; }
      } catch {}
    }
    if (Date.now() < end) setImmediate(loop);
  })();
`;

describe('Save as against a neighbour that writes the folder', () => {
  let dir; let folder; let outside; let viewer; let base;
  before(async () => {
    dir = scratchDir('neighbours-save');
    folder = join(dir, 'pictures');
    outside = join(dir, 'outside');
    mkdirSync(folder);
    mkdirSync(outside);
    makeSample(join(folder, 'a-picture.jpg'));
    const twelve = join(dir, 'twelve.jpg');
    run(MAKE_SAMPLE, ['--frames', '12', twelve]);
    fixture('repeat', twelve, join(folder, 'b-long.jpg'), '2000');
    writeFileSync(join(outside, 'victim.jpg'), 'precious');
    viewer = await startViewer([folder]);
    base = `/${viewer.token}`;
  });
  after(async () => {
    if (viewer) assert.equal((await viewer.stop()).code, 0);
  });

  test('a link put at the name while a long sequence is copied is never written through', async () => {
    const name = join(folder, 'race.jpg');
    const swapper = await neighbour(SWAP_EMPTY_FOR_LINK, [name, join(outside, 'victim.jpg')]);
    const r = await postJson(viewer.port, `${base}/api/files/1/save`, { name: 'race.jpg', note: 'race' });
    const swaps = await swapper.stop();
    assert.equal(readFileSync(join(outside, 'victim.jpg'), 'utf8'), 'precious', `answer ${r.status}, ${swaps} swap(s)`);
    assert.ok(r.status === 200 || r.status === 409, `${r.status} ${JSON.stringify(r.json)}`);
    if (r.status === 200) {
      assert.ok(lstatSync(name).isFile(), 'the copy itself lies at the name');
      assert.equal(JSON.parse(fixture('describe', name)).userData, 'race');
    }
    assert.deepEqual(readdirSync(folder).filter((n) => n.startsWith('.')), [], 'no hidden file stays behind');
  });

  test("a failed save removes nothing that another save wrote to the same name", async () => {
    const name = join(folder, 'shared.jpg');
    if (existsSync(name)) unlinkSync(name);
    // A: all 2,000 frames, with an emissivity their blocks cannot store.
    const failing = postJson(viewer.port, `${base}/api/files/1/save`,
      { name: 'shared.jpg', writeParameters: true, parameters: { emissivity: '0.955' } });
    for (let i = 0; i < 60 && !existsSync(name); i++) await new Promise((r) => setTimeout(r, 5));
    // B: another picture to the same name, replacing what is there.
    const other = await postJson(viewer.port, `${base}/api/files/0/save`, { name: 'shared.jpg', note: 'B', overwrite: true });
    const a = await failing;
    assert.equal(a.status, 422, JSON.stringify(a.json));
    assert.equal(other.status, 200, JSON.stringify(other.json));
    assert.ok(existsSync(name), "B's copy is still there");
    assert.equal(JSON.parse(fixture('describe', name)).userData, 'B');
  });

  test('a replaced copy keeps its permission bits', async () => {
    const name = join(folder, 'kept.jpg');
    writeFileSync(name, 'old', { mode: 0o640 });
    const r = await postJson(viewer.port, `${base}/api/files/0/save`, { name: 'kept.jpg', note: 'new', overwrite: true });
    assert.equal(r.status, 200, JSON.stringify(r.json));
    assert.equal(lstatSync(name).mode & 0o777, 0o640);
    assert.equal(JSON.parse(fixture('describe', name)).userData, 'new');
  });

  test('a link planted at a free name before the save is not replaced without overwrite', async () => {
    symlinkSync(join(outside, 'victim.jpg'), join(folder, 'planted.jpg'));
    for (const overwrite of [false, true]) {
      const r = await postJson(viewer.port, `${base}/api/files/0/save`, { name: 'planted.jpg', note: 'x', overwrite });
      assert.equal(r.status, 409);
      assert.equal(r.json.replaceable, false);
    }
    assert.equal(readFileSync(join(outside, 'victim.jpg'), 'utf8'), 'precious');
  });
});
