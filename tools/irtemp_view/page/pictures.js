// The pictures of the session: the list, stepping through it, and opening
// one: its description, camera picture, parameters and the Save-as form.
import {$, probe, setStatus, state} from './state.js';
import {fileUrl, getJson} from './server.js';
import {clearParameters, fillParameters} from './parameters.js';
import {clearPicture} from './picture.js';
import {listMeasurements} from './measurements.js';
import {refresh} from './loading.js';
import {pause, setupSequence} from './sequence.js';
import {leavePicture, loadSet} from './sets.js';

const READOUT_HINT = 'move the pointer over the picture';

// The controls that act on the picture shown: on only while a picture is
// open, so that none acts on the one shown before.
function pictureControls(on) {
  for (const id of ['apply', 'reset-parameters', 'save-button', 'export-png']) $(id).disabled = !on;
  if (!on) for (const id of ['export-csv', 'export-tiff']) $(id).removeAttribute('href');
}

// The picture's own values on the page: its name, camera picture,
// parameters and what a copy of it would be.
function showInfo(info) {
  $('file-path').textContent = info.shown;
  $('file-path').title = info.path;
  $('camera-picture').hidden = !info.picture;
  $('camera-caption').textContent = info.picture ? "the camera's picture" : 'the file holds no JPEG picture';
  if (info.picture) $('camera-picture').src = fileUrl('/picture.jpg');
  fillParameters(info.parameters);
  $('parameters-note').textContent = info.refusedAtLoad || '';
  $('save-name').value = info.copyName;
  const user = info.userData;
  $('save-note').value = user && user.text !== null ? user.text : '';
  $('save-note').placeholder = user && user.text === null
    ? `the file's user data (${user.bytes} bytes) are not text: they are kept unless you write a note`
    : 'a note for the copy';
  $('save-result').textContent = '';
  pictureControls(true);
}

// Forgets what the page held and showed of the picture shown before: from
// here on the page shows the picture chosen, by the name in the list,
// until its own values arrive.
function forgetPicture(index) {
  pause();
  state.index = index;
  $('file-list').value = String(index);
  Object.assign(state, {
    info: null, failed: null, frame: null, measured: null, params: null,
    shownIndex: -1, frameIndex: 0, wantedFrame: 0, frameCount: 1,
  });
  state.series.clear();
  probe.framesShown = [];
  const listed = state.session.files[index];
  $('file-path').textContent = listed ? listed.shown : '';
  $('file-path').title = '';
  pictureControls(false);
  clearParameters();
  $('parameters-note').textContent = '';
  $('camera-picture').hidden = true;
  $('camera-picture').removeAttribute('src');
  $('camera-caption').textContent = '';
  $('save-name').value = '';
  $('save-note').value = '';
  $('save-result').textContent = '';
  $('save-result').classList.remove('error');
  $('extremes').textContent = '';
  if ($('range-mode').value !== 'typed') for (const id of ['range-low', 'range-high']) $(id).value = '';
  // The readout of the pixel last pointed at returns with the new frame.
  const readout = $('readout');
  readout.textContent = READOUT_HINT;
  for (const key of Object.keys(readout.dataset)) delete readout.dataset[key];
}

// A picture that cannot be opened: its name and the reason, nothing else
// of a picture on the page.
function showUnopenable(index, reason) {
  const listed = state.session.files[index];
  const name = listed ? listed.name : `picture ${index}`;
  state.failed = {index, name, reason};
  setStatus(reason);
  const readout = $('readout');
  readout.textContent = `this picture cannot be shown: ${reason}`;
  for (const key of Object.keys(readout.dataset)) delete readout.dataset[key];
  $('camera-caption').textContent = `${name} cannot be opened`;
  $('save-result').textContent = `no copy: ${name} cannot be opened`;
  setupSequence();
  clearPicture();
  listMeasurements();
}

export async function openPicture(index) {
  await leavePicture();
  forgetPicture(index);
  try {
    const info = await getJson(fileUrl(''));
    if (index !== state.index) return;
    state.info = info;
    state.frameCount = info.frames;
    showInfo(info);
    setupSequence();
    await loadSet(index);
    if (index !== state.index) return;
    state.wantedParams = {};
    state.wantStarted = performance.now();
    await refresh();
  } catch (e) {
    if (index !== state.index) return;
    showUnopenable(index, e.message);
  }
}

export function listFiles(selected) {
  const list = $('file-list');
  list.textContent = '';
  for (const f of state.session.files) {
    const option = document.createElement('option');
    option.value = String(f.index);
    option.textContent = f.name;
    option.title = f.shown;
    list.append(option);
  }
  list.value = String(selected);
  const several = state.session.files.length > 1;
  $('previous').disabled = !several;
  $('next').disabled = !several;
}

export function step(delta) {
  const n = state.session.files.length;
  if (n < 2) return;
  openPicture((state.index + delta + n) % n);
}
