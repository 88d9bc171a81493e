// The marks over the picture: the outlines of the measurements and their
// names, the hottest and coldest pixel, the shape being drawn.
import {$, state} from './state.js';
import {degrees} from './text.js';
import {regionFromDrag} from './regions.js';

// Canvas units per frame pixel.
export const pixelSize = () => $('overlay').width / state.frame.width;

// A pen on the overlay's context: outlines with a dark edge, and labels
// that are drawn last (above every outline), each where it overlaps no
// label placed before it; the boxes of the labels (in CSS pixels) in the
// order placed.
function pen(context, s, ratio) {
  const queued = [];
  const outline = (draw, colour) => {
    context.strokeStyle = 'rgba(0,0,0,0.7)';
    context.lineWidth = 4 * ratio;
    draw();
    context.strokeStyle = colour;
    context.lineWidth = 2 * ratio;
    draw();
  };
  // A label whose text starts at x on the baseline y, beside the mark at
  // anchorX; placed later.
  const label = (text, x, y, anchorX) => queued.push({text, x, y, anchorX});
  return {context, s, ratio, queued, outline, label, centre: (v) => (v + 0.5) * s};
}

// The places tried for a label, the one asked for first: then one and more
// rows lower and higher, then the same on the other side of its mark.
function candidates(q, width, height) {
  const mirrored = q.anchorX === undefined ? null : 2 * q.anchorX - q.x - width;
  const places = [];
  for (const x of mirrored === null ? [q.x] : [q.x, mirrored]) {
    places.push([x, q.y]);
    for (let k = 1; k <= 4; k++) places.push([x, q.y + k * height], [x, q.y - k * height]);
  }
  return places;
}

// Draws the queued labels, each at its first place inside the canvas that
// overlaps no label drawn before (the place asked for when none is free).
function drawLabels(p, canvas) {
  const {context, ratio} = p;
  const height = 14 * ratio;
  const boxes = [];
  const boxAt = ([x, y], width) => ({x: x - 2, y: y - 12 * ratio, width, height});
  const inside = (b) => b.x >= 0 && b.y >= 0 && b.x + b.width <= canvas.width && b.y + b.height <= canvas.height;
  const free = (b) => boxes.every((o) => b.x >= o.x + o.width || o.x >= b.x + b.width ||
    b.y >= o.y + o.height || o.y >= b.y + b.height);
  for (const q of p.queued) {
    const width = context.measureText(q.text).width + 4;
    const places = candidates(q, width, height);
    const place = places.find((at) => inside(boxAt(at, width)) && free(boxAt(at, width))) || places[0];
    const box = boxAt(place, width);
    boxes.push(box);
    context.fillStyle = 'rgba(0,0,0,0.6)';
    context.fillRect(box.x, box.y, box.width, box.height);
    context.fillStyle = '#fff';
    context.fillText(q.text, place[0], place[1]);
  }
  return boxes.map((b, i) => ({text: p.queued[i].text, x: b.x / ratio, y: b.y / ratio,
    width: b.width / ratio, height: b.height / ratio}));
}

function tracePath(p, r) {
  const {context, s, ratio, centre} = p;
  context.beginPath();
  if (r.kind === 'spot') {
    const cx = centre(r.x);
    const cy = centre(r.y);
    const a = Math.max(6 * ratio, s);
    context.moveTo(cx - a, cy); context.lineTo(cx + a, cy);
    context.moveTo(cx, cy - a); context.lineTo(cx, cy + a);
  } else if (r.kind === 'rect') {
    context.rect(r.x * s, r.y * s, r.width * s, r.height * s);
  } else if (r.kind === 'ellipse') {
    context.ellipse(centre(r.cx), centre(r.cy), r.rx * s, r.ry * s, 0, 0, 2 * Math.PI);
  } else if (r.kind === 'line') {
    context.moveTo(centre(r.x1), centre(r.y1));
    context.lineTo(centre(r.x2), centre(r.y2));
  }
  context.stroke();
}

// Where a measurement's name goes: beside its mark.
function nameAt(p, r) {
  const {s, ratio, centre} = p;
  if (r.kind === 'spot') return [centre(r.x) + 6 * ratio, centre(r.y) - 6 * ratio];
  if (r.kind === 'rect') return [r.x * s + 3, r.y * s + 14 * ratio];
  if (r.kind === 'ellipse') return [centre(r.cx) - r.rx * s, centre(r.cy) - r.ry * s];
  return [centre(r.x2) + 6, centre(r.y2)];
}

function drawShape(p, r, colour) {
  p.outline(() => tracePath(p, r), colour);
  if (!r.name) return;
  const [x, y] = nameAt(p, r);
  p.label(r.name, x, y, r.kind === 'spot' ? p.centre(r.x) : undefined);
}

// A triangle on a pixel with its label: the hottest or coldest.
function drawExtreme(p, at, colour, text) {
  const {context, s, ratio, centre} = p;
  const cx = centre(at.x);
  const cy = centre(at.y);
  const a = Math.max(7 * ratio, s * 0.8);
  p.outline(() => {
    context.beginPath();
    context.moveTo(cx, cy - a); context.lineTo(cx + a, cy + a); context.lineTo(cx - a, cy + a);
    context.closePath();
    context.stroke();
  }, colour);
  p.label(text, cx + a + 3, cy + a, cx);
}

export function drawOverlay() {
  const canvas = $('overlay');
  const context = canvas.getContext('2d');
  context.clearRect(0, 0, canvas.width, canvas.height);
  if (!state.frame) {
    canvas.dataset.labels = '[]';
    return;
  }
  const ratio = window.devicePixelRatio || 1;
  context.font = `${12 * ratio}px system-ui, sans-serif`;
  const p = pen(context, pixelSize(), ratio);
  // The extremes' labels are placed first: the names of the measurements
  // then keep clear of them.
  const whole = state.measured && state.measured.frame;
  if (whole && whole.max) {
    drawExtreme(p, whole.max, state.palette.mark, `max ${degrees(whole.max.temperature)}`);
    drawExtreme(p, whole.min, state.palette.mark, `min ${degrees(whole.min.temperature)}`);
  }
  for (const r of state.regions) drawShape(p, r, '#ffffff');
  if (state.drag) {
    const r = regionFromDrag(state.drag);
    if (r) drawShape(p, r, '#ffb000');
  }
  canvas.dataset.labels = JSON.stringify(drawLabels(p, canvas));
}
