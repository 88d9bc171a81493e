// irtemp view: the page. Every temperature shown comes from the server,
// which measures with the library: the frame's temperatures once per
// change of parameters (held here, so that the pointer never waits), and
// the statistics of areas, line profiles, the histogram and the isotherm
// from the library's measurement functions. This page only colours the
// temperatures with the palette table that the server sends and draws.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);

  const state = {
    session: null,
    index: 0,
    info: null,        // the picture's description
    params: null,      // the parameter texts the numbers on the page were measured with
    frame: null,       // {width, height, temps: Float32Array, outcomes: Uint8Array}
    measured: null,    // the server's measurement of the frame and regions
    tool: 'inspect',
    regions: [],       // {id, kind, ...coordinates}
    nextId: {spot: 1, rect: 1, ellipse: 1, line: 1},
    drag: null,        // {kind, x0, y0, x1, y1} while drawing
    hover: null,       // {x, y}
    generation: 0,
    measureGeneration: 0,
  };

  // What the browser tests read.
  const probe = {
    updates: 0,          // frames shown
    measurements: 0,     // measurement answers shown
    lastUpdateMs: null,  // from a change of parameters until its numbers showed
    temperatureAt: (x, y) => (state.frame ? state.frame.temps[y * state.frame.width + x] : null),
    outcomeAt: (x, y) => (state.frame ? state.frame.outcomes[y * state.frame.width + x] : null),
    regions: () => state.regions.map((r) => ({...r})),
    measured: () => state.measured,
  };
  window.irtempView = probe;

  // ---- the server ----------------------------------------------------------

  class RequestError extends Error {
    constructor(status, body) {
      super(body && body.error ? body.error : `the server answered ${status}`);
      this.status = status;
      this.body = body || {};
    }
  }

  async function request(path, options) {
    const response = await fetch(path, options);
    if (!response.ok) {
      let body = null;
      try { body = await response.json(); } catch (e) { body = null; }
      throw new RequestError(response.status, body);
    }
    return response;
  }

  const getJson = async (path) => (await request(path)).json();
  const postJson = async (path, body) => (await request(path, {
    method: 'POST',
    headers: {'Content-Type': 'application/json'},
    body: JSON.stringify(body),
  })).json();

  const fileUrl = (suffix) => `api/files/${state.index}${suffix}`;
  const query = (params) => new URLSearchParams(params).toString();

  function parseFrame(buffer) {
    const view = new DataView(buffer);
    const width = view.getUint32(0, true);
    const height = view.getUint32(4, true);
    const n = width * height;
    if (buffer.byteLength !== 8 + n * 5) throw new Error('the frame from the server has the wrong size');
    // The machines the page runs on are little-endian, as the frame is.
    return {
      width, height,
      temps: new Float32Array(buffer, 8, n),
      outcomes: new Uint8Array(buffer, 8 + n * 4, n),
    };
  }

  // ---- numbers as text -------------------------------------------------------

  // The shortest decimal text that reads back as the same float.
  function floatText(v) {
    for (let p = 1; p <= 9; p++) {
      const s = Number(v.toPrecision(p));
      if (Math.fround(s) === v) return String(s);
    }
    return String(v);
  }

  const degrees = (v) => `${v.toFixed(2)} °C`;
  const outcomeText = (o) => state.session.outcomes[o] || 'unknown';

  function setStatus(text) { $('status').textContent = text || ''; }

  // ---- colours ------------------------------------------------------------------

  function paletteTable(name) {
    const p = state.session.palettes.find((q) => q.name === name) || state.session.palettes[0];
    const colours = new Uint8Array(p.colours.length / 2);
    for (let i = 0; i < colours.length; i++) colours[i] = parseInt(p.colours.substr(i * 2, 2), 16);
    const noData = [0, 1, 2].map((i) => parseInt(p.noData.substr(i * 2, 2), 16));
    return {name: p.name, colours, noData};
  }

  let palette = null;
  const ISOTHERM_COLOUR = [0, 230, 118];

  // The range of the colours: typed, or from the measured frame: its 1st
  // to 99th percentile (one hot spot does not squeeze the scene into a few
  // shades) or its lowest to highest temperature. A range of one
  // temperature is widened by half a degree on either side.
  function colourRange() {
    const mode = $('range-mode').value;
    if (mode === 'typed') {
      const low = Number($('range-low').value);
      const high = Number($('range-high').value);
      if ($('range-low').value.trim() !== '' && $('range-high').value.trim() !== '' &&
          Number.isFinite(low) && Number.isFinite(high) && low < high) {
        $('range-message').textContent = '';
        $('range-message').classList.remove('error');
        return {low, high};
      }
      $('range-message').textContent = 'give two numbers, the first below the second; the automatic range is shown';
      $('range-message').classList.add('error');
    } else {
      $('range-message').textContent = '';
      $('range-message').classList.remove('error');
    }
    const whole = state.measured && state.measured.frame;
    if (!whole || !whole.min) return {low: 0, high: 1};
    let low = whole.min.temp;
    let high = whole.max.temp;
    if (mode === 'robust' && whole.percentiles && whole.percentiles.length === 2) {
      low = whole.percentiles[0].value;
      high = whole.percentiles[1].value;
    }
    return low < high ? {low, high} : {low: low - 0.5, high: high + 0.5};
  }

  // The palette index of a temperature: the nearest of the 256 steps, the
  // ends beyond the range.
  function colourIndex(t, range) {
    const f = (t - range.low) / (range.high - range.low);
    if (!(f > 0)) return 0;
    if (f >= 1) return 255;
    return Math.round(f * 255);
  }

  // ---- drawing ---------------------------------------------------------------------

  const frameCanvas = document.createElement('canvas');  // the frame at one pixel per pixel

  function renderFrame() {
    const frame = state.frame;
    if (!frame) return;
    const range = colourRange();
    const isotherm = state.measured && state.measured.isotherm ? state.measured.isotherm.mask : null;
    const table = isotherm ? paletteTable('grey') : palette;
    frameCanvas.width = frame.width;
    frameCanvas.height = frame.height;
    const context = frameCanvas.getContext('2d');
    const image = context.createImageData(frame.width, frame.height);
    const data = image.data;
    for (let i = 0; i < frame.temps.length; i++) {
      let c;
      if (frame.outcomes[i] !== 0) {
        c = table.noData;
      } else if (isotherm && isotherm[i]) {
        c = ISOTHERM_COLOUR;
      } else {
        const k = colourIndex(frame.temps[i], range) * 3;
        c = [table.colours[k], table.colours[k + 1], table.colours[k + 2]];
      }
      data[i * 4] = c[0];
      data[i * 4 + 1] = c[1];
      data[i * 4 + 2] = c[2];
      data[i * 4 + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    if ($('range-mode').value !== 'typed') {
      $('range-low').value = range.low.toFixed(2);
      $('range-high').value = range.high.toFixed(2);
    }
    layout();
    drawColourBar(range, table);
  }

  // Sizes the canvases to fill the stage, keeping the frame's proportions.
  function layout() {
    const frame = state.frame;
    if (!frame) return;
    const stage = $('stage');
    const box = stage.getBoundingClientRect();
    const scale = Math.max(1, Math.min(box.width / frame.width, (window.innerHeight - box.top - 90) / frame.height));
    const cssWidth = Math.floor(frame.width * scale);
    const cssHeight = Math.floor(frame.height * scale);
    const ratio = window.devicePixelRatio || 1;
    for (const canvas of [$('thermal'), $('overlay')]) {
      canvas.style.width = `${cssWidth}px`;
      canvas.style.height = `${cssHeight}px`;
      canvas.width = Math.round(cssWidth * ratio);
      canvas.height = Math.round(cssHeight * ratio);
    }
    stage.style.height = `${cssHeight}px`;
    stage.style.maxWidth = `${cssWidth}px`;
    const context = $('thermal').getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(frameCanvas, 0, 0, $('thermal').width, $('thermal').height);
    drawOverlay();
  }

  // Canvas units per frame pixel.
  const pixelSize = () => $('overlay').width / state.frame.width;

  function drawColourBar(range, table) {
    const canvas = $('colour-bar');
    const height = Math.max(200, Math.min(480, Math.round($('stage').getBoundingClientRect().height || 400)));
    canvas.height = height;
    canvas.style.height = `${height}px`;
    const context = canvas.getContext('2d');
    context.clearRect(0, 0, canvas.width, canvas.height);
    const top = 12;
    const bottom = height - 12;
    const barLeft = 4;
    const barWidth = 22;
    for (let y = top; y <= bottom; y++) {
      const t = range.high - (y - top) / (bottom - top) * (range.high - range.low);
      const k = colourIndex(t, range) * 3;
      context.fillStyle = `rgb(${table.colours[k]},${table.colours[k + 1]},${table.colours[k + 2]})`;
      context.fillRect(barLeft, y, barWidth, 1);
    }
    context.strokeStyle = '#888';
    context.strokeRect(barLeft - 0.5, top - 0.5, barWidth + 1, bottom - top + 1);
    const rowOf = (t) => top + (range.high - t) / (range.high - range.low) * (bottom - top);

    // The histogram of the frame over the range, beside the bar.
    const histogram = state.measured && state.measured.histogram;
    if (histogram && histogram.counts.length) {
      const most = Math.max(...histogram.counts, 1);
      context.fillStyle = 'rgba(255,255,255,0.45)';
      for (let i = 0; i < histogram.counts.length; i++) {
        const y0 = rowOf(histogram.edges[i + 1]);
        const y1 = rowOf(histogram.edges[i]);
        const w = Math.sqrt(histogram.counts[i] / most) * 30;  // square root: small bins stay visible
        context.fillRect(barLeft + barWidth + 2, Math.min(y0, y1), w, Math.max(1, Math.abs(y1 - y0) - 0.5));
      }
    }
    // The isotherm's band.
    const band = state.measured && state.measured.isotherm;
    if (band) {
      context.fillStyle = `rgb(${ISOTHERM_COLOUR.join(',')})`;
      const y0 = Math.max(top, rowOf(band.high));
      const y1 = Math.min(bottom, rowOf(band.low));
      if (y1 >= y0) context.fillRect(barLeft - 4, y0, 3, Math.max(1, y1 - y0));
    }
    // Labels: the ends of the range and round values between.
    context.fillStyle = '#e8e8e8';
    context.font = '12px system-ui, sans-serif';
    context.textBaseline = 'middle';
    const labelLeft = barLeft + barWidth + 36;
    const ticks = scaleTicks(range);
    for (const tick of ticks) {
      const y = rowOf(tick.value);
      if (y < top + 10 || y > bottom - 10) continue;
      context.fillRect(barLeft + barWidth, Math.round(y), 4, 1);
      context.fillText(tick.label, labelLeft, y);
    }
    context.fillStyle = '#ffb000';
    context.fillText(`${range.high.toFixed(2)}`, labelLeft, top);
    context.fillText(`${range.low.toFixed(2)}`, labelLeft, bottom);
    context.fillStyle = '#a0a0a0';
    context.fillText('°C', barLeft, 5);
  }

  function scaleTicks(range) {
    const rough = (range.high - range.low) / 5;
    const magnitude = Math.pow(10, Math.floor(Math.log10(rough)));
    const normal = rough / magnitude;
    const step = (normal < 1.5 ? 1 : normal < 3 ? 2 : normal < 7 ? 5 : 10) * magnitude;
    const decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
    const ticks = [];
    for (let v = Math.ceil(range.low / step) * step; v <= range.high + 1e-9; v += step) {
      ticks.push({value: v, label: v.toFixed(decimals)});
    }
    return ticks;
  }

  // Region outlines, the hottest and coldest pixel, the shape being drawn.
  function drawOverlay() {
    const canvas = $('overlay');
    const context = canvas.getContext('2d');
    context.clearRect(0, 0, canvas.width, canvas.height);
    if (!state.frame) return;
    const s = pixelSize();
    const ratio = window.devicePixelRatio || 1;
    context.lineWidth = 2 * ratio;
    context.font = `${12 * ratio}px system-ui, sans-serif`;
    const centre = (v) => (v + 0.5) * s;

    const outline = (draw, colour) => {
      context.strokeStyle = 'rgba(0,0,0,0.7)';
      context.lineWidth = 4 * ratio;
      draw();
      context.strokeStyle = colour;
      context.lineWidth = 2 * ratio;
      draw();
    };
    const label = (text, x, y) => {
      context.fillStyle = 'rgba(0,0,0,0.6)';
      const w = context.measureText(text).width;
      context.fillRect(x - 2, y - 12 * ratio, w + 4, 14 * ratio);
      context.fillStyle = '#fff';
      context.fillText(text, x, y);
    };
    const shape = (r, colour) => {
      outline(() => {
        context.beginPath();
        if (r.kind === 'spot') {
          const cx = centre(r.x);
          const cy = centre(r.y);
          const a = Math.max(6 * ratio, s);
          context.moveTo(cx - a, cy); context.lineTo(cx + a, cy);
          context.moveTo(cx, cy - a); context.lineTo(cx, cy + a);
        } else if (r.kind === 'rect') {
          context.rect(r.x * s, r.y * s, r.width * s, r.height * s);
        } else if (r.kind === 'ellipse') {
          context.ellipse(centre(r.cx), centre(r.cy), r.rx * s, r.ry * s, 0, 0, 2 * Math.PI);
        } else if (r.kind === 'line') {
          context.moveTo(centre(r.x1), centre(r.y1));
          context.lineTo(centre(r.x2), centre(r.y2));
        }
        context.stroke();
      }, colour);
      if (r.name) {
        const at = r.kind === 'spot' ? [centre(r.x) + 6 * ratio, centre(r.y) - 6 * ratio]
          : r.kind === 'rect' ? [r.x * s + 3, r.y * s + 14 * ratio]
            : r.kind === 'ellipse' ? [centre(r.cx) - r.rx * s, centre(r.cy) - r.ry * s]
              : [centre(r.x2) + 6, centre(r.y2)];
        label(r.name, at[0], at[1]);
      }
    };
    for (const r of state.regions) shape(r, '#ffffff');
    if (state.drag) {
      const r = regionFromDrag(state.drag);
      if (r) shape(r, '#ffb000');
    }

    // The hottest and coldest pixel of the frame.
    const whole = state.measured && state.measured.frame;
    if (whole && whole.max) {
      const mark = (p, colour, text) => {
        const cx = centre(p.x);
        const cy = centre(p.y);
        const a = Math.max(7 * ratio, s * 0.8);
        outline(() => {
          context.beginPath();
          context.moveTo(cx, cy - a); context.lineTo(cx + a, cy + a); context.lineTo(cx - a, cy + a);
          context.closePath();
          context.stroke();
        }, colour);
        label(text, cx + a + 3, cy + a);
      };
      mark(whole.max, '#ff3030', `max ${degrees(whole.max.temp)}`);
      mark(whole.min, '#40a0ff', `min ${degrees(whole.min.temp)}`);
    }
  }

  // ---- pointer -----------------------------------------------------------------------

  function pixelAt(event) {
    const box = $('overlay').getBoundingClientRect();
    const f = state.frame;
    const x = Math.floor((event.clientX - box.left) / box.width * f.width);
    const y = Math.floor((event.clientY - box.top) / box.height * f.height);
    return {x: Math.min(f.width - 1, Math.max(0, x)), y: Math.min(f.height - 1, Math.max(0, y))};
  }

  // The readout of a pixel from the frame held: no request.
  function showReadout() {
    const element = $('readout');
    if (!state.frame || !state.hover) return;
    const {x, y} = state.hover;
    const i = y * state.frame.width + x;
    const outcome = state.frame.outcomes[i];
    const t = state.frame.temps[i];
    element.textContent = outcome === 0 ? `${x}, ${y}: ${degrees(t)}` : `${x}, ${y}: ${outcomeText(outcome)}`;
    element.dataset.x = x;
    element.dataset.y = y;
    element.dataset.temperature = floatText(t);
    element.dataset.outcome = outcomeText(outcome);
  }

  function regionFromDrag(d) {
    const x0 = Math.min(d.x0, d.x1);
    const y0 = Math.min(d.y0, d.y1);
    const w = Math.abs(d.x1 - d.x0) + 1;
    const h = Math.abs(d.y1 - d.y0) + 1;
    if (d.kind === 'rect') return {kind: 'rect', x: x0, y: y0, width: w, height: h};
    // The ellipse that the dragged box of pixels holds.
    if (d.kind === 'ellipse') return {kind: 'ellipse', cx: x0 + (w - 1) / 2, cy: y0 + (h - 1) / 2, rx: w / 2, ry: h / 2};
    if (d.kind === 'line') return {kind: 'line', x1: d.x0, y1: d.y0, x2: d.x1, y2: d.y1};
    return null;
  }

  const PREFIX = {spot: 'S', rect: 'R', ellipse: 'E', line: 'L'};

  function addRegion(r) {
    if (state.regions.length >= state.session.limits.regions) {
      setStatus(`at most ${state.session.limits.regions} measurements`);
      return;
    }
    r.name = `${PREFIX[r.kind]}${state.nextId[r.kind]++}`;
    state.regions.push(r);
    listMeasurements();
    if (r.kind === 'spot') {
      drawOverlay();
    } else {
      measure();
    }
  }

  function setupPointer() {
    const overlay = $('overlay');
    overlay.addEventListener('pointermove', (event) => {
      if (!state.frame) return;
      state.hover = pixelAt(event);
      showReadout();
      if (state.drag) {
        state.drag.x1 = state.hover.x;
        state.drag.y1 = state.hover.y;
        drawOverlay();
      }
    });
    overlay.addEventListener('pointerleave', () => { state.hover = null; });
    overlay.addEventListener('pointerdown', (event) => {
      if (!state.frame || event.button !== 0 || state.tool === 'inspect') return;
      const p = pixelAt(event);
      if (state.tool === 'spot') {
        addRegion({kind: 'spot', x: p.x, y: p.y});
        return;
      }
      overlay.setPointerCapture(event.pointerId);
      state.drag = {kind: state.tool, x0: p.x, y0: p.y, x1: p.x, y1: p.y};
      drawOverlay();
    });
    overlay.addEventListener('pointerup', (event) => {
      if (!state.drag) return;
      const p = pixelAt(event);
      state.drag.x1 = p.x;
      state.drag.y1 = p.y;
      const r = regionFromDrag(state.drag);
      state.drag = null;
      if (r) addRegion(r);
    });
    overlay.addEventListener('pointercancel', () => { state.drag = null; drawOverlay(); });
  }

  // ---- measurements ---------------------------------------------------------------------

  function where(r) {
    if (r.kind === 'spot') return `${r.x}, ${r.y}`;
    if (r.kind === 'rect') return `${r.width} × ${r.height} at ${r.x}, ${r.y}`;
    if (r.kind === 'ellipse') return `centre ${r.cx}, ${r.cy}, radii ${r.rx} × ${r.ry}`;
    return `${r.x1}, ${r.y1} to ${r.x2}, ${r.y2}`;
  }

  function statsText(s) {
    const parts = [];
    if (s.measured > 0) {
      parts.push(`min ${degrees(s.min.temp)}`, `max ${degrees(s.max.temp)}`, `mean ${degrees(s.mean)}`);
    } else {
      parts.push('no pixel with an object temperature');
    }
    let count = `${s.measured} of ${s.pixels} ${s.pixels === 1 ? 'pixel' : 'pixels'}`;
    if (s.cut) count += ', cut to the frame';
    parts.push(count);
    return parts.join(' · ');
  }

  function drawProfile(canvas, profile) {
    const ratio = window.devicePixelRatio || 1;
    canvas.width = 300 * ratio;
    canvas.height = 70 * ratio;
    canvas.style.width = '300px';
    canvas.style.height = '70px';
    const context = canvas.getContext('2d');
    const points = profile.filter((p) => p.outcome === 0);
    if (points.length === 0) return;
    let low = Math.min(...points.map((p) => p.temp));
    let high = Math.max(...points.map((p) => p.temp));
    if (!(high > low)) { low -= 0.5; high += 0.5; }
    const length = profile[profile.length - 1].distance || 1;
    const pad = 4 * ratio;
    const x = (d) => pad + d / length * (canvas.width - 2 * pad);
    const y = (t) => canvas.height - pad - (t - low) / (high - low) * (canvas.height - 2 * pad - 12 * ratio);
    context.strokeStyle = '#ffb000';
    context.lineWidth = 1.5 * ratio;
    context.beginPath();
    let open = false;
    for (const p of profile) {
      if (p.outcome !== 0) { open = false; continue; }
      if (open) context.lineTo(x(p.distance), y(p.temp)); else context.moveTo(x(p.distance), y(p.temp));
      open = true;
    }
    context.stroke();
    context.fillStyle = '#a0a0a0';
    context.font = `${10 * ratio}px system-ui, sans-serif`;
    context.textBaseline = 'top';
    context.fillText(`${high.toFixed(2)} °C`, pad, 1);
    context.textBaseline = 'bottom';
    context.fillText(`${low.toFixed(2)} °C · ${profile.length} pixels`, pad + 70 * ratio, canvas.height - 1);
  }

  // The list of measurements with their values: spots from the frame held,
  // areas and lines from the server's last measurement.
  function listMeasurements() {
    const list = $('measurements');
    list.textContent = '';
    const results = new Map();
    if (state.measured) for (const r of state.measured.regions) results.set(r.id, r);
    for (const r of state.regions) {
      const item = document.createElement('li');
      item.dataset.name = r.name;
      item.dataset.kind = r.kind;
      const name = document.createElement('span');
      name.className = 'label';
      name.textContent = `${r.name} `;
      const place = document.createElement('span');
      place.className = 'where';
      place.textContent = `${where(r)}: `;
      const value = document.createElement('span');
      value.className = 'value';
      if (r.kind === 'spot') {
        const i = r.y * state.frame.width + r.x;
        const o = state.frame.outcomes[i];
        value.textContent = o === 0 ? degrees(state.frame.temps[i]) : outcomeText(o);
        value.dataset.temperature = floatText(state.frame.temps[i]);
      } else {
        const result = results.get(r.name);
        if (!result) {
          value.textContent = '…';
        } else if (result.error) {
          value.textContent = result.error;
          value.className = 'value error';
        } else {
          value.textContent = statsText(result.statistics);
          value.dataset.statistics = JSON.stringify(result.statistics);
        }
      }
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = '×';
      remove.title = `remove ${r.name}`;
      remove.addEventListener('click', () => {
        state.regions = state.regions.filter((q) => q !== r);
        listMeasurements();
        drawOverlay();
      });
      item.append(name, place, value, remove);
      if (r.kind === 'line') {
        const result = results.get(r.name);
        if (result && result.profile) {
          const canvas = document.createElement('canvas');
          canvas.className = 'profile';
          item.append(canvas);
          drawProfile(canvas, result.profile);
        }
      }
      list.append(item);
    }
  }

  function showExtremes() {
    const whole = state.measured && state.measured.frame;
    const element = $('extremes');
    if (!whole) { element.textContent = ''; return; }
    if (!whole.max) { element.textContent = 'no pixel of the frame has an object temperature'; return; }
    let text = `hottest ${degrees(whole.max.temp)} at ${whole.max.x}, ${whole.max.y} · ` +
      `coldest ${degrees(whole.min.temp)} at ${whole.min.x}, ${whole.min.y} · mean ${degrees(whole.mean)}`;
    const left = whole.pixels - whole.measured;
    if (left > 0) text += ` · ${left} ${left === 1 ? 'pixel' : 'pixels'} without an object temperature`;
    if (state.measured.isotherm) {
      const band = state.measured.isotherm;
      text += ` · isotherm ${band.low}–${band.high} °C: ${band.count} ${band.count === 1 ? 'pixel' : 'pixels'}`;
    }
    element.textContent = text;
  }

  // What the server measures: the areas and lines, the histogram over the
  // colour range, the isotherm's band.
  function measureBody(params) {
    // The histogram beside the colour bar: over the typed range, or finely
    // over the whole frame, of which the bar shows its part.
    const body = {parameters: params, regions: [], histogram: {bins: 256}, percentiles: [1, 99]};
    for (const r of state.regions) {
      if (r.kind === 'spot') continue;
      const {name, ...shape} = r;
      body.regions.push({id: name, ...shape});
    }
    if ($('range-mode').value === 'typed') {
      const low = Number($('range-low').value);
      const high = Number($('range-high').value);
      if (Number.isFinite(low) && Number.isFinite(high) && low < high) body.histogram = {bins: 64, low, high};
    }
    $('isotherm-message').textContent = '';
    if ($('isotherm-on').checked) {
      const low = $('isotherm-low').value.trim();
      const high = $('isotherm-high').value.trim();
      if (low !== '' && high !== '' && Number(low) <= Number(high)) {
        body.isotherm = {low: Number(low), high: Number(high)};
      } else {
        $('isotherm-message').textContent = 'give the band as two numbers, the first not above the second';
      }
    }
    return body;
  }

  function decodeMask(base64) {
    const text = atob(base64);
    const mask = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) mask[i] = text.charCodeAt(i);
    return mask;
  }

  function acceptMeasurement(result) {
    if (result.isotherm) result.isotherm.mask = decodeMask(result.isotherm.mask);
    state.measured = result;
    probe.measurements++;
  }

  function showMeasurement() {
    renderFrame();
    listMeasurements();
    showExtremes();
  }

  // Measures the regions again under the parameters in use.
  async function measure() {
    if (!state.params) return;
    const generation = ++state.measureGeneration;
    try {
      const result = await postJson(fileUrl('/measure'), measureBody(state.params));
      if (generation !== state.measureGeneration) return;
      acceptMeasurement(result);
      showMeasurement();
      setStatus('');
    } catch (e) {
      if (generation === state.measureGeneration) setStatus(e.message);
    }
  }

  // ---- parameters --------------------------------------------------------------------------

  const LABELS = {
    emissivity: 'emissivity',
    distance: 'distance',
    ambient: 'ambient temperature',
    humidity: 'relative humidity (a fraction)',
    reflected: 'reflected temperature',
    offset: 'offset',
  };

  function buildParameterForm() {
    const box = $('parameter-fields');
    for (const p of state.session.parameters) {
      const row = document.createElement('div');
      row.className = 'parameter';
      const label = document.createElement('label');
      const name = document.createElement('span');
      name.className = 'name';
      name.textContent = LABELS[p.name] || p.name;
      const input = document.createElement('input');
      input.type = 'text';
      input.inputMode = 'decimal';
      input.size = 10;
      input.name = p.name;
      input.id = `parameter-${p.name}`;
      const unit = document.createTextNode(p.unit);
      label.append(name, input, unit);
      const range = document.createElement('span');
      range.className = 'range';
      range.textContent = `accepted: ${p.low} to ${p.high}${p.unit}`;
      const refusal = document.createElement('span');
      refusal.className = 'refusal';
      refusal.id = `refusal-${p.name}`;
      row.append(label, range, refusal);
      box.append(row);
    }
  }

  function formParams() {
    const params = {};
    for (const p of state.session.parameters) params[p.name] = $(`parameter-${p.name}`).value.trim();
    return params;
  }

  function fillParameters(params) {
    for (const p of state.session.parameters) $(`parameter-${p.name}`).value = params[p.name];
    showRefusals([]);
  }

  function showRefusals(refusals) {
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

  // Fetches the frame and its measurement under params; shows them when
  // both are there. A refusal leaves the numbers shown as they were.
  async function update(params) {
    const started = performance.now();
    const generation = ++state.generation;
    const measureGeneration = ++state.measureGeneration;
    try {
      // Both asked at once; the measurement is shown with the frame, and
      // a failed one leaves the frame shown all the same.
      const measurement = postJson(fileUrl('/measure'), measureBody(params));
      measurement.catch(() => {});
      const frameResponse = await request(fileUrl(`/frame?${query(params)}`)).then((r) => r.arrayBuffer());
      let measureError = null;
      let result = null;
      try { result = await measurement; } catch (e) { measureError = e; }
      if (generation !== state.generation) return;
      state.frame = parseFrame(frameResponse);
      state.params = params;
      state.measured = null;
      if (result && measureGeneration === state.measureGeneration) acceptMeasurement(result);
      showRefusals([]);
      showMeasurement();
      showReadout();
      exportLinks();
      probe.updates++;
      probe.lastUpdateMs = performance.now() - started;
      setStatus(measureError ? `the measurement failed: ${measureError.message}` : '');
    } catch (e) {
      if (generation !== state.generation) return;
      if (e instanceof RequestError && e.body.refusals) {
        showRefusals(e.body.refusals);
        setStatus('parameters refused: the numbers shown are those of the last accepted ones');
      } else {
        setStatus(e.message);
      }
    }
  }

  // ---- pictures -----------------------------------------------------------------------------

  async function openPicture(index) {
    state.index = index;
    $('file-list').value = String(index);
    state.frame = null;
    state.measured = null;
    state.params = null;
    try {
      const info = await getJson(fileUrl(''));
      if (index !== state.index) return;
      state.info = info;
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
      await update(info.parameters);
    } catch (e) {
      if (index !== state.index) return;
      setStatus(e.message);
      $('readout').textContent = `this picture cannot be shown: ${e.message}`;
      const context = $('thermal').getContext('2d');
      context.clearRect(0, 0, $('thermal').width, $('thermal').height);
      $('overlay').getContext('2d').clearRect(0, 0, $('overlay').width, $('overlay').height);
    }
  }

  function listFiles(selected) {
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

  function step(delta) {
    const n = state.session.files.length;
    if (n < 2) return;
    openPicture((state.index + delta + n) % n);
  }

  // ---- save and export -------------------------------------------------------------------------

  async function saveCopy(overwrite) {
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

  function exportLinks() {
    const stem = state.info.name.replace(/\.[^.]*$/, '');
    $('export-csv').href = fileUrl(`/temperatures.csv?${query(state.params)}`);
    $('export-csv').download = `${stem}.csv`;
    $('export-tiff').href = fileUrl(`/temperatures.tiff?${query(state.params)}`);
    $('export-tiff').download = `${stem}.tiff`;
  }

  // The view as shown: the picture with its marks, and the colour bar.
  function exportPng() {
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
      link.download = `${state.info.name.replace(/\.[^.]*$/, '')}-view.png`;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  // ---- start -----------------------------------------------------------------------------------

  function setupControls() {
    const select = $('palette');
    for (const p of state.session.palettes) {
      const option = document.createElement('option');
      option.value = p.name;
      option.textContent = p.name;
      select.append(option);
    }
    palette = paletteTable(state.session.palettes[0].name);
    select.addEventListener('change', () => { palette = paletteTable(select.value); renderFrame(); });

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

    for (const radio of document.querySelectorAll('input[name="tool"]')) {
      radio.addEventListener('change', () => {
        state.tool = radio.value;
        $('tool-hint').textContent = {
          inspect: 'Move the pointer over the picture to read temperatures.',
          spot: 'Click a pixel to place a spot.',
          rect: 'Drag across the picture to draw a rectangle.',
          ellipse: 'Drag the box that holds the ellipse.',
          line: 'Drag from the first pixel of the line to the last.',
        }[radio.value];
      });
    }
    $('clear-measurements').addEventListener('click', () => {
      state.regions = [];
      listMeasurements();
      drawOverlay();
    });

    $('parameters').addEventListener('submit', (e) => {
      e.preventDefault();
      update(formParams());
    });
    $('reset-parameters').addEventListener('click', () => {
      fillParameters(state.info.parameters);
      update(state.info.parameters);
    });

    $('file-list').addEventListener('change', () => openPicture(Number($('file-list').value)));
    $('previous').addEventListener('click', () => step(-1));
    $('next').addEventListener('click', () => step(1));
    document.addEventListener('keydown', (e) => {
      if (e.altKey || e.ctrlKey || e.metaKey) return;
      const tag = document.activeElement ? document.activeElement.tagName : '';
      if (tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT') return;
      if (e.key === 'ArrowLeft') { step(-1); e.preventDefault(); }
      if (e.key === 'ArrowRight') { step(1); e.preventDefault(); }
    });

    $('save-button').addEventListener('click', () => saveCopy(false));
    $('export-png').addEventListener('click', exportPng);
    window.addEventListener('resize', () => { if (state.frame) layout(); });
  }

  async function start() {
    try {
      state.session = await getJson('api/session');
    } catch (e) {
      setStatus(`the viewer cannot start: ${e.message}`);
      return;
    }
    buildParameterForm();
    setupControls();
    setupPointer();
    listFiles(0);
    await openPicture(0);
  }

  start();
})();
