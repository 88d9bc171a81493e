// The pictures of the session: the list, stepping through it, and opening
// one: its description, camera picture, parameters and the Save-as form.
import {$, probe, setStatus, state} from './state.js';
import {fileUrl, getJson} from './server.js';
import {fillParameters} from './parameters.js';
import {refresh} from './loading.js';
import {pause, setupSequence} from './sequence.js';
import {leavePicture, loadSet} from './sets.js';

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
}

// Forgets what the page held of the picture shown before.
function forgetPicture(index) {
  pause();
  state.index = index;
  $('file-list').value = String(index);
  state.info = null;
  state.frame = null;
  state.measured = null;
  state.params = null;
  state.shownIndex = -1;
  state.frameIndex = 0;
  state.wantedFrame = 0;
  state.frameCount = 1;
  state.series.clear();
  probe.framesShown = [];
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
    setStatus(e.message);
    $('readout').textContent = `this picture cannot be shown: ${e.message}`;
    const context = $('thermal').getContext('2d');
    context.clearRect(0, 0, $('thermal').width, $('thermal').height);
    $('overlay').getContext('2d').clearRect(0, 0, $('overlay').width, $('overlay').height);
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
