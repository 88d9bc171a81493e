// What the viewer's browser tests share: the programs under test (from the
// environment CTest sets), the viewer started as a process, the browser,
// the pointer on the picture's pixels, plain HTTP requests and raw ones.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { accessSync, constants, mkdirSync, mkdtempSync, readFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

export const TOOL = process.env.IRTEMP_TOOL;
export const MAKE_SAMPLE = process.env.IRTEMP_MAKE_SAMPLE;
export const FIXTURE = process.env.IRTEMP_VIEW_FIXTURE;

function onPath(names) {
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    for (const name of names) {
      const path = join(folder, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// IRTEMP_CHROMIUM, or chromium on PATH.
export const findChromium = () => process.env.IRTEMP_CHROMIUM || onPath(['chromium', 'chromium-browser']);
// IRTEMP_FIREFOX, or firefox on PATH.
export const findFirefox = () => process.env.IRTEMP_FIREFOX || onPath(['firefox-esr', 'firefox']);

export function artifactsDir() {
  const dir = process.env.IRTEMP_VIEW_ARTIFACTS || join(tmpdir(), 'irtemp-view-artifacts');
  mkdirSync(dir, { recursive: true });
  return dir;
}

export const scratchDir = (name) => mkdtempSync(join(tmpdir(), `irtemp-view-${name}-`));

export function run(program, args, options = {}) {
  return execFileSync(program, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], ...options });
}

export const makeSample = (path) => run(MAKE_SAMPLE, [path]);
export const fixture = (...args) => run(FIXTURE, args);

// The measurement options of the irtemp tool for parameter texts by name.
export const toolOptions = (params = {}) =>
  Object.entries(params).flatMap(([name, value]) => [`--${name}`, String(value)]);
// The tool's option of a frame of a sequence; none without a frame.
const frameOption = (frame) => (frame === undefined ? [] : ['--frame', String(frame)]);

// The bytes that `irtemp export FILE -o NAME.EXT` writes for the frame
// (frame 0 when none is given) under the parameters.
export function toolExport(file, ext, params, frame) {
  const out = join(scratchDir('export'), `export.${ext}`);
  run(TOOL, ['export', file, '-o', out, ...frameOption(frame), ...toolOptions(params)]);
  return readFileSync(out);
}

// `irtemp spot FILE X Y --json` (of frame frame when given).
export const spot = (file, x, y, params, frame) =>
  JSON.parse(run(TOOL, ['spot', file, String(x), String(y), '--json', ...frameOption(frame), ...toolOptions(params)]));
// `irtemp stats FILE --KIND COORDS --json`: kind rect, ellipse or polygon.
export const stats = (file, kind, coords, params) =>
  JSON.parse(run(TOOL, ['stats', file, `--${kind}`, coords.join(','), '--json', ...toolOptions(params)]));

// Starts `irtemp view INPUTS... --no-open ARGS...` and waits for the address
// it prints. stop() sends SIGINT and resolves to the exit code.
export function startViewer(inputs, { args = ['--no-open'], env = process.env, cwd = undefined } = {}) {
  const child = spawn(TOOL, ['view', ...inputs, ...args], { env, cwd, stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  const started = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the viewer printed no address:\n${stdout}\n${stderr}`)), 15000);
    child.stdout.on('data', (data) => {
      stdout += data;
      const line = stdout.split('\n').find((l) => l.startsWith('http://'));
      if (line) {
        clearTimeout(timer);
        const url = new URL(line.trim());
        resolve({ url: url.href, port: Number(url.port), token: url.pathname.split('/')[1] });
      }
    });
    child.stderr.on('data', (data) => { stderr += data; });
    exited.then(({ code }) => {
      clearTimeout(timer);
      reject(new Error(`the viewer ended (exit ${code}) before it printed an address:\n${stdout}\n${stderr}`));
    });
  });
  return started.then((address) => ({
    ...address,
    child,
    exited,
    output: () => ({ stdout, stderr }),
    stop: async () => {
      child.kill('SIGINT');
      return exited;
    },
  }));
}

// The flags with which Debian's chromium runs here; the sandbox only for a
// user who is not root (chromium refuses to start as root with it).
export async function launchBrowser() {
  const { chromium } = await import('playwright-core');
  const isRoot = process.getuid?.() === 0;
  return chromium.launch({
    executablePath: findChromium(),
    chromiumSandbox: !isRoot,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// Firefox through WebDriver BiDi (puppeteer-core, which downloads nothing).
export async function launchFirefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  return puppeteer.launch({ browser: 'firefox', executablePath: findFirefox(), headless: true });
}

// One HTTP request with node's client: {status, headers, body (Buffer), json}.
// The frame's size in pixels.
export const WIDTH = 160;
export const HEIGHT = 120;

// What the readout of a playwright page must show for a pixel, by `irtemp
// spot` (of frame frame when given).
export function expectedReadout(file, x, y, params, frame) {
  const s = spot(file, x, y, params, frame);
  const t = Math.fround(s.temperature);
  return {
    temperature: t,
    outcome: s.outcome,
    text: s.outcome === 'measured' ? `${x}, ${y}: ${t.toFixed(2)} °C` : `${x}, ${y}: ${s.outcome}`,
  };
}

// The readout of each pixel under the pointer of a playwright page, and
// the temperature that the page holds for it, against `irtemp spot` under
// the parameters (of frame frame when given); the pointer ends on the last
// pixel.
export async function checkReadouts(page, file, pixels, params = {}, frame = undefined) {
  const where = frame === undefined ? '' : ` in frame ${frame}`;
  for (const [x, y] of pixels) {
    const shown = await hoverPixel(page, x, y);
    const expected = expectedReadout(file, x, y, params, frame);
    assert.equal(shown.text, expected.text, `readout of ${x}, ${y}${where}`);
    assert.equal(Math.fround(Number(shown.temperature)), expected.temperature, `temperature of ${x}, ${y}${where}`);
    assert.equal(await page.evaluate(([px, py]) => window.irtempView.temperatureAt(px, py), [x, y]),
      expected.temperature, `held temperature of ${x}, ${y}${where}`);
  }
}

// The parameters typed into the form of a playwright page and applied; waits
// until the page shows their numbers.
export async function applyParameters(page, values) {
  for (const [name, value] of Object.entries(values)) await page.fill(`#parameter-${name}`, String(value));
  const n = await page.evaluate(() => window.irtempView.updates);
  await page.click('#apply');
  await page.waitForFunction((k) => window.irtempView.updates > k && window.irtempView.idle(), n);
}

// The point of the page where pixel (x, y) has its centre (playwright and
// puppeteer pages alike).
export async function pixelPoint(page, x, y) {
  const box = await (await page.$('#overlay')).boundingBox();
  return { x: box.x + (x + 0.5) * box.width / WIDTH, y: box.y + (y + 0.5) * box.height / HEIGHT };
}

// A playwright page's pointer moved onto pixel (x, y), once the readout
// shows that pixel; the readout's text and data.
export async function hoverPixel(page, x, y) {
  const p = await pixelPoint(page, x, y);
  await page.mouse.move(p.x, p.y);
  await page.waitForFunction(([px, py]) => {
    const r = document.getElementById('readout');
    return r.dataset.x === String(px) && r.dataset.y === String(py);
  }, [x, y]);
  return page.locator('#readout').evaluate((r) => ({ text: r.textContent, ...r.dataset }));
}

// A drag from the centre of one pixel to that of another, through the
// point half way.
export async function dragPixels(page, from, to) {
  const a = await pixelPoint(page, ...from);
  const b = await pixelPoint(page, ...to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move((a.x + b.x) / 2, (a.y + b.y) / 2);
  await page.mouse.move(b.x, b.y);
  await page.mouse.up();
}

export function request(port, path, { method = 'GET', headers = {}, body = null, host = '127.0.0.1' } = {}) {
  return new Promise((resolve, reject) => {
    const sized = body !== null && !('Transfer-Encoding' in headers);
    const allHeaders = sized ? { 'Content-Length': Buffer.byteLength(body), ...headers } : headers;
    const req = http.request({ host, port, path, method, headers: allHeaders, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => {
        const buffer = Buffer.concat(chunks);
        let json = null;
        try { json = JSON.parse(buffer.toString('utf8')); } catch { json = null; }
        resolve({ status: res.statusCode, headers: res.headers, body: buffer, json });
      });
    });
    req.on('error', reject);
    if (body !== null) req.write(body);
    req.end();
  });
}

export const postJson = (port, path, value, headers = {}) => request(port, path, {
  method: 'POST',
  headers: { 'Content-Type': 'application/json', ...headers },
  body: typeof value === 'string' ? value : JSON.stringify(value),
});

// Bytes sent as they are over a fresh connection; resolves to the status of
// the answer (0 for none) once the server closes or a second passes.
export function rawRequest(port, bytes) {
  return new Promise((resolve, reject) => {
    const socket = net.connect({ host: '127.0.0.1', port });
    let answer = '';
    const done = () => {
      socket.destroy();
      const match = /^HTTP\/1\.[01] (\d{3})/.exec(answer);
      resolve({ status: match ? Number(match[1]) : 0, text: answer });
    };
    socket.setTimeout(3000, done);
    socket.on('data', (d) => { answer += d.toString('latin1'); });
    socket.on('end', done);
    socket.on('error', (e) => (answer ? done() : reject(e)));
    socket.write(bytes);
  });
}

// A tiny reader of the TIFF the viewer writes: the floats of its one strip
// (and the strip's bytes as they are).
export function tiffFloats(buffer) {
  if (buffer.toString('latin1', 0, 4) !== 'II*\0') throw new Error('not a little-endian TIFF');
  const ifd = buffer.readUInt32LE(4);
  const count = buffer.readUInt16LE(ifd);
  const tags = new Map();
  for (let i = 0; i < count; i++) {
    const at = ifd + 2 + i * 12;
    const type = buffer.readUInt16LE(at + 2);
    const value = type === 3 ? buffer.readUInt16LE(at + 8) : buffer.readUInt32LE(at + 8);
    tags.set(buffer.readUInt16LE(at), value);
  }
  const width = tags.get(256);
  const height = tags.get(257);
  const offset = tags.get(273);
  const floats = [];
  for (let i = 0; i < width * height; i++) floats.push(buffer.readFloatLE(offset + i * 4));
  return {
    width, height, bitsPerSample: tags.get(258), sampleFormat: tags.get(339), floats,
    strip: buffer.subarray(offset, offset + width * height * 4),
  };
}
