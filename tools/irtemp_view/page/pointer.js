// The pointer on the picture: the readout of the pixel under it, and the
// drawing of measurements with the tool chosen.
import {$, state} from './state.js';
import {degrees, floatText, outcomeText} from './text.js';
import {drawOverlay} from './overlay.js';
import {addRegion, regionFromDrag} from './regions.js';

function pixelAt(event) {
  const box = $('overlay').getBoundingClientRect();
  const f = state.frame;
  const x = Math.floor((event.clientX - box.left) / box.width * f.width);
  const y = Math.floor((event.clientY - box.top) / box.height * f.height);
  return {x: Math.min(f.width - 1, Math.max(0, x)), y: Math.min(f.height - 1, Math.max(0, y))};
}

// The readout of the pixel under the pointer, or of the one it was over
// last, from the frame held: no request. It follows the frame and the
// parameters shown.
export function showReadout() {
  const element = $('readout');
  if (!state.frame || !state.hover) return;
  const {x, y} = state.hover;
  const i = y * state.frame.width + x;
  const outcome = state.frame.outcomes[i];
  const t = state.frame.temps[i];
  element.textContent = outcome === 0 ? `${x}, ${y}: ${degrees(t)}` : `${x}, ${y}: ${outcomeText(outcome)}`;
  element.dataset.x = x;
  element.dataset.y = y;
  element.dataset.temperature = floatText(t);
  element.dataset.outcome = outcomeText(outcome);
}

export function setupPointer() {
  const overlay = $('overlay');
  overlay.addEventListener('pointermove', (event) => {
    if (!state.frame) return;
    state.hover = pixelAt(event);
    showReadout();
    if (state.drag) {
      state.drag.x1 = state.hover.x;
      state.drag.y1 = state.hover.y;
      drawOverlay();
    }
  });
  overlay.addEventListener('pointerdown', (event) => {
    if (!state.frame || event.button !== 0 || state.tool === 'inspect') return;
    const p = pixelAt(event);
    if (state.tool === 'spot') {
      addRegion({kind: 'spot', x: p.x, y: p.y});
      return;
    }
    overlay.setPointerCapture(event.pointerId);
    state.drag = {kind: state.tool, x0: p.x, y0: p.y, x1: p.x, y1: p.y};
    drawOverlay();
  });
  overlay.addEventListener('pointerup', (event) => {
    if (!state.drag) return;
    const p = pixelAt(event);
    state.drag.x1 = p.x;
    state.drag.y1 = p.y;
    const r = regionFromDrag(state.drag);
    state.drag = null;
    if (r) addRegion(r);
  });
  overlay.addEventListener('pointercancel', () => { state.drag = null; drawOverlay(); });
}
