// The web benchmark (tools/web_bench.sh): the game in Debian's headless
// chromium against a bare SDL program built for the web, side by side in
// one browser, each figure printed as tools/bench.sh prints the desktop's:
//   FIGURE name = value unit [goal <= limit] met|MISSED (detail)
//   INFO   name = value unit detail
// Exit status: 0 every goal met, 1 one missed, 2 a figure could not be taken.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');

const BENCH_SITE = path.join(s.REPO, 'build-web', 'bench-site');
const PHONE_2X = { width: 540, height: 960, deviceScaleFactor: 2 };  // a 1080x1920 frame
const DOWNLOAD_GOAL_MB = 6;
let outcome = 0;

function figure(name, value, unit, limit, detail) {
  const met = value <= limit;
  console.log(`FIGURE ${name.padEnd(52)} = ${value.toFixed(4).padStart(10)} ${unit.padEnd(6)} ` +
    `[goal <= ${limit}] ${(met ? 'met' : 'MISSED').padEnd(6)} (${detail})`);
  if (!met) outcome = Math.max(outcome, 1);
}

function info(name, value, unit, detail) {
  console.log(`INFO   ${name.padEnd(52)} = ${value.toFixed(4).padStart(10)} ${unit.padEnd(6)} ${detail}`);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function playScreen(browser, url, frame) {
  const page = await s.openGame(browser, url, { headless: 1, lang: 'en', seed: 3, sw: 0, frame });
  await s.commands(page, `${s.TO_PLAY_SCREEN}
    expect-scene mainScene
    tilt 0.05 0.03
    wait 0.5`);
  return page;
}

async function benchCall(page, name, ...args) {
  return JSON.parse(await page.evaluate((fn, values) => window.Module.UTF8ToString(window.Module[`_${fn}`](...values)),
    name, args));
}

// One frame of the play screen drawn through the engine, against the bare
// SDL loop drawing the same pictures from the same textures on the canvas.
async function draw(browser, url) {
  for (const frame of ['1080x1920', '720x1280']) {
    const page = await playScreen(browser, url, frame);
    const times = await benchCall(page, 'tk_bench_draw', 20, 11);
    await page.close();
    if (!(times.engine > 0 && times.bare > 0) || times.difference < 0 || times.difference >= 0.5) {
      throw new Error(`draw ${frame}: ${JSON.stringify(times)}`);
    }
    info(`web draw play screen ${frame}: pictures drawn`, times.pictures, '',
      `frames differ by ${times.difference.toFixed(3)} per channel (0 to 255)`);
    figure(`web draw play screen ${frame}: engine / bare SDL`, times.engine / times.bare, 'x', 1.2,
      `engine ${(times.engine * 1e3).toFixed(2)} ms, bare ${(times.bare * 1e3).toFixed(2)} ms per frame, WebGL in SwiftShader`);
  }
}

// Heap allocations of steady frames (operator new and SDL_malloc), counted
// in the web build: the play screen with a motion sample every frame, and
// the title.
async function allocations(browser, url) {
  const page = await playScreen(browser, url, '1080x1920');
  const play = await benchCall(page, 'tk_bench_allocations', 300, 1);
  figure('web steady play frame + motion sample: allocations', (play.news + play.sdlMallocs) / play.frames, '', 0,
    `${play.news} news, ${play.sdlMallocs} SDL mallocs in ${play.frames} frames`);
  await page.close();
  const title = await s.openGame(browser, url, { headless: 1, lang: 'en', sw: 0, frame: '1080x1920' });
  await s.commands(title, 'wait 1\ntap containerLayer/mensekiMenu/#0\nwait 0.6\nexpect-scene titleScene');
  const other = await benchCall(title, 'tk_bench_allocations', 300, 0);
  figure('web steady title frame: allocations', (other.news + other.sdlMallocs) / other.frames, '', 0,
    `${other.news} news, ${other.sdlMallocs} SDL mallocs in ${other.frames} frames`);
  await title.close();
}

// Load to the first drawn frame on localhost, the cache off, each side in
// the same browser, alternating, the median of ROUNDS:
//   game       the game's page from its address to the end of its first
//              drawn frame (autostart, no service worker, the version check
//              to a version server on this machine);
//   .wasm only a page on the same server that fetches the game's own
//              program and compiles it as it streams in, and nothing else;
//   bare SDL   the bare SDL program's page loading the sheets and the font
//              of the game's first frame and drawing them once.
const ROUNDS = 7;
async function startup(browser, joint, benchUrl) {
  const open = async (address, ready) => {
    const page = await browser.newPage();
    await page.setViewport(PHONE_2X);
    await page.setCacheEnabled(false);
    await page.goto(address);
    const at = await page.waitForFunction(ready, { timeout: 60000 }).then((handle) => handle.jsonValue());
    await page.close();
    if (typeof at !== 'number') throw new Error(`start-up of ${address}: ${at}`);
    return at;
  };
  const query = new URLSearchParams({ autostart: 1, sw: 0, lang: 'en', 'version-url': await s.localVersionUrl() });
  const manifest = JSON.parse(fs.readFileSync(path.join(s.SITE, 'files.json'), 'utf8'));
  const sides = {
    game: [`${joint.url}?${query}`,
      () => (window.tindrakel && window.tindrakel.failure) || (window.tindrakel && window.tindrakel.stats().firstFrameAt)],
    wasm: [`${joint.url}wasm_only.html?program=${encodeURIComponent(manifest.program[0].path)}`,
      () => window.wasmOnlyFailure || window.wasmOnlyAt],
    bare: [`${benchUrl}bare.html?frame=1080x1920`, () => window.bareFailure || window.bareFirstFrameAt],
  };
  const times = { game: [], wasm: [], bare: [] };
  for (const [address, ready] of Object.values(sides)) await open(address, ready);  // warm the server and the browser
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const [side, [address, ready]] of Object.entries(sides)) times[side].push(await open(address, ready));
  }
  const game = median(times.game);
  const spread = (list) => `${Math.min(...list).toFixed(0)}-${Math.max(...list).toFixed(0)}`;
  figure('web navigation to the first frame / .wasm-only page', game / median(times.wasm), 'x', 2.0,
    `game ${game.toFixed(0)} ms (${spread(times.game)}), .wasm only ${median(times.wasm).toFixed(0)} ms ` +
    `(${spread(times.wasm)}), median of ${ROUNDS}, alternating, localhost, no cache`);
  figure('web start-up to the first frame: game / bare SDL', game / median(times.bare), 'x', 1.5,
    `game ${game.toFixed(0)} ms, bare ${median(times.bare).toFixed(0)} ms (${spread(times.bare)}), ` +
    `median of ${ROUNDS}, alternating, localhost, no cache`);
}

// The game's site and the benchmark's page that loads its program alone,
// served from one directory (links to both), so both pages fetch the same
// file from the same server.
function jointSite() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'tk-web-bench-'));
  for (const name of fs.readdirSync(s.SITE)) fs.symlinkSync(path.join(s.SITE, name), path.join(root, name));
  fs.symlinkSync(path.join(BENCH_SITE, 'wasm_only.html'), path.join(root, 'wasm_only.html'));
  return root;
}

// The bytes a phone at 2x fetches before the first frame (gzip where the
// server compresses, the font compressed by the site), and in all.
async function download(browser, siteUrl) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 1170, deviceScaleFactor: 2 });
  await page.goto(`${siteUrl}?autostart=1&sw=0&lang=en`);
  await page.waitForFunction(() => window.tindrakel && window.tindrakel.stats().firstFrameAt, { timeout: 60000 });
  await page.evaluate(() => window.tindrakel.command('wait 0'));  // the later pictures are in
  const bytes = await page.evaluate(() => {
    const first = window.tindrakel.stats().firstFrameAt;
    const entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
    const sum = (list) => list.reduce((total, entry) => total + entry.transferSize, 0);
    const before = entries.filter((entry) => entry.responseEnd <= first);
    const font = entries.filter((entry) => entry.name.includes('/fonts/'));
    const pictures = before.filter((entry) => entry.name.includes('/res2x/'));
    return { before: sum(before), all: sum(entries), font: sum(font), pictures: sum(pictures), files: before.length,
      res: entries.filter((entry) => /\/res\//.test(entry.name)).length };
  });
  await context.close();
  if (bytes.res) throw new Error(`a 2x phone fetched ${bytes.res} pictures of the 1x set`);
  const mb = (value) => value / (1024 * 1024);
  figure('web download before the first frame, 2x', mb(bytes.before), 'MiB', DOWNLOAD_GOAL_MB,
    `${bytes.files} files; font ${mb(bytes.font).toFixed(2)} MiB gzip, 2x pictures ${mb(bytes.pictures).toFixed(2)} MiB`);
  info('web download in all, 2x (the later screens after the first frame)', mb(bytes.all), 'MiB', '');
}

// A first visit as a new player meets it on a throttled link (DevTools
// network emulation): the page until "Tap to play" shows, then, after the
// tap, until the game counts a touch (the bench taps an empty corner every
// 50 ms and watches the program take it), and the bytes that crossed the
// network by then. The service worker is off: these are the page's own
// fetches. The first launch's consent dialog is up, as a new player sees it.
const LINKS = {
  '4G': { download: 9e6 / 8, upload: 9e6 / 8, latency: 60 },
  slow: { download: 1.6e6 / 8, upload: 1.6e6 / 8, latency: 150 },
};
const PHONES = {
  '1x': { width: 360, height: 640, deviceScaleFactor: 2, hasTouch: true, isMobile: true },  // 720x1280: res
  '2x': { width: 412, height: 915, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true },  // res2x
};
const FIRST_VISIT_GOALS = { tapShown: 1.5, touchAfterTap: 1.0, bytes: { '1x': 1.5, '2x': 2.5 } };

async function firstVisitRun(browser, siteUrl, phone, link) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.setViewport(PHONES[phone]);
    await page.setCacheEnabled(false);
    await page.emulateNetworkConditions(LINKS[link]);
    const query = new URLSearchParams({ lang: 'en', sw: 0, 'version-url': await s.localVersionUrl() });
    await page.goto(`${siteUrl}?${query}`, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => {
      const play = document.getElementById('play');
      return window.tindrakel && (window.tindrakel.failure || (play && !play.hidden));
    }, { timeout: 180000, polling: 20 });
    const tapShown = await page.evaluate(() => performance.now());
    // A touch is counted when the program takes it: it answers 1 for a
    // touch it took, and nothing at all where the page itself decides.
    await page.evaluate(() => {
      document.getElementById('play').addEventListener('click', () => { window.benchTapAt = performance.now(); },
        { capture: true });
    });
    await page.click('#play');
    await page.waitForFunction(() => window.Module && window.Module._tk_touch && window.tindrakelStarted,
      { timeout: 180000, polling: 20 });
    await page.evaluate(() => {
      // Emscripten's first call of an export puts the program's own
      // function in its place: a cancel with no finger down, first, so the
      // wrapper stays.
      window.Module._tk_touch(3, 0, 0);
      const take = window.Module._tk_touch;
      window.Module._tk_touch = (...args) => {
        const taken = take(...args);
        if (taken !== 0 && !window.benchTouchAt) window.benchTouchAt = performance.now();
        return taken;
      };
    });
    const deadline = Date.now() + 180000;
    for (;;) {
      if (await page.evaluate(() => Boolean(window.benchTouchAt))) break;
      if (Date.now() > deadline) throw new Error(`${phone} ${link}: no touch was counted`);
      await page.touchscreen.tap(2, 2);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return await page.evaluate((shown) => {
      const entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
      const touched = window.benchTouchAt;
      const before = entries.filter((entry) => entry.responseEnd <= touched);
      const sum = (list) => list.reduce((total, entry) => total + entry.transferSize, 0);
      const kinds = {};
      for (const entry of before) {
        const name = new URL(entry.name).pathname;
        const kind = /\.wasm$/.test(name) ? 'program' : /\/fonts\//.test(name) ? 'font'
          : /\/res(2x)?\//.test(name) ? 'pictures' : /\/sounds\//.test(name) ? 'sounds' : 'page';
        kinds[kind] = (kinds[kind] || 0) + entry.transferSize;
      }
      return { tapShown: shown / 1000, touchAfterTap: (touched - window.benchTapAt) / 1000, bytes: sum(before),
        kinds, files: before.length };
    }, tapShown);
  } finally {
    await context.close();
  }
}

function firstVisitFigure(name, value, unit, limit, slow, detail) {
  figure(name, value, unit, limit, `slow link ${slow.toFixed(2)} ${unit}; ${detail}`);
}

async function firstVisit(browser, siteUrl) {
  const mb = (value) => value / 1e6;
  const parts = (run) => Object.entries(run.kinds).map(([kind, bytes]) => `${kind} ${mb(bytes).toFixed(2)}`).join(', ');
  for (const phone of Object.keys(PHONES)) {
    const fast = await firstVisitRun(browser, siteUrl, phone, '4G');
    const slow = await firstVisitRun(browser, siteUrl, phone, 'slow');
    const where = `${phone} (${PHONES[phone].width}x${PHONES[phone].height} at ${PHONES[phone].deviceScaleFactor})`;
    if (phone === '1x') {
      firstVisitFigure(`first visit ${where} 4G: "Tap to play" shown`, fast.tapShown, 's', FIRST_VISIT_GOALS.tapShown,
        slow.tapShown, 'from the address');
      firstVisitFigure(`first visit ${where} 4G: first touch counted after the tap`, fast.touchAfterTap, 's',
        FIRST_VISIT_GOALS.touchAfterTap, slow.touchAfterTap, 'the tap on "Tap to play" to the first touch taken');
    } else {
      info(`first visit ${where} 4G: "Tap to play" shown`, fast.tapShown, 's', `slow link ${slow.tapShown.toFixed(2)} s`);
      info(`first visit ${where} 4G: first touch counted after the tap`, fast.touchAfterTap, 's',
        `slow link ${slow.touchAfterTap.toFixed(2)} s`);
    }
    firstVisitFigure(`first visit ${where}: bytes before the first usable screen`, mb(fast.bytes), 'MB',
      FIRST_VISIT_GOALS.bytes[phone], mb(slow.bytes), `${fast.files} files: ${parts(fast)} MB`);
  }
}

(async () => {
  const site = await s.serveSite();
  const jointRoot = jointSite();
  const joint = await s.serveSite(jointRoot);
  const benchSite = await s.serveSite(BENCH_SITE);
  const browser = await s.launchBrowser();
  try {
    console.log(`== browser: ${await browser.version()}, WebGL in SwiftShader`);
    console.log('\n== draw: one play frame through the engine against a bare SDL loop');
    await draw(browser, benchSite.url);
    console.log('\n== steady frames: heap allocations in the web build');
    await allocations(browser, benchSite.url);
    console.log('\n== start-up to the first drawn frame');
    await startup(browser, joint, benchSite.url);
    console.log('\n== download');
    await download(browser, site.url);
    console.log('\n== first visit on a throttled link (4G: 9 Mbit/s, 60 ms; slow: 1.6 Mbit/s, 150 ms)');
    await firstVisit(browser, site.url);
  } catch (error) {
    console.log(`BENCHMARK FAILED TO MEASURE: ${error.message}`);
    outcome = 2;
  } finally {
    await browser.close();
    await site.stop();
    await joint.stop();
    fs.rmSync(jointRoot, { recursive: true, force: true });
    await benchSite.stop();
  }
  process.exit(outcome);
})();
