// The web benchmark (tools/web_bench.sh): the game in Debian's headless
// chromium against a bare SDL program built for the web, side by side in
// one browser, each figure printed as tools/bench.sh prints the desktop's:
//   FIGURE name = value unit [goal <= limit] met|MISSED (detail)
//   INFO   name = value unit detail
// Exit status: 0 every goal met, 1 one missed, 2 a figure could not be taken.
'use strict';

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

// Load to the first drawn frame on localhost, the cache off: the game's
// page against the bare SDL program loading the same sheets and font.
async function startup(browser, siteUrl, benchUrl) {
  const open = async (address, ready) => {
    const page = await browser.newPage();
    await page.setViewport(PHONE_2X);
    await page.setCacheEnabled(false);
    await page.goto(address);
    const at = await page.waitForFunction(ready, { timeout: 60000 }).then((handle) => handle.jsonValue());
    await page.close();
    return at;
  };
  const game = [];
  const bare = [];
  const gameReady = () => window.tindrakel && window.tindrakel.stats().firstFrameAt;
  // The version check goes to a closed port on this machine, as in every
  // other start-up measure: no name to look up, an answer at once.
  const gameAddress = `${siteUrl}?autostart=1&sw=0&lang=en&version-url=${encodeURIComponent('http://127.0.0.1:9/version.xml')}`;
  const bareReady = () => window.bareFailure || window.bareFirstFrameAt;
  await open(gameAddress, gameReady);
  await open(`${benchUrl}bare.html?frame=1080x1920`, bareReady);
  for (let round = 0; round < 7; round += 1) {
    game.push(await open(gameAddress, gameReady));
    const time = await open(`${benchUrl}bare.html?frame=1080x1920`, bareReady);
    if (typeof time !== 'number') throw new Error(`bare start-up: ${time}`);
    bare.push(time);
  }
  figure('web start-up to the first frame: game / bare SDL', median(game) / median(bare), 'x', 1.5,
    `game ${median(game).toFixed(0)} ms, bare ${median(bare).toFixed(0)} ms, median of 7, localhost, no cache`);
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

(async () => {
  const site = await s.serveSite();
  const benchSite = await s.serveSite(BENCH_SITE);
  const browser = await s.launchBrowser();
  try {
    console.log(`== browser: ${await browser.version()}, WebGL in SwiftShader`);
    console.log('\n== draw: one play frame through the engine against a bare SDL loop');
    await draw(browser, benchSite.url);
    console.log('\n== steady frames: heap allocations in the web build');
    await allocations(browser, benchSite.url);
    console.log('\n== start-up to the first drawn frame');
    await startup(browser, site.url, benchSite.url);
    console.log('\n== download');
    await download(browser, site.url);
  } catch (error) {
    console.log(`BENCHMARK FAILED TO MEASURE: ${error.message}`);
    outcome = 2;
  } finally {
    await browser.close();
    await site.stop();
    await benchSite.stop();
  }
  process.exit(outcome);
})();
