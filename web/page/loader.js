// Loading: the program, the font, the sounds and the pictures of the
// screen's resolution, with the bar showing how far it is.
import { ASSETS_DIR, DATA_DIR, SETTINGS_FILE, hostCallbacks } from './program.js';
import { bindModule, elements, run } from './run.js';
import { measureFrame } from './screen.js';
import { followTextField } from './typing.js';
import { fail, holdGameLock } from './lifecycle.js';
import { keepFetched } from './offline.js';
import * as persistence from './persistence.js';

const { canvas, progressBar, streaming, streamingBar } = elements;
const SETTINGS_KEY = 'settings.sqlite3';

export let manifest = null;
export let pictureRatio = 0;

function showProgress(done, total) {
  progressBar.style.width = `${total > 0 ? Math.min(100, (100 * done) / total) : 0}%`;
}

// Fetches each entry ({path, bytes}) with progress; resolves to their bytes.
async function fetchAll(entries, onBytes) {
  return Promise.all(entries.map(async (entry) => {
    const response = await fetch(entry.path);
    if (!response.ok) throw new Error(`${entry.path}: HTTP status ${response.status}`);
    keepFetched(entry.path, response.clone());
    const reader = response.body.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const step = await reader.read();
      if (step.done) break;
      chunks.push(step.value);
      size += step.value.length;
      onBytes(step.value.length);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    chunks.forEach((chunk) => { bytes.set(chunk, at); at += chunk.length; });
    return bytes;
  }));
}

function totalBytes(entries) {
  return entries.reduce((sum, entry) => sum + entry.bytes, 0);
}

// A fetched file under its own name among the program's assets.
function writeAsset(entry, bytes) {
  const { Module } = run;
  const path = `${ASSETS_DIR}/${entry.file}`;
  Module.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
  Module.FS.writeFile(path, bytes);
  if (entry.unpack) {
    const unpacked = `${ASSETS_DIR}/${entry.unpack}`;
    if (!run.program.gunzip(path, unpacked)) throw new Error(`cannot unpack ${entry.path}`);
    Module.FS.unlink(path);
  }
}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${src} did not load`));
    document.body.appendChild(script);
  });
}

// The program compiled as it streams in, its bytes counted for the bar.
async function streamProgram(path, imports, onBytes) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: HTTP status ${response.status}`);
  keepFetched(path, response.clone());
  const reader = response.body.getReader();
  const counted = new ReadableStream({
    async pull(controller) {
      const step = await reader.read();
      if (step.done) {
        controller.close();
        return;
      }
      onBytes(step.value.length);
      controller.enqueue(step.value);
    },
  });
  return WebAssembly.instantiateStreaming(
    new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }), imports);
}

// Before the program can say it, the page's own guess of the picture set
// for the first fetches; the program's answer corrects it.
function estimateRatio() {
  return measureFrame().width > 960 ? 2 : 1;
}

// Pictures are fetched as soon as the set is known and written into the
// program's files once it runs; each set and part once.
const picturesFetched = {};
const picturesInstalled = {};
function fetchPictures(ratio, part, onBytes) {
  const key = `${ratio}/${part}`;
  if (!picturesFetched[key]) picturesFetched[key] = fetchAll(manifest.pictures[String(ratio)][part], onBytes);
  return picturesFetched[key];
}
function installPictures(ratio, part, onBytes) {
  const key = `${ratio}/${part}`;
  if (!picturesInstalled[key]) {
    const entries = manifest.pictures[String(ratio)][part];
    picturesInstalled[key] = fetchPictures(ratio, part, onBytes).then((all) => {
      entries.forEach((entry, i) => writeAsset(entry, all[i]));
    });
  }
  return picturesInstalled[key];
}

// The program streams in and compiles while it arrives; the font, the
// sounds and the first screen's pictures (of the set the page expects)
// come at the same time.
export async function load() {
  manifest = await (await fetch('files.json', { cache: 'no-cache' })).json();
  const common = manifest.common;
  const guess = estimateRatio();
  let loaded = 0;
  let expected = totalBytes(manifest.program) + totalBytes(common) + totalBytes(manifest.pictures[String(guess)].first);
  const onBytes = (count) => { loaded += count; showProgress(loaded, expected); };

  const commonBytes = fetchAll(common, onBytes);
  fetchPictures(guess, 'first', onBytes);
  const settings = holdGameLock().then(() => persistence.load(SETTINGS_KEY));

  const Module = window.Module = {
    canvas,
    instantiateWasm: (imports, receive) => {
      streamProgram(manifest.program[0].path, imports, onBytes)
        .then((result) => receive(result.instance, result.module))
        .catch(fail);
      return {};
    },
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
    tindrakelHost: hostCallbacks({
      storeFlushed: (path) => { persistence.save(SETTINGS_KEY, Module.FS.readFile(path)); },
      textField: followTextField,
      // A buzz where the browser has one; the game asks only with its sound on.
      vibrate: (milliseconds) => { if (navigator.vibrate) navigator.vibrate(milliseconds); },
    }),
  };
  const initialized = new Promise((resolve) => { Module.onRuntimeInitialized = resolve; });
  await loadScript(manifest.script);
  await initialized;
  bindModule(Module);

  pictureRatio = run.program.pictureRatio(measureFrame().width);
  if (pictureRatio !== guess) expected += totalBytes(manifest.pictures[String(pictureRatio)].first);
  const commonLoaded = await commonBytes;
  common.forEach((entry, i) => writeAsset(entry, commonLoaded[i]));
  await installPictures(pictureRatio, 'first', onBytes);
  Module.FS.mkdirTree(DATA_DIR);
  Module.FS.mkdirTree('/tmp');
  const stored = await settings;
  if (stored) Module.FS.writeFile(SETTINGS_FILE, stored);
}

// The first screen's pictures of the set the game picks for the frame it
// starts with (a phone turned since loading may want the other set).
export async function loadFirstPicturesFor(frame) {
  const ratio = run.program.pictureRatio(frame.width);
  if (ratio === pictureRatio) return false;
  pictureRatio = ratio;
  elements.progress.hidden = false;
  await installPictures(ratio, 'first', () => {});
  return true;
}

// The later screens' pictures, while the first screen shows; until they
// are in, the game takes no input (a slow network shows a thin bar).
export function loadRest() {
  const entries = manifest.pictures[String(pictureRatio)].rest;
  const expected = totalBytes(entries);
  let loaded = 0;
  streaming.hidden = false;
  return installPictures(pictureRatio, 'rest', (count) => {
    loaded += count;
    streamingBar.style.width = `${expected > 0 ? (100 * loaded) / expected : 100}%`;
  }).then(() => {
    run.restIn = true;
    streaming.hidden = true;
  });
}

// Every file this visit used: the page, the program and this resolution's
// pictures.
export function filesUsed() {
  const set = manifest.pictures[String(pictureRatio)];
  return manifest.shell.concat(manifest.program.map((entry) => entry.path),
    manifest.common.map((entry) => entry.path),
    set.first.map((entry) => entry.path), set.rest.map((entry) => entry.path));
}
