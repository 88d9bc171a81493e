// The colours of the temperatures: the palette tables the server sends
// (with the colours of pixels without an object temperature, beyond the
// scale and of the marks), the range they span, the palette index of a
// temperature.
import {$, state} from './state.js';

const rgbOf = (hex) => [0, 1, 2].map((i) => parseInt(hex.substr(i * 2, 2), 16));

export function paletteTable(name) {
  const p = state.session.palettes.find((q) => q.name === name) || state.session.palettes[0];
  const colours = new Uint8Array(p.colours.length / 2);
  for (let i = 0; i < colours.length; i++) colours[i] = parseInt(p.colours.substr(i * 2, 2), 16);
  return {name: p.name, colours, noData: rgbOf(p.noData), below: rgbOf(p.below), above: rgbOf(p.above),
    mark: `#${p.mark}`};
}

// An isotherm's band colour, over the palette it is shown on.
export const isothermColour = () => rgbOf(state.session.isotherm.band);
export const isothermTable = () => paletteTable(state.session.isotherm.palette);

// The range typed in the two fields: two numbers, the first below the
// second; null for anything else (an empty field too).
export function typedRange() {
  const lowText = $('range-low').value.trim();
  const highText = $('range-high').value.trim();
  if (lowText === '' || highText === '') return null;
  const low = Number(lowText);
  const high = Number(highText);
  return Number.isFinite(low) && Number.isFinite(high) && low < high ? {low, high} : null;
}

function rangeMessage(text) {
  $('range-message').textContent = text;
  $('range-message').classList.toggle('error', text !== '');
}

// The range of the colours: typed, or the server's for the measured frame:
// the palette's automatic range or the lowest to highest temperature.
export function colourRange() {
  const mode = $('range-mode').value;
  if (mode === 'typed') {
    const typed = typedRange();
    if (typed) {
      rangeMessage('');
      return typed;
    }
    rangeMessage('give two numbers, the first below the second; the automatic range is shown');
  } else {
    rangeMessage('');
  }
  const ranges = state.measured && state.measured.ranges;
  const range = ranges && (mode === 'robust' ? ranges.automatic : ranges.extremes);
  return range || {low: 0, high: 1};
}

// The palette index of a temperature: the nearest of the 256 steps, the
// ends beyond the range.
export function colourIndex(t, range) {
  const f = (t - range.low) / (range.high - range.low);
  if (!(f > 0)) return 0;
  if (f >= 1) return 255;
  return Math.round(f * 255);
}
