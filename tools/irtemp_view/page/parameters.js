// The form of the measurement parameters: one field per parameter with
// its accepted range, and the server's refusals beside the fields.
import {$, state} from './state.js';

export const LABELS = {
  emissivity: 'emissivity',
  distance: 'distance',
  ambient: 'ambient temperature',
  humidity: 'relative humidity (a fraction)',
  reflected: 'reflected temperature',
  offset: 'offset',
};

export const labelOf = (name) => LABELS[name] || name;

function parameterRow(p) {
  const row = document.createElement('div');
  row.className = 'parameter';
  const label = document.createElement('label');
  const name = document.createElement('span');
  name.className = 'name';
  name.textContent = labelOf(p.name);
  const input = document.createElement('input');
  input.type = 'text';
  input.inputMode = 'decimal';
  input.size = 10;
  input.name = p.name;
  input.id = `parameter-${p.name}`;
  label.append(name, input, document.createTextNode(p.unit));
  const range = document.createElement('span');
  range.className = 'range';
  // The library's words for the range ("0.001 to below 1.001"), as the tool's.
  range.textContent = `accepted: ${p.range}`;
  const refusal = document.createElement('span');
  refusal.className = 'refusal';
  refusal.id = `refusal-${p.name}`;
  const storable = document.createElement('span');
  storable.className = 'refusal storable';
  storable.id = `storable-${p.name}`;
  row.append(label, range, refusal, storable);
  return row;
}

export function buildParameterForm() {
  const box = $('parameter-fields');
  for (const p of state.session.parameters) box.append(parameterRow(p));
}

// The parameters of the form that differ from the picture's own: they
// replace each frame's own, as the tool's measurement options do; the
// others stay each frame's own (for most sequences the same in every
// frame).
export function formParams() {
  const params = {};
  for (const p of state.session.parameters) {
    const text = $(`parameter-${p.name}`).value.trim();
    if (text !== String(state.info.parameters[p.name])) params[p.name] = text;
  }
  return params;
}

export function fillParameters(params) {
  for (const p of state.session.parameters) $(`parameter-${p.name}`).value = String(params[p.name]);
  showRefusals([]);
  clearNotStorable();
}

export function clearParameters() {
  for (const p of state.session.parameters) $(`parameter-${p.name}`).value = '';
  showRefusals([]);
  clearNotStorable();
}

export function clearNotStorable() {
  for (const p of state.session.parameters) $(`storable-${p.name}`).textContent = '';
}

// A copy refused because its parameter block cannot hold a value measured
// with: the server's words beside the field of that value, which they
// name first ("emissivity 0.955 cannot be stored ...", after "frame 0: "
// for a sequence). Nothing is shown for a message that names none.
export function showNotStorable(message) {
  clearNotStorable();
  for (const p of state.session.parameters) {
    const at = message.search(new RegExp(`(^|: )${p.name} \\S+ cannot be stored`));
    if (at < 0) continue;
    const words = message.slice(at).replace(/^: /, '');
    $(`storable-${p.name}`).textContent = `a copy cannot store it: ${words}`;
    return;
  }
}

// What the server says of the values in use at once with each measurement:
// those a copy could not store, each beside its field.
export function showStorable(storable) {
  clearNotStorable();
  for (const s of storable || []) {
    const element = document.getElementById(`storable-${s.parameter}`);
    if (element) element.textContent = `a copy cannot store it: ${s.message}`;
  }
}

export function showRefusals(refusals) {
  for (const p of state.session.parameters) {
    $(`refusal-${p.name}`).textContent = '';
    $(`parameter-${p.name}`).classList.remove('refused');
  }
  for (const r of refusals) {
    const element = $(`refusal-${r.parameter}`);
    if (!element) continue;
    element.textContent = `refused: ${r.message}`;
    $(`parameter-${r.parameter}`).classList.add('refused');
  }
}
