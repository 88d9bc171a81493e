// Hostile requests against the running viewer: each gets a 4xx with a
// message, and the server goes on answering the page. Only requests with
// the token, only on the loopback address and under the viewer's own host
// name; only the pictures named or inside the folders named; limits on
// bodies and query values; Save as never leaves the picture's folder and
// never replaces a file unasked.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, symlinkSync, writeFileSync, existsSync, readdirSync } from 'node:fs';
import net from 'node:net';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { makeSample, postJson, rawRequest, request, scratchDir, startViewer } from './support.mjs';

let dir;
let folder;
let outside;
let viewer;
let base;  // "/TOKEN"

before(async () => {
  dir = scratchDir('security');
  folder = join(dir, 'pictures');
  outside = join(dir, 'outside');
  mkdirSync(folder);
  mkdirSync(outside);
  makeSample(join(folder, 'inside.jpg'));
  makeSample(join(outside, 'secret.jpg'));
  writeFileSync(join(outside, 'secret.txt'), 'not for the page');
  // A link inside the folder that leads out of it, and one that stays in.
  symlinkSync(join(outside, 'secret.jpg'), join(folder, 'link-out.jpg'));
  symlinkSync(join(folder, 'inside.jpg'), join(folder, 'link-in.jpg'));
  // Pictures by their extension in any letter case; hidden files and others
  // are no pictures of the folder.
  makeSample(join(folder, 'zz-upper.JPEG'));
  makeSample(join(folder, '.hidden.jpg'));
  writeFileSync(join(folder, 'notes.txt'), 'a note');
  mkdirSync(join(folder, 'sub.jpg'));
  viewer = await startViewer([folder]);
  base = `/${viewer.token}`;
});

after(async () => {
  if (viewer) assert.equal((await viewer.stop()).code, 0);
});

// The server still serves the page after whatever came before.
async function stillServing() {
  const r = await request(viewer.port, `${base}/api/session`);
  assert.equal(r.status, 200);
  return r.json;
}

describe('the token and the address', () => {
  test('the token is 128 random bits in the address', () => {
    assert.match(viewer.token, /^[0-9a-f]{32}$/);
    assert.equal(viewer.url, `http://127.0.0.1:${viewer.port}/${viewer.token}/`);
  });

  const refused = [
    ['no token', () => '/api/session'],
    ['no token, the page', () => '/'],
    ['a wrong token', () => `/${'0'.repeat(32)}/api/session`],
    ['the token cut short', () => `${base.slice(0, -1)}/api/session`],
    ['the token with more after it', () => `${base}0/api/session`],
    ['the token in upper case', () => `${base.toUpperCase()}/api/session`],
    ['the token in the query only', () => `/api/session?token=${viewer.token}`],
  ];
  for (const [name, path] of refused) {
    test(`refused with 403: ${name}`, async () => {
      const r = await request(viewer.port, path());
      assert.equal(r.status, 403);
      assert.match(r.json.error, /token/);
    });
  }

  test('another host name is refused (DNS rebinding), the own ones are served', async () => {
    for (const host of ['evil.example', `evil.example:${viewer.port}`, `127.0.0.1:${viewer.port + 1}`]) {
      const r = await request(viewer.port, `${base}/api/session`, { headers: { Host: host } });
      assert.equal(r.status, 403, `Host: ${host}`);
    }
    const none = await rawRequest(viewer.port, `GET ${base}/api/session HTTP/1.1\r\nConnection: close\r\n\r\n`);
    assert.equal(none.status, 403, 'no Host header');
    const local = await request(viewer.port, `${base}/api/session`, { headers: { Host: `localhost:${viewer.port}` } });
    assert.equal(local.status, 200);
  });

  test('only 127.0.0.1 listens: another loopback address is refused', async () => {
    await new Promise((resolve, reject) => {
      const socket = net.connect({ host: '127.0.0.2', port: viewer.port });
      socket.on('connect', () => { socket.destroy(); reject(new Error('127.0.0.2 was answered')); });
      socket.on('error', (e) => { assert.equal(e.code, 'ECONNREFUSED'); resolve(); });
    });
  });

  test('a POST from another origin is refused', async () => {
    const r = await postJson(viewer.port, `${base}/api/files/0/save`, { name: 'x.jpg' },
      { Origin: 'http://evil.example' });
    assert.equal(r.status, 403);
    assert.equal(existsSync(join(folder, 'x.jpg')), false);
  });

  test('the answers forbid framing, sniffing and outside scripts', async () => {
    const r = await request(viewer.port, `${base}/`);
    assert.equal(r.status, 200);
    assert.match(r.headers['content-security-policy'], /default-src 'none'; script-src 'self'/);
    assert.match(r.headers['content-security-policy'], /frame-ancestors 'none'/);
    assert.equal(r.headers['x-content-type-options'], 'nosniff');
    assert.equal(r.headers['referrer-policy'], 'no-referrer');
  });
});

describe('only the pictures named', () => {
  test('a folder lists its pictures, not a link that leads out of it, nor hidden files or folders', async () => {
    const session = await stillServing();
    assert.deepEqual(session.files.map((f) => f.name), ['inside.jpg', 'link-in.jpg', 'zz-upper.JPEG']);
  });

  const paths = [
    ['.. in the path', () => `${base}/../../etc/passwd`, 404],
    ['.. encoded', () => `${base}/%2e%2e/%2e%2e/etc/passwd`, 404],
    ['.. with encoded slashes', () => `${base}/..%2f..%2f..%2fetc%2fpasswd`, 404],
    ['.. into the outside folder', () => `${base}/api/files/../../../outside/secret.jpg`, 404],
    ['an absolute path', () => `${base}//etc/passwd`, 404],
    ['an absolute path as a picture', () => `${base}/api/files//etc/passwd/frame`, 404],
    ['a picture by name', () => `${base}/api/files/secret.jpg/frame`, 404],
    ['a picture beyond the list', () => `${base}/api/files/3/frame`, 404],
    ['a huge picture number', () => `${base}/api/files/99999999999999999999/frame`, 404],
    ['a negative picture number', () => `${base}/api/files/-1/frame`, 404],
    ['a page file that is not there', () => `${base}/secret.txt`, 404],
    ['a NUL in the path', () => `${base}/app.js%00.png`, 404],
  ];
  for (const [name, path, status] of paths) {
    test(`refused: ${name}`, async () => {
      const r = await rawRequest(viewer.port,
        `GET ${path()} HTTP/1.1\r\nHost: 127.0.0.1:${viewer.port}\r\nConnection: close\r\n\r\n`);
      assert.equal(r.status, status, r.text.slice(0, 200));
      assert.doesNotMatch(r.text, /root:|not for the page/);
    });
  }
});

describe('limits and malformed requests', () => {
  const frame = () => `${base}/api/files/0/frame`;
  const queries = [
    ['a query longer than the server takes', () => `${frame()}?emissivity=${'9'.repeat(10000)}`, 414],
    ['a query value beyond 64 bytes', () => `${frame()}?emissivity=0.${'9'.repeat(80)}`, 400],
    ['more than 16 query parameters', () => `${frame()}?${Array.from({ length: 20 }, (_, i) => `emissivity=${i}`).join('&')}`, 400],
    ['an unknown query parameter', () => `${frame()}?colour=red`, 400],
    ['a parameter given twice', () => `${frame()}?emissivity=0.9&emissivity=0.8`, 400],
    ['a parameter that is no number', () => `${frame()}?emissivity=abc`, 422],
    ['a parameter that is not finite', () => `${frame()}?emissivity=inf`, 422],
    ['a parameter outside its range', () => `${frame()}?distance=-1`, 422],
  ];
  for (const [name, path, status] of queries) {
    test(`${status}: ${name}`, async () => {
      const r = await request(viewer.port, path());
      assert.equal(r.status, status);
      if (status !== 414) assert.equal(typeof r.json.error, 'string');
    });
  }

  // Closed at once with the client's bytes unread, the connection would be
  // reset, and a client still sending would see the reset, not the answer.
  test('a refusal reaches a client that goes on sending after it', async () => {
    const answer = await new Promise((resolve, reject) => {
      const socket = net.connect(viewer.port, '127.0.0.1');
      let text = '';
      let timer;
      socket.on('connect', () => {
        socket.write(`GET /api/session HTTP/1.1\r\nX-Filler: ${'f'.repeat(200 * 1024)}`);
        let rounds = 0;
        timer = setInterval(() => {
          if (++rounds > 80) {
            clearInterval(timer);
            socket.end();
          } else {
            socket.write('f'.repeat(1024));
          }
        }, 5);
      });
      socket.on('data', (chunk) => { text += chunk.toString('latin1'); });
      socket.on('end', () => { clearInterval(timer); resolve(text); });
      socket.on('error', (e) => {
        clearInterval(timer);
        reject(new Error(`${e.code} after ${text.length} bytes of the answer`));
      });
    });
    assert.match(answer, /^HTTP\/1\.1 4(03|31) /);
    await stillServing();
  });

  test('a JSON number beyond what a float holds is refused as out of range', async () => {
    const r = await postJson(viewer.port, `${base}/api/files/0/measure`, '{"parameters": {"emissivity": 1e40}}');
    assert.equal(r.status, 422);
    assert.match(r.json.error, /^emissivity: 1e\+?40 is out of range \(accepted: 0\.001 to/);
  });

  test('a refused parameter names its accepted range', async () => {
    const r = await request(viewer.port, `${frame()}?emissivity=1.001&humidity=60`);
    assert.equal(r.status, 422);
    assert.deepEqual(r.json.refusals.map((x) => x.parameter), ['emissivity', 'humidity']);
    assert.match(r.json.refusals[0].message, /accepted range 0\.001 to below 1\.001.*held as the float 1\.00100005/);
    assert.match(r.json.refusals[1].message, /a fraction: 60 % is 0\.6/);
  });

  const save = () => `${base}/api/files/0/save`;
  const bodies = [
    ['JSON that does not parse', '{"name": "a.jpg",', 400],
    ['JSON that is not an object', '[1, 2, 3]', 400],
    ['deeply nested JSON', `${'['.repeat(100000)}${']'.repeat(100000)}`, 400],
    ['a name that is not text', '{"name": 5}', 400],
    ['a note that is not text', '{"name": "n.jpg", "note": {"a": 1}}', 400],
    ['a note beyond the limit', JSON.stringify({ name: 'n.jpg', note: 'x'.repeat(70000) }), 400],
    ['overwrite that is no boolean', '{"name": "n.jpg", "overwrite": "yes"}', 400],
    ['unknown parameters', '{"name": "n.jpg", "writeParameters": true, "parameters": {"colour": "1"}}', 400],
  ];
  for (const [name, body, status] of bodies) {
    test(`${status}: ${name}`, async () => {
      const r = await postJson(viewer.port, save(), body);
      assert.equal(r.status, status);
      assert.equal(typeof r.json.error, 'string');
      assert.equal(existsSync(join(folder, 'n.jpg')), false);
    });
  }

  test('413: a body beyond the limit; 4xx for one sent in chunks', async () => {
    const body = JSON.stringify({ name: 'n.jpg', note: 'x'.repeat(300 * 1024) });
    const r = await postJson(viewer.port, save(), body);
    assert.equal(r.status, 413);
    const chunked = await request(viewer.port, save(), {
      method: 'POST', body, headers: { 'Content-Type': 'application/json', 'Transfer-Encoding': 'chunked' },
    });
    assert.ok([400, 411, 413].includes(chunked.status), String(chunked.status));
    assert.equal(existsSync(join(folder, 'n.jpg')), false);
  });

  test('415: a body that is not declared JSON', async () => {
    const r = await request(viewer.port, save(), { method: 'POST', headers: { 'Content-Type': 'text/plain' }, body: '{}' });
    assert.equal(r.status, 415);
  });

  test('405 or 404 for other methods, 400 for garbage', async () => {
    const del = await request(viewer.port, `${base}/api/session`, { method: 'DELETE' });
    assert.ok(del.status === 404 || del.status === 405, String(del.status));
    for (const bytes of ['GARBAGE\r\n\r\n', 'GET\r\n\r\n', `GET ${base}/ HTTP/9.9\r\nHost: x\r\n\r\n`,
      `GET ${base}/ HTTP/1.1\r\nHost: 127.0.0.1:${viewer.port}\r\nX: ${'y'.repeat(10000)}\r\n\r\n`]) {
      const r = await rawRequest(viewer.port, bytes);
      assert.ok(r.status === 0 || (r.status >= 400 && r.status < 500), `${JSON.stringify(bytes.slice(0, 30))}: ${r.status}`);
    }
    await stillServing();
  });

  test('many requests at once are all answered', async () => {
    const answers = await Promise.all(Array.from({ length: 40 }, (_, i) =>
      request(viewer.port, i % 2 ? `${frame()}?emissivity=0.${50 + i}` : `${base}/api/session`)));
    assert.deepEqual([...new Set(answers.map((a) => a.status))], [200]);
  });
});

describe('save as stays in the folder', () => {
  const names = [
    ['a folder in the name', '../outside/escaped.jpg'],
    ['an absolute path', `${outside}/escaped.jpg`],
    ['a backslash', '..\\escaped.jpg'],
    ['a hidden name', '.escaped.jpg'],
    ['another extension', 'escaped.txt'],
    ['no name', ''],
    ['a control character', 'esc\u0001aped.jpg'],
    ['a name beyond 200 bytes', `${'x'.repeat(201)}.jpg`],
  ];
  for (const [name, value] of names) {
    test(`400: ${name}`, async () => {
      const r = await postJson(viewer.port, `${base}/api/files/0/save`, { name: value, note: 'x' });
      assert.equal(r.status, 400);
      assert.equal(readdirSync(outside).sort().join(','), 'secret.jpg,secret.txt');
    });
  }

  test('an existing file is not replaced without overwrite, nor a link, nor the picture itself', async () => {
    writeFileSync(join(folder, 'taken.jpg'), 'already here');
    const taken = await postJson(viewer.port, `${base}/api/files/0/save`, { name: 'taken.jpg', note: 'x' });
    assert.equal(taken.status, 409);
    assert.deepEqual([taken.json.exists, taken.json.replaceable], [true, true]);
    assert.equal(readFileSync(join(folder, 'taken.jpg'), 'utf8'), 'already here');

    const link = await postJson(viewer.port, `${base}/api/files/0/save`, { name: 'link-out.jpg', note: 'x', overwrite: true });
    assert.equal(link.status, 409);
    assert.equal(link.json.replaceable, false);
    const own = await postJson(viewer.port, `${base}/api/files/0/save`, { name: 'inside.jpg', note: 'x', overwrite: true });
    assert.equal(own.status, 409);
    assert.equal(own.json.replaceable, false);
    assert.deepEqual(readFileSync(join(outside, 'secret.jpg')), readFileSync(join(folder, 'inside.jpg')),
      'neither the picture nor the file behind the link changed');

    const replaced = await postJson(viewer.port, `${base}/api/files/0/save`, { name: 'taken.jpg', note: 'x', overwrite: true });
    assert.equal(replaced.status, 200);
    assert.equal(replaced.json.path, join(folder, 'taken.jpg'));
    assert.notEqual(readFileSync(join(folder, 'taken.jpg'), 'utf8'), 'already here');
  });

  test('parameters the file cannot store are refused and nothing is written', async () => {
    const r = await postJson(viewer.port, `${base}/api/files/0/save`,
      { name: 'fine.jpg', writeParameters: true, parameters: { emissivity: '0.955' } });
    assert.equal(r.status, 422);
    assert.match(r.json.error, /emissivity/);
    assert.equal(existsSync(join(folder, 'fine.jpg')), false);
    await stillServing();
  });
});
