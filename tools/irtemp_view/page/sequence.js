// A file of several frames: the slider, playing, the keys, and each spot's
// temperature over the frames.
import {$, sequence, state} from './state.js';
import {fileUrlOf, getJson, query} from './server.js';
import {labelOf} from './parameters.js';
import {listMeasurements} from './measurements.js';
import {refresh} from './loading.js';
import {toolHint} from './tools.js';

// The controls of a sequence, shown for a file of several frames only.
export function setupSequence() {
  const several = sequence();
  $('sequence').hidden = !several;
  $('frame-slider').max = String(state.frameCount - 1);
  $('frame-slider').value = '0';
  $('frame-label').textContent = '';
  $('frame-note').textContent = '';
  $('save-parameters-text').textContent = several
    ? 'write the corrected parameters into every frame of the copy'
    : 'write the corrected parameters into the copy';
  $('save-frames').hidden = !several;
  $('save-frames').textContent = several ? `the copy keeps all ${state.frameCount} frames` : '';
  toolHint();
}

// The parameters the frame shown measures with where they differ from the
// form's.
function frameOwnNote(shown) {
  const own = [];
  for (const p of state.session.parameters) {
    const form = state.params[p.name] !== undefined ? state.params[p.name] : String(state.info.parameters[p.name]);
    const value = String(shown.parameters[p.name]);
    if (value !== form) own.push(`${labelOf(p.name)} ${value}${p.unit}`);
  }
  return own.length ? `this frame stores parameters of its own and is measured with ${own.join(', ')}` : '';
}

// Below the slider: the frame shown, its shutter temperature, and the
// parameters it measures with where they differ from the form's.
export function showFrameControls() {
  if (!sequence()) return;
  $('frame-slider').value = String(state.wantedFrame);
  const shown = state.measured && state.measured.shown;
  const known = shown && shown.index === state.frameIndex;
  let text = `frame ${state.frameIndex} of ${state.frameCount} (0 to ${state.frameCount - 1})`;
  if (known) text += ` · shutter ${shown.shutterTemperature} °C`;
  $('frame-label').textContent = text;
  $('frame-label').dataset.frame = String(state.frameIndex);
  $('frame-note').textContent = known ? frameOwnNote(shown) : '';
}

// Asks for frame i (kept within the sequence); the loop shows it.
function wantFrame(i) {
  const n = state.frameCount;
  const frame = Math.min(n - 1, Math.max(0, Math.round(i)));
  $('frame-slider').value = String(frame);
  if (frame === state.wantedFrame) return state.loading || Promise.resolve();
  state.wantedFrame = frame;
  state.wantStarted = performance.now();
  return refresh();
}

// A frame chosen by the person ends playing.
export function chooseFrame(i) {
  pause();
  wantFrame(i);
}

function playSpeed() { return Number($('play-speed').value) || 5; }

function showPlaying() {
  $('play').innerHTML = state.playing ? '&#10073;&#10073;' : '&#9654;';
  $('play').setAttribute('aria-label', state.playing ? 'pause' : 'play');
  $('play').setAttribute('aria-pressed', String(state.playing));
}

// Plays: the next frame once the one before shows and its time is up,
// from the last frame on to the first again.
async function play() {
  if (!sequence() || state.playing) return;
  state.playing = true;
  showPlaying();
  const run = ++state.playRun;
  while (state.playing && run === state.playRun) {
    const started = performance.now();
    await wantFrame((state.wantedFrame + 1) % state.frameCount);
    const rest = 1000 / playSpeed() - (performance.now() - started);
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, rest)));
  }
}

export function pause() {
  if (!state.playing) return;
  state.playing = false;
  state.playRun++;
  showPlaying();
}

function togglePlay() {
  if (state.playing) pause(); else play();
}

// A spot's temperature over the frames of a sequence, from the server,
// under the parameters of the frame shown; fetched again when those
// change or another picture opens.
function seriesKey(r) { return `${state.index}|${r.x},${r.y}|${query(state.params || {})}`; }

export function refreshSeries() {
  if (!sequence() || state.params === null) return;
  for (const r of state.regions) {
    if (r.kind !== 'spot') continue;
    const key = seriesKey(r);
    const known = state.series.get(r.name);
    if (known && known.key === key) continue;
    const entry = {key, points: [], done: false, error: null};
    state.series.set(r.name, entry);
    fetchSeries(r, entry, state.index, state.params);
  }
}

async function fetchSeries(r, entry, index, params) {
  const limit = state.session.limits.seriesFrames;
  let from = 0;
  try {
    while (from !== null) {
      const q = query({...params, x: String(r.x), y: String(r.y), from: String(from), count: String(limit)});
      const answer = await getJson(fileUrlOf(index, `/series?${q}`));
      if (state.series.get(r.name) !== entry) return;
      entry.points.push(...answer.series);
      from = answer.next;
    }
    entry.done = true;
  } catch (e) {
    if (state.series.get(r.name) !== entry) return;
    entry.error = e.message;
  }
  listMeasurements();
}

// The keys of a sequence anywhere but in a text field or a list; true
// when the key was one of them.
export function sequenceKey(e) {
  if (!sequence()) return false;
  const tag = document.activeElement ? document.activeElement.tagName : '';
  if (e.key === ' ' || e.key === 'k') {
    // A button takes space for its own click.
    if (tag === 'BUTTON' && e.key === ' ') return false;
    togglePlay();
    return true;
  }
  if (e.key === ',') { chooseFrame(state.wantedFrame - 1); return true; }
  if (e.key === '.') { chooseFrame(state.wantedFrame + 1); return true; }
  if (e.key === 'Home') { chooseFrame(0); return true; }
  if (e.key === 'End') { chooseFrame(state.frameCount - 1); return true; }
  return false;
}

export function setupSequenceControls() {
  $('play').addEventListener('click', togglePlay);
  $('frame-previous').addEventListener('click', () => chooseFrame(state.wantedFrame - 1));
  $('frame-next').addEventListener('click', () => chooseFrame(state.wantedFrame + 1));
  $('frame-slider').addEventListener('input', () => chooseFrame(Number($('frame-slider').value)));
  $('frame-slider').addEventListener('keydown', (e) => {
    // Space, comma and full stop here too; the arrow keys, Home, End and
    // the page keys move the slider itself.
    if ([' ', 'k', ',', '.'].includes(e.key) && sequenceKey(e)) e.preventDefault();
  });
}
