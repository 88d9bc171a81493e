// The colour bar beside the picture: the palette over the range, the
// frame's histogram, the isotherm's band and labels that never overlap.
import {$, state} from './state.js';
import {colourIndex, isothermColour} from './colours.js';

const TOP = 12;
const BAR_LEFT = 4;
const BAR_WIDTH = 22;
const LABEL_FONT = 12;      // pixels
const LABEL_SPACING = 14;   // least distance between the middles of two labels

// Round values between the ends of the range, about five.
export function scaleTicks(range) {
  const rough = (range.high - range.low) / 5;
  const magnitude = Math.pow(10, Math.floor(Math.log10(rough)));
  const normal = rough / magnitude;
  const step = (normal < 1.5 ? 1 : normal < 3 ? 2 : normal < 7 ? 5 : 10) * magnitude;
  const decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
  const ticks = [];
  for (let v = Math.ceil(range.low / step) * step; v <= range.high + 1e-9; v += step) {
    ticks.push({value: v, label: v.toFixed(decimals)});
  }
  return ticks;
}

// The labels of the bar: the two ends of the range always, and each round
// value whose label keeps LABEL_SPACING from every label kept before it
// (one font height and a little). rowOf places a temperature on the bar.
// [{text, y, end}]
export function barLabels(range, rowOf) {
  const labels = [
    {text: range.high.toFixed(2), y: rowOf(range.high), end: true},
    {text: range.low.toFixed(2), y: rowOf(range.low), end: true},
  ];
  for (const tick of scaleTicks(range)) {
    const y = rowOf(tick.value);
    if (labels.every((l) => Math.abs(l.y - y) >= LABEL_SPACING)) labels.push({text: tick.label, y, end: false});
  }
  return labels;
}

function drawGradient(context, range, table, bottom) {
  for (let y = TOP; y <= bottom; y++) {
    const t = range.high - (y - TOP) / (bottom - TOP) * (range.high - range.low);
    const k = colourIndex(t, range) * 3;
    context.fillStyle = `rgb(${table.colours[k]},${table.colours[k + 1]},${table.colours[k + 2]})`;
    context.fillRect(BAR_LEFT, y, BAR_WIDTH, 1);
  }
  context.strokeStyle = '#888';
  context.strokeRect(BAR_LEFT - 0.5, TOP - 0.5, BAR_WIDTH + 1, bottom - TOP + 1);
}

// The histogram of the frame over the range, beside the bar.
function drawHistogram(context, histogram, rowOf) {
  if (!histogram || !histogram.counts.length) return;
  const most = Math.max(...histogram.counts, 1);
  context.fillStyle = 'rgba(255,255,255,0.45)';
  for (let i = 0; i < histogram.counts.length; i++) {
    const y0 = rowOf(histogram.edges[i + 1]);
    const y1 = rowOf(histogram.edges[i]);
    const w = Math.sqrt(histogram.counts[i] / most) * 30;  // square root: small bins stay visible
    context.fillRect(BAR_LEFT + BAR_WIDTH + 2, Math.min(y0, y1), w, Math.max(1, Math.abs(y1 - y0) - 0.5));
  }
}

function drawBand(context, band, rowOf, bottom) {
  if (!band) return;
  context.fillStyle = `rgb(${isothermColour().join(',')})`;
  const y0 = Math.max(TOP, rowOf(band.high));
  const y1 = Math.min(bottom, rowOf(band.low));
  if (y1 >= y0) context.fillRect(BAR_LEFT - 4, y0, 3, Math.max(1, y1 - y0));
}

function drawLabels(context, labels) {
  context.font = `${LABEL_FONT}px system-ui, sans-serif`;
  context.textBaseline = 'middle';
  const left = BAR_LEFT + BAR_WIDTH + 36;
  for (const label of labels) {
    if (label.end) {
      context.fillStyle = '#ffb000';
    } else {
      context.fillStyle = '#e8e8e8';
      context.fillRect(BAR_LEFT + BAR_WIDTH, Math.round(label.y), 4, 1);
    }
    context.fillText(label.text, left, label.y);
  }
  context.fillStyle = '#a0a0a0';
  context.fillText('°C', BAR_LEFT, 5);
}

export function drawColourBar(range, table) {
  const canvas = $('colour-bar');
  const height = Math.max(200, Math.min(480, Math.round($('stage').getBoundingClientRect().height || 400)));
  canvas.height = height;
  canvas.style.height = `${height}px`;
  const context = canvas.getContext('2d');
  context.clearRect(0, 0, canvas.width, canvas.height);
  const bottom = height - 12;
  const rowOf = (t) => TOP + (range.high - t) / (range.high - range.low) * (bottom - TOP);
  drawGradient(context, range, table, bottom);
  drawHistogram(context, state.measured && state.measured.frame.histogram, rowOf);
  drawBand(context, state.measured && state.measured.isotherm, rowOf, bottom);
  const labels = barLabels(range, rowOf);
  drawLabels(context, labels);
  canvas.dataset.labels = JSON.stringify(labels.map(({text, y}) => ({text, y})));
}
