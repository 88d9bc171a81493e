// The report: `irtemp report` of the pictures the viewer lists, each with
// its measurement set as saved beside it (save the marks first), offered
// for download as a PDF. The server runs the tool itself, so the page's
// report is the tool's, page for page.
import {$} from './state.js';
import {postJson, RequestError} from './server.js';

function say(text, error = false) {
  $('report-message').textContent = text;
  $('report-message').classList.toggle('error', error);
}

function download(pdfBase64, name) {
  const bytes = Uint8Array.from(atob(pdfBase64), (c) => c.charCodeAt(0));
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/pdf'}));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

async function makeReport() {
  const body = {title: $('report-title').value.trim() || undefined};
  const above = $('report-above').value.trim();
  if (above !== '') body.above = above;
  $('report-make').disabled = true;
  say('making the report ...');
  try {
    const answer = await postJson('api/report', body);
    download(answer.pdf, answer.name);
    const problems = answer.messages.length;
    say(problems ? `report made; ${problems} problem(s): ${answer.messages.join('; ')}` : 'report made', problems > 0);
  } catch (e) {
    say(e instanceof RequestError ? e.message : `no report: ${e.message}`, true);
  } finally {
    $('report-make').disabled = false;
  }
}

export function setupReport() {
  $('report-make').addEventListener('click', makeReport);
}
