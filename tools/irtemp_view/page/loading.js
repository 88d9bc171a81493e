// What the page shows of a picture is loaded by one loop at a time
// (refresh): it fetches the frame and its measurement that are wanted (the
// picture, the frame of a sequence, the parameters), then measures again
// when the regions changed meanwhile, until what is shown is what is
// wanted. A slider dragged or a sequence played thus never piles requests
// up: the frame wanted last is the next one fetched.
import {probe, setStatus, state} from './state.js';
import {RequestError, fileUrlOf, parseFrame, postJson, query, request} from './server.js';
import {acceptMeasurement, measureBody, showMeasurement} from './measurements.js';
import {clearNotStorable, showRefusals, showStorable} from './parameters.js';
import {showReadout} from './pointer.js';
import {refreshSeries, showFrameControls} from './sequence.js';
import {exportLinks} from './save_export.js';

// The frame and its measurement taken as shown.
function showLoaded(index, frame, params, version, frameBuffer, result, measureError) {
  const paramsChanged = state.params !== params;
  state.frame = parseFrame(frameBuffer);
  state.params = params;
  state.shownIndex = index;
  state.frameIndex = frame;
  state.measured = null;
  state.measuredVersion = version;
  if (result) acceptMeasurement(result);
  showRefusals([]);
  showMeasurement();
  showReadout();
  showFrameControls();
  exportLinks();
  probe.updates++;
  probe.framesShown.push(frame);
  probe.lastUpdateMs = performance.now() - state.wantStarted;
  setStatus(measureError ? `the measurement failed: ${measureError.message}` : '');
  if (paramsChanged) {
    clearNotStorable();
    refreshSeries();
  }
  if (result && result.shown) showStorable(result.shown.storable);
}

// Fetches a frame and its measurement; shows them when both are there.
// Returns 'shown', 'stale' (another picture was opened meanwhile),
// 'refused' (parameters refused: the numbers shown stay) or 'failed'.
async function loadFrame(index, frame, params, version) {
  try {
    // Both asked at once; the measurement is shown with the frame, and
    // a failed one leaves the frame shown all the same.
    const measurement = postJson(fileUrlOf(index, '/measure'), measureBody(params, frame));
    measurement.catch(() => {});
    const frameQuery = query({...params, frame: String(frame)});
    const frameBuffer = await request(fileUrlOf(index, `/frame?${frameQuery}`)).then((r) => r.arrayBuffer());
    let measureError = null;
    let result = null;
    try { result = await measurement; } catch (e) { measureError = e; }
    if (index !== state.index) return 'stale';
    showLoaded(index, frame, params, version, frameBuffer, result, measureError);
    return 'shown';
  } catch (e) {
    if (index !== state.index) return 'stale';
    if (e instanceof RequestError && e.body.refusals) {
      showRefusals(e.body.refusals);
      setStatus('parameters refused: the numbers shown are those of the last accepted ones');
      return 'refused';
    }
    setStatus(e.message);
    return 'failed';
  }
}

// Measures the regions of the frame shown again.
async function remeasure(index, frame, params, version) {
  try {
    const result = await postJson(fileUrlOf(index, '/measure'), measureBody(params, frame));
    if (index !== state.index || frame !== state.frameIndex || params !== state.params) return;
    acceptMeasurement(result);
    showMeasurement();
    setStatus('');
  } catch (e) {
    if (index === state.index) setStatus(e.message);
  } finally {
    // Not asked again for the same regions, whatever the answer.
    if (index === state.index) state.measuredVersion = Math.max(state.measuredVersion, version);
  }
}

// One step of the loop: false when what is shown is what is wanted (or a
// request failed).
async function refreshStep() {
  const index = state.index;
  if (!state.info || state.info.index !== index) return false;
  const frame = state.wantedFrame;
  const params = state.wantedParams;
  const version = state.measureWanted;
  const needFrame = state.shownIndex !== index || state.frameIndex !== frame || state.params !== params;
  if (needFrame) {
    const outcome = await loadFrame(index, frame, params, version);
    if (outcome === 'failed') return false;
    // The numbers stay those of the last accepted parameters (the
    // picture's own when none were accepted yet).
    if (outcome === 'refused' && state.wantedParams === params) {
      if (state.params === null && Object.keys(params).length === 0) return false;
      state.wantedParams = state.params || {};
    }
    return true;
  }
  if (state.measuredVersion !== version) {
    await remeasure(index, frame, params, version);
    return true;
  }
  return false;
}

// Shows what is wanted: one loop at a time, each request after the one
// before; resolves when what is shown is what is wanted (or a request
// failed).
export function refresh() {
  if (state.loading) return state.loading;
  state.loading = (async () => {
    try {
      while (await refreshStep()) { /* until shown */ }
    } finally {
      state.loading = null;
    }
  })();
  return state.loading;
}

// Asks for parameters (the texts changed from the picture's own).
export function wantParams(params) {
  state.wantedParams = params;
  state.wantStarted = performance.now();
  refresh();
}
