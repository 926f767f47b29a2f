// What the browser tests and benchmarks share: the site's server, Debian's
// chromium driven through puppeteer-core, and a page of the game with its
// automation (window.tindrakel.command) and console at hand.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const REPO = path.resolve(__dirname, '..', '..');
const SITE = process.env.TK_WEB_SITE || path.join(REPO, 'build-web', 'site');
const DESKTOP = process.env.TK_DESKTOP_BUILD || path.join(REPO, 'build');

// chromium from $TK_CHROMIUM, else the first on PATH, else Debian's.
function chromiumPath() {
  if (process.env.TK_CHROMIUM) return process.env.TK_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    if (dir && fs.existsSync(candidate)) return candidate;
  }
  return '/usr/bin/chromium';
}

// tools/web_serve.py on a free port; resolves to {url, requests, stop()}:
// requests lists what it answered ({method, path, status}, the query
// left out), for tests that count what crossed the network.
function serveSite(root = SITE) {
  return new Promise((resolve, reject) => {
    const server = spawn('/usr/bin/python3', [path.join(REPO, 'tools', 'web_serve.py'), '--root', root, '--port', '0'],
      { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, TK_WEB_SERVE_LOG: '1' } });
    const requests = [];
    let output = '';
    let logged = '';
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`web_serve.py ended (${code}) before it listened`)));
    server.stderr.on('data', (chunk) => {
      logged += chunk;
      const lines = logged.split('\n');
      logged = lines.pop();
      for (const line of lines) {
        const found = /"([A-Z]+) ([^ ?"]*)[^"]*" (\d{3})/.exec(line);
        if (found) requests.push({ method: found[1], path: found[2], status: Number(found[3]) });
        else process.stderr.write(`${line}\n`);
      }
    });
    server.stdout.on('data', (chunk) => {
      output += chunk;
      const found = /serving (http:\/\/\S+)/.exec(output);
      if (!found) return;
      server.removeAllListeners('exit');
      resolve({
        url: found[1],
        requests,
        stop: () => new Promise((done) => {
          if (server.exitCode !== null || server.signalCode !== null) return done();
          server.once('exit', () => done());
          server.kill('SIGTERM');
          return undefined;
        }),
      });
    });
  });
}

// A headless chromium drawing WebGL in software. A profile folder given is
// kept (a test reopens it after killing the browser); otherwise a fresh one.
async function launchBrowser({ profile, extraArgs = [] } = {}) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
    '--autoplay-policy=user-gesture-required', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', ...extraArgs];
  // The sandbox needs user namespaces that root does not get here.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'tk-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args, userDataDir,
    protocolTimeout: 120000,
  });
  browser.profile = userDataDir;
  return browser;
}

// The maker's version document, on this machine: the version check answers
// at once, whatever the machine's name service does with the build's host.
let quietVersions = null;
function localVersionUrl() {
  if (!quietVersions) quietVersions = versionServer({ version: '1.0', cors: true });
  return quietVersions.then((server) => server.url);
}

// Opens the game; resolves once it runs. query: the address settings (the
// version check goes to a local server unless the query names one).
const PHONE = { width: 360, height: 640, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

async function openGame(browser, url, query = {}, { viewport = { width: 360, height: 640, deviceScaleFactor: 2 } } = {}) {
  if (!('version-url' in query)) query = { ...query, 'version-url': await localVersionUrl() };
  const page = await browser.newPage();
  page.lines = [];
  page.on('console', (message) => page.lines.push(message.text()));
  page.on('pageerror', (error) => page.lines.push(`pageerror: ${error.message}`));
  if (viewport) await page.setViewport(viewport);
  await page.goto(`${url}?${new URLSearchParams(query)}`);
  await waitStarted(page);
  return page;
}

async function waitStarted(page) {
  await page.waitForFunction(() => window.tindrakel && (window.tindrakel.failure || window.tindrakelStarted),
    { timeout: 60000 });
  const failure = await page.evaluate(() => window.tindrakel.failure);
  if (failure) throw new Error(`the game did not start: ${failure}\n${page.lines.join('\n')}`);
}

// One automation command; fails the test on an "error:" answer unless allowed.
async function command(page, line, { allowError = false } = {}) {
  const answer = await page.evaluate((text) => window.tindrakel.command(text), line);
  if (!allowError && answer.startsWith('error:')) {
    throw new Error(`${line}: ${answer}\n--- console:\n${page.lines.slice(-30).join('\n')}`);
  }
  return answer;
}

async function commands(page, lines) {
  for (const line of lines.split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'))) {
    await command(page, line);
  }
}

async function dump(page) {
  return JSON.parse(await command(page, 'dump'));
}

async function store(page) {
  return JSON.parse(await command(page, 'store'));
}

// The node at the end of a slash-separated path of names below the layer,
// or null; every node of the tree when a test needs to search.
function nodes(tree) {
  const all = [];
  (function walk(node) {
    all.push(node);
    (node.children || []).forEach(walk);
  })(tree);
  return all;
}

function layerOf(sceneDump) {
  return sceneDump.tree.children.find((child) => child.name === sceneDump.scene);
}

function findNode(sceneDump, name) {
  return nodes(sceneDump.tree).find((node) => node.name === name) || null;
}

// A point in design units (bottom-left origin) as a point of the page, for
// real touch and mouse events on the canvas.
async function designToPage(page, sceneDump, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const scale = sceneDump.frame.width / sceneDump.window.width;  // design -> frame pixels
  const frameX = x * scale;
  const frameY = sceneDump.frame.height - y * scale;
  return { x: box.left + (frameX * box.width) / sceneDump.frame.width,
    y: box.top + (frameY * box.height) / sceneDump.frame.height };
}

// A PNG (8-bit RGB or RGBA, not interlaced) as {width, height, rgba}.
function decodePng(bytes) {
  const zlib = require('node:zlib');
  let at = 8;
  let width = 0, height = 0, colour = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs');
      colour = body[9];
    }
    if (kind === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const channels = { 2: 3, 6: 4 }[colour];
  if (!channels) throw new Error(`PNG colour type ${colour}`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let row = 0; row < height; row += 1) {
    const filter = raw[row * (stride + 1)];
    const line = raw.subarray(row * (stride + 1) + 1, (row + 1) * (stride + 1));
    for (let i = 0; i < stride; i += 1) {
      const left = i >= channels ? pixels[row * stride + i - channels] : 0;
      const up = row > 0 ? pixels[(row - 1) * stride + i] : 0;
      const corner = row > 0 && i >= channels ? pixels[(row - 1) * stride + i - channels] : 0;
      let value = line[i];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      pixels[row * stride + i] = value & 255;
    }
  }
  if (channels === 4) return { width, height, rgba: pixels };
  const rgba = Buffer.alloc(width * height * 4, 255);
  for (let i = 0; i < width * height; i += 1) pixels.copy(rgba, i * 4, i * 3, i * 3 + 3);
  return { width, height, rgba };
}

function pngOfDataUrl(url) {
  return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

// The maker's version document on a server of another origin, with or
// without the CORS header that lets a page of our origin read it.
function versionServer({ version, cors }) {
  const http = require('node:http');
  return new Promise((resolve) => {
    const server = http.createServer((request, response) => {
      const headers = { 'Content-Type': 'application/xml' };
      if (cors) headers['Access-Control-Allow-Origin'] = '*';
      response.writeHead(200, headers);
      response.end(`<document><contents><newVersion>${version}</newVersion></contents></document>`);
    });
    server.unref();  // ends with the tests
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/android.xml`,
      stop: () => new Promise((done) => server.close(done)),
    }));
  });
}

// Listens to the page's audio output from its first load on: every node
// that plays into the speakers plays into an analyser too, and
// window.tkLoudest holds the loudest sample it has seen.
async function listenToSpeakers(page) {
  await page.evaluateOnNewDocument(() => {
    window.tkLoudest = 0;
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function connectHeard(target, ...rest) {
      if (target instanceof AudioDestinationNode) {
        const analyser = this.context.createAnalyser();
        analyser.fftSize = 2048;
        connect.call(this, analyser);
        const samples = new Float32Array(analyser.fftSize);
        setInterval(() => {
          analyser.getFloatTimeDomainData(samples);
          for (const sample of samples) window.tkLoudest = Math.max(window.tkLoudest, Math.abs(sample));
        }, 10);
      }
      return connect.call(this, target, ...rest);
    };
  });
}

// Opens the game as a player does: the page, then a real tap on its
// "Tap to play" (no autostart); resolves once the game runs. listen: the
// speakers heard (listenToSpeakers); prepare(page): before the page loads.
async function openAsPlayer(browser, url, query = {}, { viewport = PHONE, listen = false, prepare = null } = {}) {
  if (!('version-url' in query)) query = { ...query, 'version-url': await localVersionUrl() };
  const page = await browser.newPage();
  page.lines = [];
  page.on('console', (message) => page.lines.push(message.text()));
  page.on('pageerror', (error) => page.lines.push(`pageerror: ${error.message}`));
  await page.setViewport(viewport);
  if (listen) await listenToSpeakers(page);
  if (prepare) await prepare(page);
  await page.goto(`${url}?${new URLSearchParams(query)}`);
  await page.waitForSelector('#play:not([hidden])', { timeout: 60000 });
  if (viewport.hasTouch) await page.tap('#play');
  else await page.click('#play');
  await waitStarted(page);
  return page;
}

// Taps a node of the running scene (its box's middle) with a real touch or click.
async function tapNode(page, node) {
  const sceneDump = await dump(page);
  const point = await designToPage(page, sceneDump, node.worldX + node.width / 2, node.worldY + node.height / 2);
  const touches = await page.evaluate(() => navigator.maxTouchPoints > 0);
  if (touches) await page.touchscreen.tap(point.x, point.y);
  else await page.mouse.click(point.x, point.y);
}

const G = 9.80665;

// The phone's accelerometer as DevTools emulates it: devicemotion events
// with accelerationIncludingGravity in m/s², as Android's Chrome reports
// them (lying flat: z = +g). Resolves once the page has the sample.
async function emulateMotion(page, x, y, z) {
  if (!page.sensor) {
    page.sensor = await page.createCDPSession();
    await page.sensor.send('Emulation.setSensorOverrideEnabled',
      { enabled: true, type: 'accelerometer', metadata: { available: true } });
  }
  const arrived = page.evaluate((want) => new Promise((resolve) => {
    const listener = (event) => {
      const a = event.accelerationIncludingGravity;
      // Chrome rounds the readings to 0.1 m/s² (against fingerprinting).
      if (Math.max(Math.abs(a.x - want[0]), Math.abs(a.y - want[1]), Math.abs(a.z - want[2])) > 0.051) return;
      window.removeEventListener('devicemotion', listener);
      // The page hands the sample to the game in its own listener, after this one.
      setTimeout(resolve, 0);
    };
    window.addEventListener('devicemotion', listener);
  }), [x, y, z]);
  await page.sensor.send('Emulation.setSensorOverrideReadings', { type: 'accelerometer', reading: { xyz: { x, y, z } } });
  await arrived;
}

// Tilted by an angle (radians) about the phone's axes, as the standard's
// devicemotion reports it: right edge down gives x < 0, top edge down y < 0.
function standardReading(rightEdgeDown, topEdgeDown) {
  return [-G * Math.sin(rightEdgeDown), -G * Math.sin(topEdgeDown),
    G * Math.cos(rightEdgeDown) * Math.cos(topEdgeDown)];
}

// The ball's middle in the play area's units, and the area.
function ballOf(sceneDump) {
  const area = findNode(sceneDump, 'playAreaSprt');
  const ball = nodes(area).find((node) => /^ball_[a-z]\.png$/.test(node.frame || ''));
  if (!ball) throw new Error('no ball in the play area');
  return { x: ball.x + ball.width / 2, y: ball.y + ball.height / 2, area };
}

// From a fresh start to a three-player game's first mission, just after its count-down.
// One site and one browser for a test file's tests: `server` and `browser`
// of the returned object are set before the first test and closed after
// the last.
function siteAndBrowserFor(test) {
  const shared = { server: null, browser: null };
  test.before(async () => {
    shared.server = await serveSite();
    shared.browser = await launchBrowser();
  });
  test.after(async () => {
    await shared.browser.close();
    await shared.server.stop();
  });
  return shared;
}

// From the first launch's disclaimer to the set-up, each screen checked.
const TO_SETUP = `
  wait 1
  tap containerLayer/mensekiMenu/#0
  wait 0.6
  expect-scene titleScene
  tap containerLayer/playMenu/#0
  wait 0.6
  expect-scene howmanyScene`;

const TO_PLAY_SCREEN = `
    wait 1
    tap containerLayer/mensekiMenu/#0
    wait 0.6
    tap containerLayer/playMenu/#0
    wait 0.6
    tap #4/howmanyMenu/#1
    tap okMenu/#0
    tap okMenu/#0
    wait 0.6
    tap okMenu/#0
    wait 6.2
`;

module.exports = {
  TO_SETUP, TO_PLAY_SCREEN, PHONE,
  openAsPlayer, listenToSpeakers, tapNode, G, emulateMotion, standardReading, ballOf,
  nodes, layerOf, findNode, designToPage, decodePng, pngOfDataUrl, versionServer,
  REPO, SITE, DESKTOP, chromiumPath, serveSite, launchBrowser, siteAndBrowserFor, localVersionUrl, openGame, waitStarted, command, commands, dump, store,
};
