// Small plots of temperatures in the list of measurements: a line's
// profile and a spot's temperature over the frames of a sequence.
import {state} from './state.js';

// A small plot's canvas, 300 x 70 on the page at the screen's own pixel
// ratio; its context and that ratio.
function plotCanvas(canvas) {
  const ratio = window.devicePixelRatio || 1;
  canvas.width = 300 * ratio;
  canvas.height = 70 * ratio;
  canvas.style.width = '300px';
  canvas.style.height = '70px';
  return {context: canvas.getContext('2d'), ratio};
}

// A line of temperatures on a small plot (plotCanvas): the points with an
// object temperature joined in their order, a gap where a point has none,
// between their lowest and highest temperature (a band of one widened by
// half a degree either side), labelled at the top and the bottom.
// along(p) places a point between 0 and end; below is the height kept
// free beneath the line (in CSS pixels); the bottom label is the lowest
// temperature and then caption, indent pixels in. Returns the context,
// the ratio, the padding, and the x and y of a point on the plot; x and y
// are null when no point has an object temperature (nothing is drawn).
function plotLine(canvas, points, {along, end, below = 0, caption, indent = 0}) {
  const {context, ratio} = plotCanvas(canvas);
  const pad = 4 * ratio;
  const measured = points.filter((p) => p.outcome === 'measured');
  if (measured.length === 0) return {context, ratio, pad, x: null, y: null};
  let low = Math.min(...measured.map((p) => p.temperature));
  let high = Math.max(...measured.map((p) => p.temperature));
  if (!(high > low)) { low -= 0.5; high += 0.5; }
  const x = (p) => pad + along(p) / end * (canvas.width - 2 * pad);
  const y = (p) => canvas.height - pad - below * ratio -
    (p.temperature - low) / (high - low) * (canvas.height - 2 * pad - 12 * ratio - below * ratio);
  context.strokeStyle = '#ffb000';
  context.lineWidth = 1.5 * ratio;
  context.beginPath();
  let open = false;
  for (const p of points) {
    if (p.outcome !== 'measured') { open = false; continue; }
    if (open) context.lineTo(x(p), y(p)); else context.moveTo(x(p), y(p));
    open = true;
  }
  context.stroke();
  context.fillStyle = '#a0a0a0';
  context.font = `${10 * ratio}px system-ui, sans-serif`;
  context.textBaseline = 'top';
  context.fillText(`${high.toFixed(2)} °C`, pad, 1);
  context.textBaseline = 'bottom';
  context.fillText(`${low.toFixed(2)} °C · ${caption}`, pad + indent * ratio, canvas.height - 1);
  return {context, ratio, pad, x, y};
}

// A line's profile: the temperature along it.
export function drawProfile(canvas, profile) {
  plotLine(canvas, profile, {
    along: (p) => p.distance,
    end: (profile.length > 0 && profile[profile.length - 1].distance) || 1,
    caption: `${profile.length} pixels`,
    indent: 70,
  });
}

// The plot of a spot's series: the temperature over the frames, gaps
// where a frame gives no object temperature, the frame shown as a dot.
export function drawSeries(canvas, entry) {
  const {context, ratio, pad, x, y} = plotLine(canvas, entry.points, {
    along: (p) => p.frame,
    end: Math.max(1, state.frameCount - 1),
    below: 12,
    caption: `frames 0 to ${state.frameCount - 1}`,
  });
  if (x === null) {
    context.fillStyle = '#a0a0a0';
    context.font = `${10 * ratio}px system-ui, sans-serif`;
    context.textBaseline = 'middle';
    context.fillText(entry.error ? `no plot: ${entry.error}` : 'no frame gives an object temperature here',
      pad, canvas.height / 2);
    return;
  }
  const shown = entry.points[state.frameIndex];
  if (!shown) return;
  context.strokeStyle = 'rgba(255,255,255,0.35)';
  context.lineWidth = 1 * ratio;
  context.beginPath();
  context.moveTo(x(shown), pad);
  context.lineTo(x(shown), canvas.height - pad);
  context.stroke();
  if (shown.outcome === 'measured') {
    context.fillStyle = '#ffffff';
    context.beginPath();
    context.arc(x(shown), y(shown), 3 * ratio, 0, 2 * Math.PI);
    context.fill();
  }
}
