// Where the web start-up's time goes (tools/web_bench.sh --profile): the
// game's page from its address to its first drawn frame in Debian's
// headless chromium, three times, the cache off, with
//  - the page's steps timed by wrapping the browser calls they make
//    (program compiled, runtime ready, the settings file from IndexedDB,
//    the tab lock, the service worker, the WebGL context, shader links,
//    the program's main and its first frame);
//  - each fetched file's span from the resource timings;
//  - DevTools' CPU profile of the same load, its self time summed by the
//    program's own function names (tindrakel.js.symbols beside the build)
//    into the named suspects.
// Prints one table per load, then the median of each step.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const s = require('./support');

const LOADS = 3;
const PHONE_2X = { width: 540, height: 960, deviceScaleFactor: 2 };

// Wraps the browser's calls the page's steps make, before any script runs.
function watchSteps() {
  const steps = [];
  window.startupSteps = steps;
  const timed = (owner, name, label) => {
    const original = owner[name];
    if (!original) return;
    owner[name] = function wrapped(...args) {
      const from = performance.now();
      const result = original.apply(this, args);
      const done = () => steps.push({ label, from, to: performance.now() });
      if (result && typeof result.then === 'function') result.then(done, done);
      else done();
      return result;
    };
  };
  timed(HTMLCanvasElement.prototype, 'getContext', 'WebGL context (getContext)');
  for (const gl of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!gl) continue;
    timed(gl.prototype, 'linkProgram', 'shader links (linkProgram)');
    timed(gl.prototype, 'compileShader', 'shader compiles (compileShader)');
    timed(gl.prototype, 'texImage2D', 'texture uploads (texImage2D)');
    timed(gl.prototype, 'texSubImage2D', 'texture uploads (texImage2D)');
  }
  timed(WebAssembly, 'instantiateStreaming', 'program fetched and compiled (instantiateStreaming)');
  if (navigator.locks) timed(navigator.locks, 'request', 'the tab lock (locks.request)');
  if (navigator.serviceWorker) timed(navigator.serviceWorker, 'register', 'the service worker (register)');
  timed(indexedDB, 'open', 'IndexedDB open');
  let module = null;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (value) => {
      module = value;
      const ready = value.onRuntimeInitialized;
      let wrappedReady = null;
      Object.defineProperty(value, 'onRuntimeInitialized', {
        configurable: true,
        get: () => wrappedReady || ready,
        set: (fn) => {
          wrappedReady = (...args) => {
            steps.push({ label: 'runtime initialised', from: performance.now(), to: performance.now() });
            return fn(...args);
          };
        },
      });
      let callMain = null;
      Object.defineProperty(value, 'callMain', {
        configurable: true,
        get: () => callMain,
        set: (fn) => { callMain = fn; },
      });
      const watchMain = setInterval(() => {
        if (!callMain) return;
        clearInterval(watchMain);
        const original = callMain;
        callMain = (...args) => {
          const from = performance.now();
          const status = original(...args);
          steps.push({ label: "the program's main (callMain)", from, to: performance.now() });
          return status;
        };
      }, 0);
    },
  });
}

// The program's function names by their index, from emscripten's symbol map.
function symbolNames() {
  const file = path.join(s.REPO, 'build-web', 'web', 'tindrakel.js.symbols');
  if (!fs.existsSync(file)) return new Map();
  return new Map(fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => {
    const at = line.indexOf(':');
    const name = line.slice(at + 1).replace(/\\([0-9a-f]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
    return [Number(line.slice(0, at)), name];
  }));
}

const SUSPECTS = [
  ['PNG decode (libpng, zlib)', /^(png_|inflate|adler32|crc32|zcalloc|updatewindow)|Png|png/],
  ['font (FreeType, SDL_ttf)', /^(FT_|TTF_|tt_|sfnt_|ft_|af_|ps_)|Font|Ttf/],
  ['SQLite (the settings)', /^sqlite3|Sqlite|Settings/],
  ['SDL video and GL setup', /^(SDL_|GLES2_|Emscripten_|GL_)|^_?emscripten_webgl|^_?gl[A-Z]/],
  ['scaling and pixel copies', /Scale|scale|Blit|blit|Surface|Pixel/],
  ['malloc and memory', /^(dlmalloc|dlfree|malloc|free|memcpy|memset|sbrk|emscripten_builtin)/],
];

function groupProfile(profile, names) {
  const self = new Map();
  const callers = new Map();
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const parents = new Map();
  for (const node of profile.nodes) for (const child of node.children || []) parents.set(child, node);
  const nameOf = (node) => {
    const name = node.callFrame.functionName || '(anonymous)';
    const index = /^wasm-function\[(\d+)\]$/.exec(name);
    return index && names.has(Number(index[1])) ? names.get(Number(index[1])) : name;
  };
  for (let i = 0; i < profile.samples.length; i += 1) {
    const node = byId.get(profile.samples[i]);
    const ms = (profile.timeDeltas[i + 1] || 0) / 1000;
    const name = nameOf(node);
    const where = node.callFrame.url.startsWith('wasm') ? 'wasm' : 'js';
    const key = `${where} ${name}`;
    self.set(key, (self.get(key) || 0) + ms);
    // Who calls the shared helpers (memset, memcpy, the glue) that time lands in.
    let caller = parents.get(node.id);
    const chain = [];
    while (caller && chain.length < 3) {
      chain.push(nameOf(caller));
      caller = parents.get(caller.id);
    }
    const called = `${name} <- ${chain.join(' <- ')}`;
    callers.set(called, (callers.get(called) || 0) + ms);
  }
  const groups = new Map();
  for (const [key, ms] of self) {
    const name = key.slice(key.indexOf(' ') + 1);
    const wasm = key.startsWith('wasm');
    const found = SUSPECTS.find(([, pattern]) => pattern.test(name));
    const group = ['(idle)', '(program)', '(garbage collector)'].includes(name) ? name
      : found && (wasm || found[0].startsWith('SDL')) ? found[0] : wasm ? 'other program code' : 'page script and glue';
    groups.set(group, (groups.get(group) || 0) + ms);
  }
  const top = [...self].sort((a, b) => b[1] - a[1]).slice(0, 15);
  const topCallers = [...callers].sort((a, b) => b[1] - a[1]).slice(0, 15);
  return { groups, top, topCallers };
}

async function profileLoad(browser, url, names) {
  const page = await browser.newPage();
  await page.setViewport(PHONE_2X);
  await page.setCacheEnabled(false);
  await page.evaluateOnNewDocument(watchSteps);
  const session = await page.createCDPSession();
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 200 });
  await session.send('Profiler.start');
  await page.goto(url);
  await page.waitForFunction(() => window.tindrakel && window.tindrakel.stats().firstFrameAt, { timeout: 60000 });
  const { profile } = await session.send('Profiler.stop');
  const result = await page.evaluate(() => ({
    first: window.tindrakel.stats().firstFrameAt,
    steps: window.startupSteps.filter((step) => step.from < window.tindrakel.stats().firstFrameAt),
    files: performance.getEntriesByType('resource').map((entry) => ({
      name: new URL(entry.name).pathname, from: entry.startTime, to: entry.responseEnd })),
  }));
  await page.close();
  return { ...result, ...groupProfile(profile, names) };
}

function summed(steps) {
  const totals = new Map();
  for (const step of steps) {
    const entry = totals.get(step.label) || { ms: 0, count: 0, from: step.from, to: step.to };
    entry.ms += step.to - step.from;
    entry.count += 1;
    entry.from = Math.min(entry.from, step.from);
    entry.to = Math.max(entry.to, step.to);
    totals.set(step.label, entry);
  }
  return totals;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(0).padStart(5)} ms`;

(async () => {
  const site = await s.serveSite();
  const browser = await s.launchBrowser();
  const names = symbolNames();
  const query = new URLSearchParams({ autostart: 1, sw: 0, lang: 'en', 'version-url': await s.localVersionUrl() });
  try {
    await profileLoad(browser, `${site.url}?${query}`, names);  // warm the server and the browser
    const loads = [];
    for (let i = 0; i < LOADS; i += 1) loads.push(await profileLoad(browser, `${site.url}?${query}`, names));
    loads.forEach((load, i) => {
      console.log(`\n== load ${i + 1}: first frame at ${ms(load.first)}`);
      console.log('-- steps (summed time; first start .. last end)');
      for (const [label, entry] of summed(load.steps)) {
        console.log(`  ${label.padEnd(52)} ${ms(entry.ms)} x${String(entry.count).padEnd(4)} ` +
          `${ms(entry.from)} .. ${ms(entry.to)}`);
      }
      console.log('-- files (start .. end)');
      for (const file of load.files) {
        console.log(`  ${file.name.slice(0, 52).padEnd(52)} ${ms(file.from)} .. ${ms(file.to)}`);
      }
      console.log('-- CPU profile, self time by suspect');
      for (const [group, time] of [...load.groups].sort((a, b) => b[1] - a[1])) console.log(`  ${group.padEnd(52)} ${ms(time)}`);
      console.log('-- CPU profile, the 15 heaviest functions');
      for (const [name, time] of load.top) console.log(`  ${name.slice(0, 70).padEnd(70)} ${ms(time)}`);
      console.log('-- CPU profile, the 15 heaviest functions with their callers');
      for (const [name, time] of load.topCallers) console.log(`  ${name.slice(0, 110).padEnd(110)} ${ms(time)}`);
    });
    console.log(`\n== median of ${LOADS}: first frame at ${ms(median(loads.map((load) => load.first)))}`);
  } finally {
    await browser.close();
    await site.stop();
  }
})().catch((error) => {
  console.log(`PROFILE FAILED: ${error.stack}`);
  process.exit(2);
});
