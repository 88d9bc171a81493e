// The false-colour picture: the frame held, coloured and drawn to fill the
// stage, with its colour bar and marks.
import {$, state} from './state.js';
import {colourIndex, colourRange, isothermColour, isothermTable} from './colours.js';
import {drawColourBar} from './colour_bar.js';
import {drawOverlay} from './overlay.js';

const frameCanvas = document.createElement('canvas');  // the frame at one pixel per pixel

// The frame's pixels in the table's colours onto frameCanvas (those
// measured beyond the range in its colours beyond the scale); those of the
// isotherm's mask in its colour.
function paintFrame(frame, range, table, isotherm) {
  frameCanvas.width = frame.width;
  frameCanvas.height = frame.height;
  const context = frameCanvas.getContext('2d');
  const image = context.createImageData(frame.width, frame.height);
  const data = image.data;
  const band = isothermColour();
  for (let i = 0; i < frame.temps.length; i++) {
    let c;
    if (frame.outcomes[i] !== 0) {
      c = table.noData;
    } else if (isotherm && isotherm[i]) {
      c = band;
    } else if (frame.temps[i] < range.low) {
      c = table.below;
    } else if (frame.temps[i] > range.high) {
      c = table.above;
    } else {
      const k = colourIndex(frame.temps[i], range) * 3;
      c = [table.colours[k], table.colours[k + 1], table.colours[k + 2]];
    }
    data[i * 4] = c[0];
    data[i * 4 + 1] = c[1];
    data[i * 4 + 2] = c[2];
    data[i * 4 + 3] = 255;
  }
  context.putImageData(image, 0, 0);
}

export function renderFrame() {
  const frame = state.frame;
  if (!frame) return;
  const range = colourRange();
  const isotherm = state.measured && state.measured.isotherm ? state.measured.isotherm.mask : null;
  // Under an isotherm the rest of the picture takes the isotherm's palette.
  const table = isotherm ? isothermTable() : state.palette;
  paintFrame(frame, range, table, isotherm);
  if ($('range-mode').value !== 'typed') {
    $('range-low').value = range.low.toFixed(2);
    $('range-high').value = range.high.toFixed(2);
  }
  layout();
  drawColourBar(range, table);
}

// Sizes the canvases to fill the stage, keeping the frame's proportions.
export function layout() {
  const frame = state.frame;
  if (!frame) return;
  const stage = $('stage');
  const box = stage.getBoundingClientRect();
  const controls = $('sequence').hidden ? 0 : $('sequence').offsetHeight;
  const scale = Math.max(1, Math.min(box.width / frame.width,
    (window.innerHeight - box.top - 90 - controls) / frame.height));
  const cssWidth = Math.floor(frame.width * scale);
  const cssHeight = Math.floor(frame.height * scale);
  const ratio = window.devicePixelRatio || 1;
  for (const canvas of [$('thermal'), $('overlay')]) {
    canvas.style.width = `${cssWidth}px`;
    canvas.style.height = `${cssHeight}px`;
    canvas.width = Math.round(cssWidth * ratio);
    canvas.height = Math.round(cssHeight * ratio);
  }
  stage.style.height = `${cssHeight}px`;
  stage.style.maxWidth = `${cssWidth}px`;
  const context = $('thermal').getContext('2d');
  context.imageSmoothingEnabled = false;
  context.drawImage(frameCanvas, 0, 0, $('thermal').width, $('thermal').height);
  drawOverlay();
}

// Nothing of a picture on the stage: the canvases and the colour bar blank.
export function clearPicture() {
  for (const id of ['thermal', 'overlay', 'colour-bar']) {
    const canvas = $(id);
    canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
  }
}
