// The viewer among other local processes: a neighbour that may write the
// served folder, clients that hold connections open or send without end,
// other users who read command lines. Each race and flood is bounded in
// count and time and goes to 127.0.0.1 alone.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import {
  copyFileSync, existsSync, lstatSync, mkdirSync, readFileSync, readdirSync, symlinkSync, unlinkSync, writeFileSync,
} from 'node:fs';
import net from 'node:net';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  artifactsDir, fixture, makeSample, postJson, request, run, scratchDir, startViewer, MAKE_SAMPLE,
} from './support.mjs';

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

// The viewer's resident memory in MiB, from /proc.
const rssMiB = (pid) => Number(/VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;

// A connection to the viewer that sends the bytes of next() one piece per
// gap ms while the server keeps it open, for at most seconds; resolves to
// the bytes sent and the answer's status (0 for none).
function dribble(port, next, gap, seconds) {
  return new Promise((resolve) => {
    const socket = net.connect({ host: '127.0.0.1', port });
    let sent = 0;
    let answer = '';
    let timer = null;
    const end = Date.now() + seconds * 1000;
    const done = () => {
      clearTimeout(timer);
      socket.destroy();
      const m = /^HTTP\/1\.[01] (\d{3})/.exec(answer);
      resolve({ sent, status: m ? Number(m[1]) : 0 });
    };
    const pump = () => {
      if (Date.now() >= end || socket.destroyed) return done();
      const piece = next(sent);
      if (piece === null) return done();
      socket.write(piece, () => { sent += piece.length; timer = setTimeout(pump, gap); });
    };
    socket.on('connect', pump);
    socket.on('data', (d) => { answer += d.toString('latin1'); });
    socket.on('error', done);
    socket.on('close', done);
  });
}

// Opens count connections that send nothing; close() ends them.
async function idleConnections(port, count) {
  const sockets = await Promise.all(Array.from({ length: count }, () => new Promise((resolve) => {
    const s = net.connect({ host: '127.0.0.1', port });
    s.on('connect', () => resolve(s));
    s.on('error', () => resolve(s));
  })));
  return { sockets, close: () => sockets.forEach((s) => s.destroy()) };
}

describe('clients that hold connections or send without end', () => {
  let dir; let viewer; let base;
  before(async () => {
    dir = scratchDir('neighbours-flood');
    makeSample(join(dir, 'a.jpg'));
    viewer = await startViewer([dir]);
    base = `/${viewer.token}`;
  });
  after(async () => {
    if (viewer) assert.equal((await viewer.stop()).code, 0);
  });

  test('headers without end are refused early and the memory they took is not kept', async () => {
    const before = rssMiB(viewer.child.pid);
    const line = Buffer.from(`X-Filler: ${'f'.repeat(4000)}\r\n`);
    const heads = [
      // without the token: refused at the request line
      (n) => (n === 0 ? Buffer.from('GET /api/session HTTP/1.1\r\n') : line),
      // with it: refused once the head passes its limits
      (n) => (n === 0 ? Buffer.from(`GET ${base}/api/session HTTP/1.1\r\nHost: 127.0.0.1:${viewer.port}\r\n`) : line),
    ];
    const flood = await Promise.all(Array.from({ length: 6 }, (_, i) =>
      dribble(viewer.port, (n) => (n > 64 * 1024 * 1024 ? null : heads[i % 2](n)), 0, 10)));
    for (const [i, f] of flood.entries()) {
      assert.ok([403, 431].includes(f.status), `connection ${i}: ${f.status} after ${f.sent} bytes`);
      assert.ok(f.sent < 8 * 1024 * 1024, `connection ${i} sent ${f.sent} bytes before it was stopped`);
    }
    const many = Array.from({ length: 100 }, (_, i) => `X-${i}: 1\r\n`).join('');
    const counted = await dribble(viewer.port, (n) => (n ? null : Buffer.from(
      `GET ${base}/api/session HTTP/1.1\r\nHost: 127.0.0.1:${viewer.port}\r\n${many}\r\n`)), 0, 5);
    assert.equal(counted.status, 431, 'more than 64 header lines');
    const grown = rssMiB(viewer.child.pid) - before;
    assert.ok(grown < 32, `the viewer grew by ${grown.toFixed(1)} MiB`);
    assert.equal((await request(viewer.port, `${base}/api/session`)).status, 200);
  });

  test('the page is answered at once beside slow and idle clients', async () => {
    const idle = await idleConnections(viewer.port, 500);
    // One byte of a request line every 300 ms, 40 times over.
    const slow = Array.from({ length: 40 }, () =>
      dribble(viewer.port, (n) => Buffer.from('GET /'.concat('a'.repeat(100)).slice(n, n + 1) || 'a'), 300, 8));
    try {
      for (let i = 0; i < 10; i++) {
        const start = Date.now();
        const r = await request(viewer.port, i % 2 ? `${base}/api/files/0/frame` : `${base}/api/session`);
        assert.equal(r.status, 200);
        assert.ok(Date.now() - start < 1500, `request ${i} took ${Date.now() - start} ms`);
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
    } finally {
      idle.close();
    }
    for (const s of await Promise.all(slow)) assert.ok([0, 403, 408].includes(s.status), String(s.status));
  });

  test('a request that stops half way is answered 408 at its deadline', async () => {
    const start = Date.now();
    const r = await dribble(viewer.port, (n) => (n ? Buffer.from('') : Buffer.from(
      `GET ${base}/api/session HTTP/1.1\r\nHost: 127.0.0.1:${viewer.port}\r\n`)), 500, 15);
    assert.equal(r.status, 408);
    assert.ok(Date.now() - start < 12000);
  });
});

describe('stopping and starting', () => {
  test('one Ctrl-C stops the viewer within two seconds whatever its clients do', async () => {
    const dir = scratchDir('neighbours-stop');
    makeSample(join(dir, 'a.jpg'));
    const viewer = await startViewer([dir]);
    const idle = await idleConnections(viewer.port, 200);
    const slow = Array.from({ length: 20 }, () => dribble(viewer.port, () => Buffer.from('G'), 300, 20));
    const half = dribble(viewer.port, (n) => (n ? Buffer.from('x') : Buffer.from(
      `POST /${viewer.token}/api/files/0/measure HTTP/1.1\r\nHost: 127.0.0.1:${viewer.port}\r\n` +
      'Content-Type: application/json\r\nContent-Length: 100000\r\n\r\n')), 300, 20);
    await new Promise((resolve) => setTimeout(resolve, 500));
    const start = Date.now();
    const { code } = await viewer.stop();
    const took = Date.now() - start;
    idle.close();
    await Promise.all([...slow, half]);
    assert.equal(code, 0);
    assert.ok(took < 2000, `stopped after ${took} ms`);
  });

  test('the browser is handed a page only this user can read, never the token on a command line', async () => {
    const dir = scratchDir('neighbours-open');
    makeSample(join(dir, 'a.jpg'));
    const bin = join(dir, 'bin');
    mkdirSync(bin);
    const log = join(dir, 'launched.json');
    // A stand-in for xdg-open: records its arguments and what it was handed.
    writeFileSync(join(bin, 'xdg-open'), `#!${process.execPath}
const fs = require('fs');
const file = process.argv[2];
const st = fs.statSync(file);
const folder = fs.statSync(require('path').dirname(file));
fs.writeFileSync(${JSON.stringify(log)}, JSON.stringify({ argv: process.argv.slice(2), mode: st.mode & 0o777,
  folderMode: folder.mode & 0o777, uid: st.uid, text: fs.readFileSync(file, 'utf8') }));
`, { mode: 0o755 });
    const viewer = await startViewer([join(dir, 'a.jpg')],
      { args: [], env: { ...process.env, PATH: `${bin}:${process.env.PATH}`, XDG_RUNTIME_DIR: '' } });
    for (let i = 0; i < 100 && !existsSync(log); i++) await new Promise((resolve) => setTimeout(resolve, 50));
    const launched = JSON.parse(readFileSync(log, 'utf8'));
    const handed = launched.argv[0];
    assert.equal((await viewer.stop()).code, 0);
    assert.equal(launched.argv.length, 1);
    assert.doesNotMatch(launched.argv.join(' '), new RegExp(viewer.token));
    assert.equal(launched.mode, 0o600);
    assert.equal(launched.folderMode, 0o700);
    assert.equal(launched.uid, process.getuid());
    assert.ok(launched.text.includes(`url=${viewer.url}`), launched.text);
    assert.equal(existsSync(handed), false, 'the page is removed when the viewer stops');
  });
});

describe('links planted after the start', () => {
  test('a picture whose name now leads out of the folder is not opened; one that stays inside is', async () => {
    const dir = scratchDir('neighbours-links');
    const folder = join(dir, 'pictures');
    const outside = join(dir, 'outside');
    mkdirSync(folder);
    mkdirSync(outside);
    for (const name of ['a.jpg', 'b.jpg', 'c.jpg']) makeSample(join(folder, name));
    fixture('derive', join(folder, 'a.jpg'), join(outside, 'secret.jpg'), '0.5', '30');
    const viewer = await startViewer([folder]);
    const base = `/${viewer.token}`;
    try {
      unlinkSync(join(folder, 'b.jpg'));
      symlinkSync(join(outside, 'secret.jpg'), join(folder, 'b.jpg'));
      unlinkSync(join(folder, 'c.jpg'));
      symlinkSync(join(folder, 'a.jpg'), join(folder, 'c.jpg'));
      for (const what of ['', '/frame', '/picture.jpg', '/temperatures.csv']) {
        const r = await request(viewer.port, `${base}/api/files/1${what}`);
        assert.equal(r.status, 422, `${what}: ${r.status}`);
        assert.match(r.json.error, /b\.jpg leads out of its folder/);
      }
      const inside = await request(viewer.port, `${base}/api/files/2`);
      assert.equal(inside.status, 200);
      assert.equal(inside.json.userData, null);
    } finally {
      await viewer.stop();
    }
  });
});

describe('a survey of 2,000 pictures', () => {
  test('-r takes the subfolders; the viewer keeps a few dozen pictures open, its memory bounded', async () => {
    const dir = scratchDir('neighbours-survey');
    const sample = join(dir, 'sample.jpg');
    makeSample(sample);
    const survey = join(dir, 'survey');
    mkdirSync(join(survey, 'day-2'), { recursive: true });
    for (let i = 0; i < 2000; i++) {
      copyFileSync(sample, join(survey, i < 1000 ? '' : 'day-2', `p${String(i).padStart(4, '0')}.jpg`));
    }
    const flat = await startViewer([survey]);
    await flat.stop();
    assert.match(flat.output().stdout, /^irtemp view: 1000 pictures \(1 subfolder not searched: -r takes them too\) at\n/);

    // Under AddressSanitizer freed memory waits in a quarantine of 256 MiB,
    // which would read as growth: a small one keeps the figure the viewer's.
    const asan = [process.env.ASAN_OPTIONS, 'quarantine_size_mb=8'].filter(Boolean).join(':');
    const viewer = await startViewer([survey],
      { args: ['--no-open', '-r'], env: { ...process.env, ASAN_OPTIONS: asan } });
    try {
      assert.match(viewer.output().stdout, /^irtemp view: 2000 pictures at\n/);
      const base = `/${viewer.token}`;
      let early = 0;
      for (let i = 0; i < 2000; i++) {
        const r = await request(viewer.port, `${base}/api/files/${i}/frame`);
        assert.equal(r.status, 200, `picture ${i}`);
        if (i === 49) early = rssMiB(viewer.child.pid);
      }
      const last = rssMiB(viewer.child.pid);
      const info = await request(viewer.port, `${base}/api/files/1999`);
      assert.equal(info.json.shown, `${survey}/day-2/p1999.jpg`);
      writeFileSync(join(artifactsDir(), 'memory.txt'),
        `view: resident memory after 50 pictures ${early.toFixed(1)} MiB, after 2000 ${last.toFixed(1)} MiB\n`);
      assert.ok(last - early < 40, `grew by ${(last - early).toFixed(1)} MiB from picture 50 to 2000`);
    } finally {
      await viewer.stop();
    }
  });
});
