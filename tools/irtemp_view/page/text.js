// Numbers as text.
import {state} from './state.js';

// The shortest decimal text that reads back as the same float.
export function floatText(v) {
  for (let p = 1; p <= 9; p++) {
    const s = Number(v.toPrecision(p));
    if (Math.fround(s) === v) return String(s);
  }
  return String(v);
}

export const degrees = (v) => `${v.toFixed(2)} °C`;
export const outcomeText = (o) => state.session.outcomes[o] || 'unknown';
