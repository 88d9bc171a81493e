// Save as (a copy of the picture through the server) and the exports of
// the frame shown.
import {$, sequence, setStatus, state} from './state.js';
import {fileUrl, getJson, postJson, query, request} from './server.js';
import {measureBody} from './measurements.js';
import {typedRange} from './colours.js';
import {listFiles} from './pictures.js';
import {showNotStorable} from './parameters.js';

export async function saveCopy(overwrite) {
  const result = $('save-result');
  result.classList.remove('error');
  if (!state.info) {
    result.textContent = state.failed ? `no copy: ${state.failed.name} cannot be opened`
      : 'not saved: the picture is still being opened';
    result.classList.add('error');
    return;
  }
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
    if (e.status === 422 && body.writeParameters) showNotStorable(e.message);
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

// The view as a PNG: the tool's marked picture (the one renderer of
// `irtemp export --mark`) of the frame shown, with its colour bar, caption,
// the figures of every mark and the legend, under the palette, range,
// isotherm and marks of the page.
export async function exportPng() {
  if (!state.frame) return;
  const body = measureBody(state.params, state.frameIndex);
  for (const r of state.regions) if (r.kind === 'spot') body.regions.push({kind: 'spot', id: r.name, x: r.x, y: r.y});
  body.palette = $('palette').value;
  body.range = $('range-mode').value === 'typed' ? typedRange() : null;
  body.isotherm = body.isotherm || null;
  delete body.histogram;
  delete body.percentiles;
  try {
    const response = await request(fileUrl('/view.png'), {
      method: 'POST', headers: {'Content-Type': 'application/json'}, body: JSON.stringify(body)});
    const blob = await response.blob();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = `${exportStem()}-view.png`;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  } catch (e) {
    setStatus(`no PNG: ${e.message}`);
  }
}
