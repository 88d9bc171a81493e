// irtemp view: the page. Every temperature shown comes from the server,
// which measures with the library: the frame's temperatures once per
// change of parameters or of the frame shown (held here, so that the
// pointer never waits), the statistics of areas, line profiles, the
// histogram and the isotherm from the library's measurement functions, and
// a spot's temperature over the frames of a sequence. This page only
// colours the temperatures with the palette table that the server sends and
// draws. One module per concern; this one starts the page and wires the
// controls.
import {$, setStatus, state} from './state.js';
import {getJson} from './server.js';
import {colourRange, paletteTable} from './colours.js';
import {layout, renderFrame} from './picture.js';
import {measure} from './measurements.js';
import {buildParameterForm, fillParameters, formParams} from './parameters.js';
import {wantParams} from './loading.js';
import {listFiles, openPicture, step} from './pictures.js';
import {setupPointer} from './pointer.js';
import {sequenceKey, setupSequenceControls} from './sequence.js';
import {exportPng, saveCopy} from './save_export.js';
import {setupTools} from './tools.js';
import {setupSets} from './sets.js';
import {setupReport} from './report.js';

function setupPalette() {
  const select = $('palette');
  for (const p of state.session.palettes) {
    const option = document.createElement('option');
    option.value = p.name;
    option.textContent = p.name;
    select.append(option);
  }
  state.palette = paletteTable(state.session.palettes[0].name);
  select.addEventListener('change', () => { state.palette = paletteTable(select.value); renderFrame(); });
}

function setupRangeAndIsotherm() {
  $('range-mode').addEventListener('change', () => {
    const typed = $('range-mode').value === 'typed';
    $('range-low').disabled = !typed;
    $('range-high').disabled = !typed;
    measure();
  });
  // An isotherm switched on without a band takes the upper quarter of
  // the colour range.
  $('isotherm-on').addEventListener('change', () => {
    if (!$('isotherm-on').checked || $('isotherm-low').value.trim() !== '' || $('isotherm-high').value.trim() !== '') return;
    const range = colourRange();
    $('isotherm-low').value = (range.high - (range.high - range.low) / 4).toFixed(1);
    $('isotherm-high').value = range.high.toFixed(1);
  });
  for (const id of ['isotherm-on', 'isotherm-low', 'isotherm-high']) {
    $(id).addEventListener('change', () => measure());
  }
  for (const id of ['range-low', 'range-high']) {
    $(id).addEventListener('change', () => measure());
    $(id).addEventListener('keydown', (e) => { if (e.key === 'Enter') measure(); });
  }
}

function setupParameters() {
  $('parameters').addEventListener('submit', (e) => {
    e.preventDefault();
    // Nothing to apply to while no picture is open.
    if (state.info) wantParams(formParams());
  });
  $('reset-parameters').addEventListener('click', () => {
    if (!state.info) return;
    fillParameters(state.info.parameters);
    wantParams({});
  });
}

function setupNavigation() {
  $('file-list').addEventListener('change', () => openPicture(Number($('file-list').value)));
  $('previous').addEventListener('click', () => step(-1));
  $('next').addEventListener('click', () => step(1));
  document.addEventListener('keydown', (e) => {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    const tag = document.activeElement ? document.activeElement.tagName : '';
    if (tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT') return;
    if (sequenceKey(e)) { e.preventDefault(); return; }
    if (e.key === 'ArrowLeft') { step(-1); e.preventDefault(); }
    if (e.key === 'ArrowRight') { step(1); e.preventDefault(); }
  });
}

async function start() {
  try {
    state.session = await getJson('api/session');
  } catch (e) {
    setStatus(`the viewer cannot start: ${e.message}`);
    return;
  }
  buildParameterForm();
  setupPalette();
  setupRangeAndIsotherm();
  setupTools();
  setupParameters();
  setupNavigation();
  $('save-button').addEventListener('click', () => saveCopy(false));
  $('export-png').addEventListener('click', exportPng);
  window.addEventListener('resize', () => { if (state.frame) layout(); });
  setupPointer();
  setupSequenceControls();
  setupSets();
  setupReport();
  listFiles(0);
  await openPicture(0);
}

start();
