// Starting and stopping the viewer: the address it prints, its port, the
// browser it opens, Ctrl-C, and the inputs it refuses or shows with their
// fault.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, mkdirSync, readFileSync, unlinkSync, writeFileSync, existsSync } from 'node:fs';
import net from 'node:net';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { TOOL, fixture, launchBrowser, makeSample, request, scratchDir, spot, startViewer } from './support.mjs';

const dir = scratchDir('lifecycle');
const sample = join(dir, 'sample.jpg');
makeSample(sample);

// A port that nothing listens on now.
async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

async function waitFor(condition, what) {
  for (let i = 0; i < 100; i++) {
    if (condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`timed out waiting for ${what}`);
}

// The modules the page loads: its module script and, from there, every
// relative import, each fetched once; each must be served as JavaScript.
async function pageModules(port, token, html) {
  const seen = new Set();
  const queue = [...html.matchAll(/<script type="module" src="([^"]+)"/g)].map((m) => m[1]);
  while (queue.length) {
    const name = queue.shift().replace(/^\.\//, '');
    if (seen.has(name)) continue;
    seen.add(name);
    const answer = await request(port, `/${token}/${name}`);
    assert.equal(answer.status, 200, name);
    assert.match(answer.headers['content-type'], /^text\/javascript/, name);
    for (const m of answer.body.toString().matchAll(/^import [^;]*? from '([^']+)';/gms)) queue.push(m[1]);
  }
  return seen;
}

describe('the address', () => {
  test('printed with a new token each time; the page is served there', async () => {
    const a = await startViewer([sample]);
    const b = await startViewer([sample]);
    try {
      assert.notEqual(a.token, b.token);
      assert.notEqual(a.port, b.port);
      assert.match(a.output().stdout, /^irtemp view: 1 picture at\n/);
      const page = await request(a.port, `/${a.token}/`);
      assert.equal(page.status, 200);
      assert.match(page.headers['content-type'], /^text\/html/);
      assert.match(page.body.toString(), /<div id="readout"/);
      assert.equal((await request(a.port, `/${a.token}/style.css`)).status, 200, 'style.css');
      // The page's script and every module it imports, each served as JavaScript.
      const modules = await pageModules(a.port, a.token, page.body.toString());
      assert.ok(modules.size > 1, `the page is several modules: ${[...modules].join(', ')}`);
      const bare = await request(a.port, `/${a.token}`);
      assert.equal(bare.status, 302);
      assert.equal(bare.headers.location, `/${a.token}/`);
    } finally {
      await a.stop();
      await b.stop();
    }
  });

  test('--port N is used; a port in use is refused with the reason', async () => {
    const port = await freePort();
    const a = await startViewer([sample], { args: ['--no-open', '--port', String(port)] });
    try {
      assert.equal(a.port, port);
      const second = spawnSync(TOOL, ['view', sample, '--no-open', '--port', String(port)],
        { encoding: 'utf8', timeout: 10000 });
      assert.equal(second.status, 1);
      assert.match(second.stderr, new RegExp(`cannot listen on 127\\.0\\.0\\.1:${port}`));
    } finally {
      await a.stop();
    }
    const bad = spawnSync(TOOL, ['view', sample, '--port', '70000'], { encoding: 'utf8', timeout: 10000 });
    assert.equal(bad.status, 2);
  });

  test('without --no-open xdg-open gets a page that takes the browser to the address', async () => {
    const bin = join(dir, 'bin');
    mkdirSync(bin, { recursive: true });
    const record = join(dir, 'opened.txt');
    writeFileSync(join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s' "$1" > '${record}'\n`);
    chmodSync(join(bin, 'xdg-open'), 0o755);
    const env = { ...process.env, PATH: `${bin}:${process.env.PATH}` };
    const a = await startViewer([sample], { args: [], env });
    try {
      await waitFor(() => existsSync(record) && readFileSync(record, 'utf8') !== '', 'xdg-open');
      const handed = readFileSync(record, 'utf8');
      assert.ok(!handed.includes(a.token), handed);
      const browser = await launchBrowser();
      try {
        const page = await browser.newPage();
        await page.goto(`file://${handed}`);
        await page.waitForURL(a.url);
        await page.waitForFunction(() => window.irtempView && window.irtempView.updates > 0);
      } finally {
        await browser.close();
      }
    } finally {
      await a.stop();
    }
  });
});

describe('stopping', () => {
  for (const signal of ['SIGINT', 'SIGTERM']) {
    test(`${signal} stops the viewer with exit code 0, also with a browser connected`, async () => {
      const a = await startViewer([sample]);
      const browser = await launchBrowser();
      try {
        const page = await browser.newPage();
        await page.goto(a.url);
        await page.waitForFunction(() => window.irtempView && window.irtempView.updates > 0);
        a.child.kill(signal);
        const { code } = await a.exited;
        assert.equal(code, 0);
        assert.match(a.output().stdout, /irtemp view: stopped\n$/);
      } finally {
        await browser.close();
      }
    });
  }
});

describe('inputs', () => {
  const runView = (...args) => spawnSync(TOOL, ['view', '--no-open', ...args], { encoding: 'utf8', timeout: 10000 });
  // The one line of the tool for a file that it cannot open, named as it
  // is in folder (without "irtemp: ").
  const toolLine = (folder, name) => {
    const r = spawnSync(TOOL, ['info', name], { cwd: folder, encoding: 'utf8', timeout: 10000 });
    assert.equal(r.status, 1, `irtemp info ${name}: ${r.stderr}`);
    assert.match(r.stderr, /^irtemp: [^\n]+\n$/);
    return r.stderr.slice('irtemp: '.length, -1);
  };
  // A copy of the sample whose trailer points past the file's end.
  const writeDamaged = (path) => {
    const damaged = readFileSync(sample);
    damaged.writeInt32LE(damaged.length * 2, damaged.length - 4);
    writeFileSync(path, damaged);
  };

  test('a missing file, a file without measurement data, or a folder without pictures: exit 1 with the reason', () => {
    const plain = join(dir, 'plain.jpg');
    writeFileSync(plain, Buffer.from([0xff, 0xd8, 0xff, 0xd9]));
    const empty = join(dir, 'empty');
    mkdirSync(empty, { recursive: true });
    const cases = [
      [join(dir, 'missing.jpg'), /missing\.jpg/],
      [plain, /not a radiometric|radiometric/],
      [empty, /no picture to show/],
    ];
    for (const [input, message] of cases) {
      const r = runView(input);
      assert.equal(r.status, 1, `${input}: ${r.stderr}`);
      assert.match(r.stderr, message);
      assert.equal(r.stderr.trim().split('\n').length, 1, 'one line');
    }
    assert.equal(runView().status, 2, 'no input');
  });

  test("a file named that cannot be opened: the tool's own line for it", () => {
    const folder = join(dir, 'refused');
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, 'plain.jpg'), Buffer.from([0xff, 0xd8, 0xff, 0xd9]));
    writeFileSync(join(folder, 'text.jpg'), 'no picture\n'.repeat(100));
    writeDamaged(join(folder, 'damaged.jpg'));
    spawnSync('mkfifo', [join(folder, 'pipe.jpg')]);
    const size = readFileSync(sample).length;
    const expected = {
      'missing.jpg': 'cannot open missing.jpg: No such file or directory',
      'plain.jpg': 'plain.jpg is not a radiometric image file: a JPEG picture without measurement data',
      'text.jpg': 'text.jpg is not a radiometric image file: it does not begin with a JPEG picture',
      'damaged.jpg': `damaged.jpg is damaged (trailer): it gives the picture a length of ${2 * size} bytes, ` +
        `outside the file's ${size} bytes`,
      'pipe.jpg': 'cannot open pipe.jpg: it is no ordinary file (a pipe, a device or a socket)',
    };
    for (const [name, line] of Object.entries(expected)) {
      const r = spawnSync(TOOL, ['view', '--no-open', name], { cwd: folder, encoding: 'utf8', timeout: 10000 });
      assert.equal(r.status, 1, `${name}: ${r.stderr}`);
      assert.equal(r.stderr, `irtemp: ${toolLine(folder, name)}\n`, name);
      assert.equal(r.stderr, `irtemp: ${line}\n`, name);
    }
  });

  test('a damaged picture in a folder is listed and its fault shown on the page', async () => {
    const folder = join(dir, 'mixed');
    mkdirSync(folder, { recursive: true });
    makeSample(join(folder, 'a-good.jpg'));
    writeDamaged(join(folder, 'b-damaged.jpg'));
    makeSample(join(folder, 'c-pipe.jpg'));
    const a = await startViewer([folder]);
    const browser = await launchBrowser();
    try {
      const info = await request(a.port, `/${a.token}/api/files/1`);
      assert.equal(info.status, 422);
      assert.match(info.json.error, /damaged|trailer/);
      assert.equal(info.json.error, toolLine(folder, 'b-damaged.jpg'));
      // A picture listed that is a pipe by the time it is opened.
      unlinkSync(join(folder, 'c-pipe.jpg'));
      spawnSync('mkfifo', [join(folder, 'c-pipe.jpg')]);
      const pipe = await request(a.port, `/${a.token}/api/files/2`);
      assert.equal(pipe.status, 422);
      assert.equal(pipe.json.error, 'cannot open c-pipe.jpg: it is no ordinary file (a pipe, a device or a socket)');
      assert.equal(pipe.json.error, toolLine(folder, 'c-pipe.jpg'));
      const page = await browser.newPage();
      await page.goto(a.url);
      await page.waitForFunction(() => window.irtempView && window.irtempView.updates > 0);
      await page.selectOption('#file-list', '1');
      await page.waitForFunction(() => document.getElementById('readout').textContent.startsWith('this picture cannot'));
      assert.match(await page.textContent('#readout'), /trailer|damaged/);
      assert.equal(await page.textContent('#readout'),
        `this picture cannot be shown: ${toolLine(folder, 'b-damaged.jpg')}`);
      await page.locator('#readout').click();  // the keys go to the page, not the list
      await page.keyboard.press('ArrowRight');
      await page.waitForFunction(() => document.getElementById('readout').textContent.includes('c-pipe.jpg'));
      assert.equal(await page.textContent('#readout'), `this picture cannot be shown: ${pipe.json.error}`);
      await page.keyboard.press('ArrowRight');  // from the last picture to the first
      await page.waitForFunction(() => window.irtempView.updates > 1);
      assert.match(await page.textContent('#file-path'), /a-good\.jpg$/);
    } finally {
      await browser.close();
      await a.stop();
    }
  });

  test("a picture whose own humidity lies outside the accepted range is measured with it; a change names it", async () => {
    const odd = join(dir, 'odd-humidity.jpg');
    fixture('derive', sample, odd, '0.95', '23', '1.5');
    const a = await startViewer([odd]);
    try {
      const base = `/${a.token}/api/files/0`;
      const info = await request(a.port, base);
      assert.equal(info.status, 200);
      assert.equal(info.json.parameters.humidity, 1.5);
      assert.match(info.json.refusedAtLoad, /humidity 1\.5 is outside the accepted range 0 to 1/);
      const pixel = async (query) => {
        const r = await request(a.port, `${base}/frame${query}`);
        assert.equal(r.status, 200, query);
        return r.body.readFloatLE(8 + (60 * 160 + 80) * 4);
      };
      const own = Math.fround(spot(odd, 80, 60).temperature);
      assert.equal(await pixel(''), own);
      assert.equal(await pixel('?humidity=1.5'), own);
      const changed = await request(a.port, `${base}/frame?emissivity=0.9`);
      assert.equal(changed.status, 422);
      assert.deepEqual(changed.json.refusals.map((r) => r.parameter), ['humidity']);
      assert.match(changed.json.refusals[0].message,
        /^the file's humidity 1\.5 is outside the accepted range 0 to 1\b.*; give humidity as well$/);
      assert.equal(await pixel('?emissivity=0.9&humidity=0.6'),
        Math.fround(spot(odd, 80, 60, { emissivity: '0.9', humidity: '0.6' }).temperature));
      assert.equal(await pixel(''), own, 'its own parameters again');
    } finally {
      await a.stop();
    }
  });
});
