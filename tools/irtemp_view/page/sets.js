// Measurement sets: the marks placed on a picture, kept beside it as
// PICTURE.irtemp.json in the tool's form (shape, the coordinates as the
// tool's options take them, label; and a comment), so that `irtemp stats`,
// `export --mark` and `report` use them too. Saved by a button, offered on
// leaving a picture whose marks changed, and placed again when the picture
// is shown. A set on disk that cannot be read is named with its line and
// field; the picture is shown without it.
import {$, state} from './state.js';
import {fileUrlOf, getJson, postJson} from './server.js';
import {listMeasurements} from './measurements.js';
import {drawOverlay} from './overlay.js';

const COORDINATES = {
  spot: (r) => [r.x, r.y],
  rect: (r) => [r.x, r.y, r.width, r.height],
  ellipse: (r) => [r.cx, r.cy, r.rx, r.ry],
  line: (r) => [r.x1, r.y1, r.x2, r.y2],
};
const PLACED = {
  spot: ([x, y]) => ({x, y}),
  rect: ([x, y, width, height]) => ({x, y, width, height}),
  ellipse: ([cx, cy, rx, ry]) => ({cx, cy, rx, ry}),
  line: ([x1, y1, x2, y2]) => ({x1, y1, x2, y2}),
};
const PREFIX = {spot: 'S', rect: 'R', ellipse: 'E', line: 'L'};

// Per picture shown: the set as it was loaded or saved last, and the
// entries the page cannot draw (polygons), kept as they are.
const shown = {index: -1, text: null, kept: []};

function setMessage(text, error = false) {
  $('set-message').textContent = text;
  $('set-message').classList.toggle('error', error);
}

export function currentSet() {
  const placed = state.regions.map((r) => ({shape: r.kind, coordinates: COORDINATES[r.kind](r).join(','), label: r.name}));
  return {regions: [...placed, ...shown.kept], comment: $('set-comment').value};
}

const changed = () => shown.index === state.index && JSON.stringify(currentSet()) !== shown.text;

// The set's entries as the page's marks, named by their labels; the next
// names of each kind follow the highest number in use.
function placeSet(set) {
  shown.kept = [];
  state.regions = [];
  for (const e of set.regions) {
    if (!PLACED[e.shape]) { shown.kept.push(e); continue; }
    const r = {kind: e.shape, ...PLACED[e.shape](e.coordinates.split(',').map(Number)), name: e.label};
    state.regions.push(r);
  }
  for (const kind of Object.keys(PREFIX)) {
    const numbers = state.regions.filter((r) => r.kind === kind && r.name.startsWith(PREFIX[kind]))
      .map((r) => Number(r.name.slice(1))).filter(Number.isInteger);
    state.nextId[kind] = Math.max(0, ...numbers) + 1;
  }
  for (const r of state.regions) if (!r.name) r.name = `${PREFIX[r.kind]}${state.nextId[r.kind]++}`;
  $('set-comment').value = set.comment || '';
  state.series.clear();
  listMeasurements();
  drawOverlay();
}

// Loads the set of the picture index when it is shown (before its first
// measurement): its marks replace those on the page; without a set (or
// with one that cannot be read) the marks stay as they are.
export async function loadSet(index) {
  setMessage('');
  const answer = await getJson(fileUrlOf(index, '/set'));
  if (index !== state.index) return;
  shown.index = index;
  shown.kept = [];
  if (answer.set) {
    placeSet(answer.set);
    setMessage(`marks of ${answer.name}`);
  } else {
    $('set-comment').value = '';
  }
  if (answer.error) setMessage(`${answer.name} is not used: ${answer.error.text}`, true);
  // Marks carried over from the picture before count as changed only once
  // they change here.
  shown.text = JSON.stringify(currentSet());
}

export async function saveSet() {
  if (!state.info) return;
  const index = state.index;
  const set = currentSet();
  try {
    const saved = await postJson(fileUrlOf(index, '/set'), set);
    if (index === state.index) shown.text = JSON.stringify(set);
    setMessage(`saved to ${saved.path}`);
  } catch (e) {
    setMessage(`not saved: ${e.message}`, true);
  }
}

// On leaving a picture whose marks changed since they were loaded or
// saved: offers to save them first.
export async function leavePicture() {
  if (!changed() || !state.info) return;
  if (window.confirm(`Save the marks of ${state.info.name} beside it before leaving?`)) await saveSet();
}

export function setupSets() {
  $('set-save').addEventListener('click', saveSet);
  window.addEventListener('beforeunload', (event) => {
    if (changed()) event.preventDefault();
  });
}
