// The measurements placed on the picture: spots, rectangles, ellipses and
// lines, named S1, R1, E1, L1 ...
import {setStatus, state} from './state.js';
import {listMeasurements, measure} from './measurements.js';
import {drawOverlay} from './overlay.js';
import {refreshSeries} from './sequence.js';

// The region that a drag across the pixels draws with the tool of d.
export function regionFromDrag(d) {
  const x0 = Math.min(d.x0, d.x1);
  const y0 = Math.min(d.y0, d.y1);
  const w = Math.abs(d.x1 - d.x0) + 1;
  const h = Math.abs(d.y1 - d.y0) + 1;
  if (d.kind === 'rect') return {kind: 'rect', x: x0, y: y0, width: w, height: h};
  // The ellipse that the dragged box of pixels holds.
  if (d.kind === 'ellipse') return {kind: 'ellipse', cx: x0 + (w - 1) / 2, cy: y0 + (h - 1) / 2, rx: w / 2, ry: h / 2};
  if (d.kind === 'line') return {kind: 'line', x1: d.x0, y1: d.y0, x2: d.x1, y2: d.y1};
  return null;
}

const PREFIX = {spot: 'S', rect: 'R', ellipse: 'E', line: 'L'};

export function addRegion(r) {
  if (state.regions.length >= state.session.limits.regions) {
    setStatus(`at most ${state.session.limits.regions} measurements`);
    return;
  }
  r.name = `${PREFIX[r.kind]}${state.nextId[r.kind]++}`;
  state.regions.push(r);
  listMeasurements();
  if (r.kind === 'spot') {
    drawOverlay();
    refreshSeries();
  } else {
    measure();
  }
}

export function removeRegion(r) {
  state.regions = state.regions.filter((q) => q !== r);
  state.series.delete(r.name);
  listMeasurements();
  drawOverlay();
}

export function removeAllRegions() {
  state.regions = [];
  state.series.clear();
  listMeasurements();
  drawOverlay();
}
