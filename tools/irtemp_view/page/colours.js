// The colours of the temperatures: the palette tables the server sends, the
// range they span, the palette index of a temperature.
import {$, state} from './state.js';

export function paletteTable(name) {
  const p = state.session.palettes.find((q) => q.name === name) || state.session.palettes[0];
  const colours = new Uint8Array(p.colours.length / 2);
  for (let i = 0; i < colours.length; i++) colours[i] = parseInt(p.colours.substr(i * 2, 2), 16);
  const noData = [0, 1, 2].map((i) => parseInt(p.noData.substr(i * 2, 2), 16));
  return {name: p.name, colours, noData};
}

export const ISOTHERM_COLOUR = [0, 230, 118];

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

// The range of the colours: typed, or from the measured frame: its 1st
// to 99th percentile (one hot spot does not squeeze the scene into a few
// shades) or its lowest to highest temperature. A range of one
// temperature is widened by half a degree on either side.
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
  const whole = state.measured && state.measured.frame;
  if (!whole || !whole.min) return {low: 0, high: 1};
  let low = whole.min.temp;
  let high = whole.max.temp;
  if (mode === 'robust' && whole.percentiles && whole.percentiles.length === 2) {
    low = whole.percentiles[0].value;
    high = whole.percentiles[1].value;
  }
  return low < high ? {low, high} : {low: low - 0.5, high: high + 0.5};
}

// The palette index of a temperature: the nearest of the 256 steps, the
// ends beyond the range.
export function colourIndex(t, range) {
  const f = (t - range.low) / (range.high - range.low);
  if (!(f > 0)) return 0;
  if (f >= 1) return 255;
  return Math.round(f * 255);
}
