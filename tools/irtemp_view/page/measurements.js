// The list of measurements with their values, the frame's extremes, and
// what the server is asked to measure.
import {$, sequence, state, probe} from './state.js';
import {degrees, floatText, outcomeText} from './text.js';
import {typedRange} from './colours.js';
import {renderFrame} from './picture.js';
import {drawProfile, drawSeries} from './plots.js';
import {removeRegion} from './regions.js';
import {chooseFrame} from './sequence.js';
import {refresh} from './loading.js';

function where(r) {
  if (r.kind === 'spot') return `${r.x}, ${r.y}`;
  if (r.kind === 'rect') return `${r.width} × ${r.height} at ${r.x}, ${r.y}`;
  if (r.kind === 'ellipse') return `centre ${r.cx}, ${r.cy}, radii ${r.rx} × ${r.ry}`;
  return `${r.x1}, ${r.y1} to ${r.x2}, ${r.y2}`;
}

function statsText(s) {
  const parts = [];
  if (s.measured > 0) {
    parts.push(`min ${degrees(s.min.temperature)}`, `max ${degrees(s.max.temperature)}`, `mean ${degrees(s.mean)}`);
  } else {
    parts.push('no pixel with an object temperature');
  }
  let count = `${s.measured} of ${s.pixels} ${s.pixels === 1 ? 'pixel' : 'pixels'}`;
  if (s.cut) count += ', cut to the frame';
  parts.push(count);
  return parts.join(' · ');
}

const element = (tag, className, text) => {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
};

// The value of a measurement: a spot's from the frame held, an area's or
// a line's from the server's result (undefined while it is measured).
function valueOf(r, result) {
  const value = element('span', 'value');
  if (state.failed && state.failed.index === state.index) {
    value.textContent = 'no value: the picture cannot be opened';
  } else if (r.kind === 'spot' && !state.frame) {
    value.textContent = '…';
  } else if (r.kind === 'spot') {
    const i = r.y * state.frame.width + r.x;
    const o = state.frame.outcomes[i];
    value.textContent = o === 0 ? degrees(state.frame.temps[i]) : outcomeText(o);
    value.dataset.temperature = floatText(state.frame.temps[i]);
  } else if (!result) {
    value.textContent = '…';
  } else if (result.error) {
    value.textContent = result.error;
    value.className = 'value error';
  } else {
    value.textContent = statsText(result.statistics);
    value.dataset.statistics = JSON.stringify(result.statistics);
  }
  return value;
}

// A spot's plot over the frames of a sequence; a click shows that frame.
function seriesPlot(r) {
  const entry = state.series.get(r.name);
  if (!entry || !(entry.done || entry.error)) return null;
  const canvas = element('canvas', 'series');
  canvas.title = `${r.name} over the frames: click to show a frame`;
  canvas.dataset.frames = String(entry.points.length);
  drawSeries(canvas, entry);
  canvas.addEventListener('click', (event) => {
    const box = canvas.getBoundingClientRect();
    const pad = 4;
    chooseFrame((event.clientX - box.left - pad) / (box.width - 2 * pad) * (state.frameCount - 1));
  });
  return canvas;
}

function measurementItem(r, result) {
  const item = element('li');
  item.dataset.name = r.name;
  item.dataset.kind = r.kind;
  const remove = element('button', '', '×');
  remove.type = 'button';
  remove.title = `remove ${r.name}`;
  remove.addEventListener('click', () => removeRegion(r));
  item.append(element('span', 'label', `${r.name} `), element('span', 'where', `${where(r)}: `),
    valueOf(r, result), remove);
  const series = r.kind === 'spot' && sequence() ? seriesPlot(r) : null;
  if (series) item.append(series);
  if (r.kind === 'line' && result && result.profile) {
    const canvas = element('canvas', 'profile');
    item.append(canvas);
    drawProfile(canvas, result.profile.points);
  }
  return item;
}

// The list of measurements with their values: spots from the frame held,
// areas and lines from the server's last measurement.
export function listMeasurements() {
  const list = $('measurements');
  list.textContent = '';
  const results = new Map();
  if (state.measured) for (const r of state.measured.regions) results.set(r.id, r);
  for (const r of state.regions) list.append(measurementItem(r, results.get(r.name)));
}

export function showExtremes() {
  const whole = state.measured && state.measured.frame;
  const shown = $('extremes');
  if (!whole) { shown.textContent = ''; return; }
  if (!whole.max) { shown.textContent = 'no pixel of the frame has an object temperature'; return; }
  let text = `hottest ${degrees(whole.max.temperature)} at ${whole.max.x}, ${whole.max.y} · ` +
    `coldest ${degrees(whole.min.temperature)} at ${whole.min.x}, ${whole.min.y} · mean ${degrees(whole.mean)}`;
  const left = whole.pixels - whole.measured;
  if (left > 0) text += ` · ${left} ${left === 1 ? 'pixel' : 'pixels'} without an object temperature`;
  if (state.measured.isotherm) {
    const band = state.measured.isotherm;
    text += ` · isotherm ${band.low}–${band.high} °C: ${band.count} ${band.count === 1 ? 'pixel' : 'pixels'}`;
  }
  shown.textContent = text;
}

// The isotherm's band as typed, null when it is off; a message beside the
// fields when it is on but not two numbers in order.
function isothermBand() {
  $('isotherm-message').textContent = '';
  if (!$('isotherm-on').checked) return null;
  const low = $('isotherm-low').value.trim();
  const high = $('isotherm-high').value.trim();
  if (low !== '' && high !== '' && Number(low) <= Number(high)) return {low: Number(low), high: Number(high)};
  $('isotherm-message').textContent = 'give the band as two numbers, the first not above the second';
  return null;
}

// What the server measures in the frame under the parameters: the areas
// and lines, the histogram over the colour range, the isotherm's band.
export function measureBody(params, frame) {
  // The histogram beside the colour bar: over the typed range, or finely
  // over the whole frame, of which the bar shows its part.
  const body = {parameters: params, regions: [], histogram: {bins: 256}, percentiles: [1, 99], frame};
  for (const r of state.regions) {
    if (r.kind === 'spot') continue;
    const {name, ...shape} = r;
    body.regions.push({id: name, ...shape});
  }
  const typed = $('range-mode').value === 'typed' ? typedRange() : null;
  if (typed) body.histogram = {bins: 64, low: typed.low, high: typed.high};
  const band = isothermBand();
  if (band) body.isotherm = band;
  return body;
}

function decodeMask(base64) {
  const text = atob(base64);
  const mask = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) mask[i] = text.charCodeAt(i);
  return mask;
}

export function acceptMeasurement(result) {
  if (result.isotherm) result.isotherm.mask = decodeMask(result.isotherm.mask);
  state.measured = result;
  probe.measurements++;
}

export function showMeasurement() {
  renderFrame();
  listMeasurements();
  showExtremes();
}

// Measures the regions again under the parameters and frame shown.
export function measure() {
  state.measureWanted++;
  refresh();
}
