// irtemp view: the page. Every temperature shown comes from the server,
// which measures with the library: the frame's temperatures once per
// change of parameters or of the frame shown (held here, so that the
// pointer never waits), the statistics of areas, line profiles, the
// histogram and the isotherm from the library's measurement functions, and
// a spot's temperature over the frames of a sequence. This page only
// colours the temperatures with the palette table that the server sends and
// draws.
//
// What the page shows of a picture is loaded by one loop at a time
// (refresh): it fetches the frame and its measurement that are wanted (the
// picture, the frame of a sequence, the parameters), then measures again
// when the regions changed meanwhile, until what is shown is what is
// wanted. A slider dragged or a sequence played thus never piles requests
// up: the frame wanted last is the next one fetched.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);

  const state = {
    session: null,
    index: 0,
    info: null,        // the picture's description
    params: null,      // the parameter texts the numbers on the page were measured with: those the
                       // person changed from the picture's own, by name (each frame keeps its own others)
    frame: null,       // {width, height, temps: Float32Array, outcomes: Uint8Array}
    measured: null,    // the server's measurement of the frame and regions
    shownIndex: -1,    // the picture whose frame is shown
    frameIndex: 0,     // the frame of a sequence shown
    frameCount: 1,
    wantedFrame: 0,    // what the page is to show next
    wantedParams: {},
    wantStarted: 0,    // when it was asked for (performance.now())
    measureWanted: 0,  // counts changes of the regions, histogram or isotherm
    measuredVersion: 0,
    loading: null,     // the refresh loop under way (a promise)
    series: new Map(), // a spot's name to {key, points: [{frame, temp, outcome}], done}
    playing: false,
    playRun: 0,        // counts the starts and stops of playing
    tool: 'inspect',
    regions: [],       // {id, kind, ...coordinates}
    nextId: {spot: 1, rect: 1, ellipse: 1, line: 1},
    drag: null,        // {kind, x0, y0, x1, y1} while drawing
    hover: null,       // {x, y}: the pixel under the pointer, or the one it was over last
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
    frameIndex: () => state.frameIndex,
    frameCount: () => state.frameCount,
    playing: () => state.playing,
    series: (name) => {
      const s = state.series.get(name);
      return s && s.done ? s.points.map((p) => ({...p})) : null;
    },
    framesShown: [],     // the frames shown, in order, since the picture opened
    idle: () => state.loading === null && state.info !== null && state.shownIndex === state.index,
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

  const fileUrlOf = (index, suffix) => `api/files/${index}${suffix}`;
  const fileUrl = (suffix) => fileUrlOf(state.index, suffix);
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

  // The range typed in the two fields: two numbers, the first below the
  // second; null for anything else (an empty field too).
  function typedRange() {
    const lowText = $('range-low').value.trim();
    const highText = $('range-high').value.trim();
    if (lowText === '' || highText === '') return null;
    const low = Number(lowText);
    const high = Number(highText);
    return Number.isFinite(low) && Number.isFinite(high) && low < high ? {low, high} : null;
  }

  // The range of the colours: typed, or from the measured frame: its 1st
  // to 99th percentile (one hot spot does not squeeze the scene into a few
  // shades) or its lowest to highest temperature. A range of one
  // temperature is widened by half a degree on either side.
  function colourRange() {
    const mode = $('range-mode').value;
    if (mode === 'typed') {
      const typed = typedRange();
      if (typed) {
        $('range-message').textContent = '';
        $('range-message').classList.remove('error');
        return typed;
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
    const controls = $('sequence').hidden ? 0 : $('sequence').offsetHeight;
    const scale = Math.max(1, Math.min(box.width / frame.width,
      (window.innerHeight - box.top - 90 - controls) / frame.height));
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

  // The readout of the pixel under the pointer, or of the one it was over
  // last, from the frame held: no request. It follows the frame and the
  // parameters shown.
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
      refreshSeries();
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

  // A small plot's canvas, 300 x 70 on the page at the screen's own pixel
  // ratio; its context and that ratio.
  function plotCanvas(canvas) {
    const ratio = window.devicePixelRatio || 1;
    canvas.width = 300 * ratio;
    canvas.height = 70 * ratio;
    canvas.style.width = '300px';
    canvas.style.height = '70px';
    return {context: canvas.getContext('2d'), ratio};
  }

  // A line of temperatures on a small plot (plotCanvas): the points with an
  // object temperature joined in their order, a gap where a point has none,
  // between their lowest and highest temperature (a band of one widened by
  // half a degree either side), labelled at the top and the bottom.
  // along(p) places a point between 0 and end; below is the height kept
  // free beneath the line (in CSS pixels); the bottom label is the lowest
  // temperature and then caption, indent pixels in. Returns the context,
  // the ratio, the padding, and the x and y of a point on the plot; x and y
  // are null when no point has an object temperature (nothing is drawn).
  function plotLine(canvas, points, {along, end, below = 0, caption, indent = 0}) {
    const {context, ratio} = plotCanvas(canvas);
    const pad = 4 * ratio;
    const measured = points.filter((p) => p.outcome === 0);
    if (measured.length === 0) return {context, ratio, pad, x: null, y: null};
    let low = Math.min(...measured.map((p) => p.temp));
    let high = Math.max(...measured.map((p) => p.temp));
    if (!(high > low)) { low -= 0.5; high += 0.5; }
    const x = (p) => pad + along(p) / end * (canvas.width - 2 * pad);
    const y = (p) => canvas.height - pad - below * ratio -
      (p.temp - low) / (high - low) * (canvas.height - 2 * pad - 12 * ratio - below * ratio);
    context.strokeStyle = '#ffb000';
    context.lineWidth = 1.5 * ratio;
    context.beginPath();
    let open = false;
    for (const p of points) {
      if (p.outcome !== 0) { open = false; continue; }
      if (open) context.lineTo(x(p), y(p)); else context.moveTo(x(p), y(p));
      open = true;
    }
    context.stroke();
    context.fillStyle = '#a0a0a0';
    context.font = `${10 * ratio}px system-ui, sans-serif`;
    context.textBaseline = 'top';
    context.fillText(`${high.toFixed(2)} °C`, pad, 1);
    context.textBaseline = 'bottom';
    context.fillText(`${low.toFixed(2)} °C · ${caption}`, pad + indent * ratio, canvas.height - 1);
    return {context, ratio, pad, x, y};
  }

  // A line's profile: the temperature along it.
  function drawProfile(canvas, profile) {
    plotLine(canvas, profile, {
      along: (p) => p.distance,
      end: (profile.length > 0 && profile[profile.length - 1].distance) || 1,
      caption: `${profile.length} pixels`,
      indent: 70,
    });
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
      if (r.kind === 'spot' && !state.frame) {
        value.textContent = '…';
      } else if (r.kind === 'spot') {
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
        state.series.delete(r.name);
        listMeasurements();
        drawOverlay();
      });
      item.append(name, place, value, remove);
      if (r.kind === 'spot' && sequence()) {
        const entry = state.series.get(r.name);
        if (entry && (entry.done || entry.error)) {
          const canvas = document.createElement('canvas');
          canvas.className = 'series';
          canvas.title = `${r.name} over the frames: click to show a frame`;
          canvas.dataset.frames = String(entry.points.length);
          item.append(canvas);
          drawSeries(canvas, entry);
          canvas.addEventListener('click', (event) => {
            const box = canvas.getBoundingClientRect();
            const pad = 4;
            const f = (event.clientX - box.left - pad) / (box.width - 2 * pad) * (state.frameCount - 1);
            chooseFrame(f);
          });
        }
      }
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
    const typed = $('range-mode').value === 'typed' ? typedRange() : null;
    if (typed) body.histogram = {bins: 64, low: typed.low, high: typed.high};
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

  // Measures the regions again under the parameters and frame shown.
  function measure() {
    state.measureWanted++;
    refresh();
  }

  function measureBodyOf(params, frame) {
    const body = measureBody(params);
    body.frame = frame;
    return body;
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

  // The parameters of the form that differ from the picture's own: they
  // replace each frame's own, as the tool's measurement options do; the
  // others stay each frame's own (for most sequences the same in every
  // frame).
  function formParams() {
    const params = {};
    for (const p of state.session.parameters) {
      const text = $(`parameter-${p.name}`).value.trim();
      if (text !== state.info.parameters[p.name]) params[p.name] = text;
    }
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

  // Fetches a frame and its measurement; shows them when both are there.
  // Returns 'shown', 'stale' (another picture was opened meanwhile),
  // 'refused' (parameters refused: the numbers shown stay) or 'failed'.
  async function loadFrame(index, frame, params, version) {
    try {
      // Both asked at once; the measurement is shown with the frame, and
      // a failed one leaves the frame shown all the same.
      const measurement = postJson(fileUrlOf(index, '/measure'), measureBodyOf(params, frame));
      measurement.catch(() => {});
      const frameQuery = query({...params, frame: String(frame)});
      const frameResponse = await request(fileUrlOf(index, `/frame?${frameQuery}`)).then((r) => r.arrayBuffer());
      let measureError = null;
      let result = null;
      try { result = await measurement; } catch (e) { measureError = e; }
      if (index !== state.index) return 'stale';
      const paramsChanged = state.params !== params;
      state.frame = parseFrame(frameResponse);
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
      if (paramsChanged) refreshSeries();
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
      const result = await postJson(fileUrlOf(index, '/measure'), measureBodyOf(params, frame));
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

  // Shows what is wanted: one loop at a time, each request after the one
  // before; resolves when what is shown is what is wanted (or a request
  // failed).
  function refresh() {
    if (state.loading) return state.loading;
    state.loading = (async () => {
      try {
        for (;;) {
          const index = state.index;
          if (!state.info || state.info.index !== index) return;
          const frame = state.wantedFrame;
          const params = state.wantedParams;
          const version = state.measureWanted;
          const needFrame = state.shownIndex !== index || state.frameIndex !== frame || state.params !== params;
          if (needFrame) {
            const outcome = await loadFrame(index, frame, params, version);
            if (outcome === 'failed') return;
            // The numbers stay those of the last accepted parameters (the
            // picture's own when none were accepted yet).
            if (outcome === 'refused' && state.wantedParams === params) {
              if (state.params === null && Object.keys(params).length === 0) return;
              state.wantedParams = state.params || {};
            }
          } else if (state.measuredVersion !== version) {
            await remeasure(index, frame, params, version);
          } else {
            return;
          }
        }
      } finally {
        state.loading = null;
      }
    })();
    return state.loading;
  }

  // Asks for parameters (the texts changed from the picture's own).
  function wantParams(params) {
    state.wantedParams = params;
    state.wantStarted = performance.now();
    refresh();
  }

  // ---- pictures -----------------------------------------------------------------------------

  async function openPicture(index) {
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
    try {
      const info = await getJson(fileUrl(''));
      if (index !== state.index) return;
      state.info = info;
      state.frameCount = info.frames;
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
      setupSequence();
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

  // ---- sequences --------------------------------------------------------------------------

  const sequence = () => state.frameCount > 1;

  // The controls of a sequence, shown for a file of several frames only.
  function setupSequence() {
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

  // Below the slider: the frame shown, its shutter temperature, and the
  // parameters it measures with where they differ from the form's.
  function showFrameControls() {
    if (!sequence()) return;
    $('frame-slider').value = String(state.wantedFrame);
    const shown = state.measured && state.measured.shown;
    let text = `frame ${state.frameIndex} of ${state.frameCount} (0 to ${state.frameCount - 1})`;
    if (shown && shown.index === state.frameIndex) text += ` · shutter ${shown.shutterTemperature} °C`;
    $('frame-label').textContent = text;
    $('frame-label').dataset.frame = String(state.frameIndex);
    let note = '';
    if (shown && shown.index === state.frameIndex) {
      const own = [];
      for (const p of state.session.parameters) {
        const form = state.params[p.name] !== undefined ? state.params[p.name] : state.info.parameters[p.name];
        const value = shown.parameters[p.name];
        if (value !== form) own.push(`${LABELS[p.name] || p.name} ${value}${p.unit}`);
      }
      if (own.length) note = `this frame stores parameters of its own and is measured with ${own.join(', ')}`;
    }
    $('frame-note').textContent = note;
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
  function chooseFrame(i) {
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

  function pause() {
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

  function refreshSeries() {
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

  // The plot of a spot's series: the temperature over the frames, gaps
  // where a frame gives no object temperature, the frame shown as a dot.
  function drawSeries(canvas, entry) {
    const {context, ratio, pad, x, y} = plotLine(canvas, entry.points, {
      along: (p) => p.frame,
      end: Math.max(1, state.frameCount - 1),
      below: 12,
      caption: `frames 0 to ${state.frameCount - 1}`,
    });
    if (x === null) {
      context.fillStyle = '#a0a0a0';
      context.font = `${10 * ratio}px system-ui, sans-serif`;
      context.textBaseline = 'middle';
      context.fillText(entry.error ? `no plot: ${entry.error}` : 'no frame gives an object temperature here',
        pad, canvas.height / 2);
      return;
    }
    const shown = entry.points[state.frameIndex];
    if (shown) {
      context.strokeStyle = 'rgba(255,255,255,0.35)';
      context.lineWidth = 1 * ratio;
      context.beginPath();
      context.moveTo(x(shown), pad);
      context.lineTo(x(shown), canvas.height - pad);
      context.stroke();
      if (shown.outcome === 0) {
        context.fillStyle = '#ffffff';
        context.beginPath();
        context.arc(x(shown), y(shown), 3 * ratio, 0, 2 * Math.PI);
        context.fill();
      }
    }
  }

  function setupSequenceControls() {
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

  // The keys of a sequence anywhere but in a text field or a list; true
  // when the key was one of them.
  function sequenceKey(e) {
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

  // The name of the view's PNG: the picture's without its extension, a
  // frame of a sequence as the tool names its exports (NAME-0003, with the
  // digits that the server says the frame count needs).
  function exportStem() {
    const stem = state.info.exportStem;
    return sequence() ? `${stem}-${String(state.frameIndex).padStart(state.info.frameDigits, '0')}` : stem;
  }

  // The CSV and TIFF of the frame shown; the server names them.
  function exportLinks() {
    const q = sequence() ? query({...state.params, frame: String(state.frameIndex)}) : query(state.params);
    $('export-csv').href = fileUrl(`/temperatures.csv?${q}`);
    $('export-tiff').href = fileUrl(`/temperatures.tiff?${q}`);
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
      link.download = `${exportStem()}-view.png`;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  // ---- start -----------------------------------------------------------------------------------

  function toolHint() {
    $('tool-hint').textContent = {
      inspect: 'Move the pointer over the picture to read temperatures.',
      spot: sequence() ? 'Click a pixel to place a spot; the list plots its temperature over the frames.'
        : 'Click a pixel to place a spot.',
      rect: 'Drag across the picture to draw a rectangle.',
      ellipse: 'Drag the box that holds the ellipse.',
      line: 'Drag from the first pixel of the line to the last.',
    }[state.tool];
  }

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
        toolHint();
      });
    }
    $('clear-measurements').addEventListener('click', () => {
      state.regions = [];
      state.series.clear();
      listMeasurements();
      drawOverlay();
    });

    $('parameters').addEventListener('submit', (e) => {
      e.preventDefault();
      wantParams(formParams());
    });
    $('reset-parameters').addEventListener('click', () => {
      fillParameters(state.info.parameters);
      wantParams({});
    });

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
    setupSequenceControls();
    listFiles(0);
    await openPicture(0);
  }

  start();
})();
