// The tool chosen to measure with, and its hint.
import {$, sequence, state} from './state.js';
import {removeAllRegions} from './regions.js';

export function toolHint() {
  $('tool-hint').textContent = {
    inspect: 'Move the pointer over the picture to read temperatures.',
    spot: sequence() ? 'Click a pixel to place a spot; the list plots its temperature over the frames.'
      : 'Click a pixel to place a spot.',
    rect: 'Drag across the picture to draw a rectangle.',
    ellipse: 'Drag the box that holds the ellipse.',
    line: 'Drag from the first pixel of the line to the last.',
  }[state.tool];
}

export function setupTools() {
  for (const radio of document.querySelectorAll('input[name="tool"]')) {
    radio.addEventListener('change', () => {
      state.tool = radio.value;
      toolHint();
    });
  }
  $('clear-measurements').addEventListener('click', removeAllRegions);
}
