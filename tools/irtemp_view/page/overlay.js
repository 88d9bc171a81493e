// The marks over the picture: the outlines of the measurements and their
// names, the hottest and coldest pixel, the shape being drawn.
import {$, state} from './state.js';
import {degrees} from './text.js';
import {regionFromDrag} from './regions.js';

// Canvas units per frame pixel.
export const pixelSize = () => $('overlay').width / state.frame.width;

// A pen on the overlay's context: outlines with a dark edge, labels on a
// dark box; the boxes of the labels drawn, in the order drawn.
function pen(context, s, ratio) {
  const labels = [];
  const outline = (draw, colour) => {
    context.strokeStyle = 'rgba(0,0,0,0.7)';
    context.lineWidth = 4 * ratio;
    draw();
    context.strokeStyle = colour;
    context.lineWidth = 2 * ratio;
    draw();
  };
  const label = (text, x, y) => {
    const w = context.measureText(text).width + 4;
    const h = 14 * ratio;
    context.fillStyle = 'rgba(0,0,0,0.6)';
    context.fillRect(x - 2, y - 12 * ratio, w, h);
    context.fillStyle = '#fff';
    context.fillText(text, x, y);
    labels.push({text, x: (x - 2) / ratio, y: (y - 12 * ratio) / ratio, width: w / ratio, height: h / ratio});
  };
  return {context, s, ratio, labels, outline, label, centre: (v) => (v + 0.5) * s};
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
  if (r.name) p.label(r.name, ...nameAt(p, r));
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
  p.label(text, cx + a + 3, cy + a);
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
  for (const r of state.regions) drawShape(p, r, '#ffffff');
  if (state.drag) {
    const r = regionFromDrag(state.drag);
    if (r) drawShape(p, r, '#ffb000');
  }
  const whole = state.measured && state.measured.frame;
  if (whole && whole.max) {
    drawExtreme(p, whole.max, state.palette.mark, `max ${degrees(whole.max.temperature)}`);
    drawExtreme(p, whole.min, state.palette.mark, `min ${degrees(whole.min.temperature)}`);
  }
  canvas.dataset.labels = JSON.stringify(p.labels);
}
