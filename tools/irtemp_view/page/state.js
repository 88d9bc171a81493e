// What the page holds of the picture shown and of what is wanted next, and
// what the browser tests read of it (window.irtempView).

export const $ = (id) => document.getElementById(id);

export const state = {
  session: null,
  index: 0,
  info: null,        // the picture's description
  failed: null,      // {index, name, reason}: the picture chosen could not be opened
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
  series: new Map(), // a spot's name to {key, points: [{frame, temperature, outcome}], done}
  playing: false,
  playRun: 0,        // counts the starts and stops of playing
  tool: 'inspect',
  regions: [],       // {id, kind, ...coordinates}
  nextId: {spot: 1, rect: 1, ellipse: 1, line: 1},
  drag: null,        // {kind, x0, y0, x1, y1} while drawing
  hover: null,       // {x, y}: the pixel under the pointer, or the one it was over last
  palette: null,     // the colour table in use (colours.js)
};

// What the browser tests read.
export const probe = {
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
  shownIndex: () => state.shownIndex,  // the picture whose frame is shown
};
window.irtempView = probe;

// A sequence of several frames is shown.
export const sequence = () => state.frameCount > 1;

export function setStatus(text) { $('status').textContent = text || ''; }
