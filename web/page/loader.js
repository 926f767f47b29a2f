// Loading: the program, the font, the sounds and the pictures of the
// screen's resolution, with the bar showing how far it is.
import { params } from './address.js';
import { ASSETS_DIR, DATA_DIR, SETTINGS_FILE, hostCallbacks } from './program.js';
import { bindModule, elements, run } from './run.js';
import { measureFrame } from './screen.js';
import { followTextField } from './typing.js';
import { fail } from './failure.js';
import { holdGameLock } from './game_lock.js';
import { keepFetched, offerToServiceWorker } from './offline.js';
import * as persistence from './persistence.js';

const { canvas, progressBar, streaming, streamingBar } = elements;
const SETTINGS_KEY = 'settings.sqlite3';

export let manifest = null;
export let pictureRatio = 0;
// Resolves when every picture of the resolution and the whole font are in.
export let restReady = null;
let wholeFontIn = false;
// With hold-rest=1 the later files wait for tindrakel.releaseRest(), before
// the tap as well.
export let releaseRest = () => {};
const restHeld = params.get('hold-rest') === '1'
  ? new Promise((resolve) => { releaseRest = resolve; })
  : Promise.resolve();

function showProgress(done, total) {
  progressBar.style.width = `${total > 0 ? Math.min(100, (100 * done) / total) : 0}%`;
}

// Fetches each entry ({path, bytes}) with progress; resolves to their
// bytes. An abort signal given ends the fetches with an AbortError.
async function fetchAll(entries, onBytes, signal) {
  return Promise.all(entries.map(async (entry) => {
    const response = await fetch(entry.path, { signal });
    if (!response.ok) throw new Error(`${entry.path}: HTTP status ${response.status}`);
    keepFetched(entry.path, response.clone(), manifest.version);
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

// A fetched file under its own name among the program's assets. A file
// that takes the place of one the game may have open (the whole font over
// the first one) is unpacked beside it and renamed over it: the open file
// keeps reading its old bytes.
function writeAsset(entry, bytes, { replacing = false } = {}) {
  const { Module } = run;
  const path = `${ASSETS_DIR}/${entry.file}`;
  Module.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
  Module.FS.writeFile(path, bytes);
  if (entry.unpack) {
    const unpacked = `${ASSETS_DIR}/${entry.unpack}`;
    const target = replacing ? `${unpacked}.arriving` : unpacked;
    if (!run.program.gunzip(path, target)) throw new Error(`cannot unpack ${entry.path}`);
    Module.FS.unlink(path);
    if (replacing) Module.FS.rename(target, unpacked);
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

// The program compiled as it streams in, its bytes counted for the bar;
// `arrived` is called once the last of them is in.
async function streamProgram(path, pending, imports, onBytes, arrived) {
  const response = await pending;
  if (!response.ok) throw new Error(`${path}: HTTP status ${response.status}`);
  keepFetched(path, response.clone(), manifest.version);
  const reader = response.body.getReader();
  const counted = new ReadableStream({
    async pull(controller) {
      const step = await reader.read();
      if (step.done) {
        arrived();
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

// The launch picture shows only where the game is told it runs on
// Android (QA): there it is one of the first screen's.
const LAUNCH = /(^|\/)launch\.png$/;
function pictureEntries(ratio, part) {
  const { first, rest } = manifest.pictures[String(ratio)];
  if (params.get('platform') !== 'android') return part === 'first' ? first : rest;
  return part === 'first' ? first.concat(rest.filter((entry) => LAUNCH.test(entry.file)))
    : rest.filter((entry) => !LAUNCH.test(entry.file));
}

// Pictures are fetched as soon as the set is known and written into the
// program's files once it runs; each set and part once.
const picturesFetched = {};
const picturesInstalled = {};
function fetchPictures(ratio, part, onBytes) {
  const key = `${ratio}/${part}`;
  if (!picturesFetched[key]) picturesFetched[key] = fetchAll(pictureEntries(ratio, part), onBytes);
  return picturesFetched[key];
}
function installPictures(ratio, part, onBytes) {
  const key = `${ratio}/${part}`;
  if (!picturesInstalled[key]) {
    const entries = pictureEntries(ratio, part);
    picturesInstalled[key] = fetchPictures(ratio, part, onBytes).then((all) => {
      entries.forEach((entry, i) => writeAsset(entry, all[i]));
    });
  }
  return picturesInstalled[key];
}

// The program streams in and compiles while it arrives, alone on the
// link, since "Tap to play" waits for it; the first font, the sounds and
// the first screen's pictures (of the set the page expects) follow it, and
// the game starts once they are in too (firstScreen).
let firstScreen = null;
let resultButton = null;  // the shown result screen's main button, in frame pixels
export async function load() {
  // The program is the largest file: it leaves as soon as files.json names
  // it, from the page's first script (index.html).
  const early = await window.tindrakelEarly;
  manifest = early.manifest;
  const programPath = manifest.program[0].path;
  const programResponse = early.program;
  const common = manifest.common;
  const guess = estimateRatio();
  let loaded = 0;
  let expected = totalBytes(manifest.program) + totalBytes(common) + totalBytes(pictureEntries(guess, 'first'));
  const onBytes = (count) => { loaded += count; showProgress(loaded, expected); };

  let programIn = null;
  const programArrived = new Promise((resolve) => { programIn = resolve; });
  const commonBytes = programArrived.then(() => fetchAll(common, onBytes));
  programArrived.then(() => fetchPictures(guess, 'first', onBytes)).catch(fail);
  const settings = holdGameLock().then(() => persistence.load(SETTINGS_KEY));

  const Module = window.Module = {
    canvas,
    instantiateWasm: (imports, receive) => {
      streamProgram(programPath, programResponse, imports, onBytes, programIn)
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
      // Sharing is fetched only once a result shows (the first screens do
      // not need it); the box it gets is the latest, whichever call's import ends first.
      resultShown: (shown, x, y, width, height) => {
        resultButton = shown ? { x, y, width, height } : null;
        import('./share.js').then((share) => share.followResult(resultButton));
      },
    }),
  };
  const initialized = new Promise((resolve) => { Module.onRuntimeInitialized = resolve; });
  await loadScript(manifest.script);
  await initialized;
  bindModule(Module);

  pictureRatio = run.program.pictureRatio(measureFrame().width);
  if (pictureRatio !== guess) expected += totalBytes(pictureEntries(pictureRatio, 'first'));
  firstScreen = (async () => {
    const commonLoaded = await commonBytes;
    common.forEach((entry, i) => writeAsset(entry, commonLoaded[i]));
    await installPictures(pictureRatio, 'first', onBytes);
    Module.FS.mkdirTree(DATA_DIR);
    Module.FS.mkdirTree('/tmp');
    const stored = await settings;
    if (stored) Module.FS.writeFile(SETTINGS_FILE, stored);
    // The later pictures and the whole font follow at once, tap or not.
    restReady = restHeld.then(() => loadRest(pictureRatio));
  })();
}

// The files the first screen needs, once the program runs: the game
// starts when they are in.
export function firstScreenIn() {
  return firstScreen;
}

// The first screen's pictures of the set the game picks for the frame it
// starts with (a phone turned since loading may want the other set).
export async function loadFirstPicturesFor(frame) {
  const ratio = run.program.pictureRatio(frame.width);
  if (ratio === pictureRatio) return false;
  giveUpRest(pictureRatio);
  pictureRatio = ratio;
  elements.progress.hidden = false;
  await installPictures(ratio, 'first', () => {});
  restReady = Promise.all([restHeld, restReady]).then(() => loadRest(ratio));
  return true;
}

// What arrived before the game ran, told to it once it runs.
export function tellArrived() {
  if (wholeFontIn) run.program.fontComplete();
  run.program.assetArrived();
}

// The later screens' pictures and the whole font, in the order the program
// gives (the screens a player reaches sooner first), a few at a time once
// the screen takes touches, each written as it comes; the program's screens
// wait for what they need with their own overlay (a thin bar shows the
// whole).
const FETCHES_AT_ONCE = 3;
const restLoads = {};
const restAborts = {};
function loadRest(ratio) {
  if (restLoads[ratio]) return restLoads[ratio];
  const abort = new AbortController();
  restAborts[ratio] = abort;
  const rest = pictureEntries(ratio, 'rest');
  const byName = new Map(rest.map((entry) => [entry.file.slice(entry.file.lastIndexOf('/') + 1), entry]));
  // The whole font once: a set started after another was given up may find it in.
  if (!wholeFontIn) byName.set(manifest.font.unpack, manifest.font);
  const order = [];
  for (const name of run.program.fetchOrder().split('\n')) {
    if (byName.has(name)) order.push(byName.get(name));
    byName.delete(name);
  }
  order.push(...byName.values());
  const expected = totalBytes(order);
  let loaded = 0;
  streaming.hidden = false;
  const onBytes = (count) => {
    loaded += count;
    streamingBar.style.width = `${expected > 0 ? (100 * loaded) / expected : 100}%`;
  };
  // While the running screen waits (or before the game runs), one file at
  // a time, so what it waits for has the link to itself.
  const screenWaits = () => !run.running || run.busy || !run.program.screenReady();
  let next = 0;
  const more = () => next < order.length && !abort.signal.aborted;
  const worker = async (_, index) => {
    while (more()) {
      while (index > 0 && more() && screenWaits()) await new Promise((resolve) => setTimeout(resolve, 50));
      if (!more()) break;
      const entry = order[next];
      next += 1;
      let bytes = null;
      try {
        [bytes] = await fetchAll([entry], onBytes, abort.signal);
      } catch (error) {
        if (abort.signal.aborted) break;
        throw error;
      }
      if (entry === manifest.font) {
        writeAsset(entry, bytes, { replacing: true });
        wholeFontIn = true;
        if (run.running) run.program.fontComplete();
      } else {
        writeAsset(entry, bytes);
        if (run.running) run.program.assetArrived();
      }
    }
  };
  restLoads[ratio] = Promise.all(Array.from({ length: FETCHES_AT_ONCE }, worker)).then(() => {
    // A set given up for the other one (the phone turned) offers nothing:
    // the worker would fetch the other set's files a second time.
    if (abort.signal.aborted) return undefined;
    streaming.hidden = true;
    return ratio === pictureRatio ? offerToServiceWorker(filesUsed(), manifest.version) : undefined;
  });
  return restLoads[ratio];
}

// The later files of a set the game no longer shows stop where they are
// (the files already written stay); turned back, the set starts again.
function giveUpRest(ratio) {
  if (!restAborts[ratio]) return;
  restAborts[ratio].abort();
  delete restAborts[ratio];
  delete restLoads[ratio];
}

// Every file this visit used: the page, the program, both fonts and this
// resolution's pictures.
function filesUsed() {
  const set = manifest.pictures[String(pictureRatio)];
  return manifest.shell.concat(manifest.program.map((entry) => entry.path),
    manifest.common.map((entry) => entry.path), [manifest.font.path],
    set.first.map((entry) => entry.path), set.rest.map((entry) => entry.path));
}
