// Save as (a copy of the picture through the server) and the exports of
// the frame shown.
import {$, sequence, state} from './state.js';
import {fileUrl, getJson, postJson, query} from './server.js';
import {listFiles} from './pictures.js';

export async function saveCopy(overwrite) {
  const result = $('save-result');
  result.classList.remove('error');
  const user = state.info.userData;
  const note = $('save-note').value;
  const original = user && user.text !== null ? user.text : '';
  const body = {
    name: $('save-name').value.trim(),
    note: note === original ? null : note,
    writeParameters: $('save-parameters').checked,
    parameters: state.params,
    overwrite,
  };
  try {
    const saved = await postJson(fileUrl('/save'), body);
    result.textContent = `written to ${saved.path} (${saved.bytes} bytes)`;
    state.session = await getJson('api/session');
    listFiles(state.index);
  } catch (e) {
    if (e.status === 409 && e.body.replaceable && !overwrite) {
      if (window.confirm(`${body.name} exists already in ${state.info.folder}. Replace it?`)) {
        await saveCopy(true);
      } else {
        result.textContent = 'not saved: the file exists';
      }
      return;
    }
    result.textContent = `not saved: ${e.message}`;
    result.classList.add('error');
  }
}

// The name of the view's PNG: the picture's without its extension, a
// frame of a sequence as the tool names its exports (NAME-0003, with the
// digits that the server says the frame count needs).
function exportStem() {
  const stem = state.info.exportStem;
  return sequence() ? `${stem}-${String(state.frameIndex).padStart(state.info.frameDigits, '0')}` : stem;
}

// The CSV and TIFF of the frame shown; the server names them.
export function exportLinks() {
  const q = sequence() ? query({...state.params, frame: String(state.frameIndex)}) : query(state.params);
  $('export-csv').href = fileUrl(`/temperatures.csv?${q}`);
  $('export-tiff').href = fileUrl(`/temperatures.tiff?${q}`);
}

// The view as shown: the picture with its marks, and the colour bar.
export function exportPng() {
  if (!state.frame) return;
  const thermal = $('thermal');
  const bar = $('colour-bar');
  const canvas = document.createElement('canvas');
  canvas.width = thermal.width + bar.width + 8;
  canvas.height = Math.max(thermal.height, bar.height);
  const context = canvas.getContext('2d');
  context.fillStyle = '#161616';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.drawImage(thermal, 0, 0);
  context.drawImage($('overlay'), 0, 0);
  context.drawImage(bar, thermal.width + 8, 0);
  canvas.toBlob((blob) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = `${exportStem()}-view.png`;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }, 'image/png');
}
