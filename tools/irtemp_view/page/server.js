// The viewer's server: requests, their failures, the frame's binary form.
import {state} from './state.js';

export class RequestError extends Error {
  constructor(status, body) {
    super(body && body.error ? body.error : `the server answered ${status}`);
    this.status = status;
    this.body = body || {};
  }
}

export async function request(path, options) {
  const response = await fetch(path, options);
  if (!response.ok) {
    let body = null;
    try { body = await response.json(); } catch (e) { body = null; }
    throw new RequestError(response.status, body);
  }
  return response;
}

export const getJson = async (path) => (await request(path)).json();
export const postJson = async (path, body) => (await request(path, {
  method: 'POST',
  headers: {'Content-Type': 'application/json'},
  body: JSON.stringify(body),
})).json();

export const fileUrlOf = (index, suffix) => `api/files/${index}${suffix}`;
export const fileUrl = (suffix) => fileUrlOf(state.index, suffix);
export const query = (params) => new URLSearchParams(params).toString();

export function parseFrame(buffer) {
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
