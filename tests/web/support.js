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

// tools/web_serve.py on a free port; resolves to {url, stop()}.
function serveSite(root = SITE) {
  return new Promise((resolve, reject) => {
    const server = spawn('/usr/bin/python3', [path.join(REPO, 'tools', 'web_serve.py'), '--root', root, '--port', '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let output = '';
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`web_serve.py ended (${code}) before it listened`)));
    server.stdout.on('data', (chunk) => {
      output += chunk;
      const found = /serving (http:\/\/\S+)/.exec(output);
      if (!found) return;
      server.removeAllListeners('exit');
      resolve({
        url: found[1],
        stop: () => new Promise((done) => {
          if (server.exitCode !== null) return done();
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

// From a fresh start to a three-player game's first mission, just after its count-down.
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
  TO_PLAY_SCREEN,
  nodes, layerOf, findNode, designToPage, decodePng, pngOfDataUrl, versionServer,
  REPO, SITE, DESKTOP, chromiumPath, serveSite, launchBrowser, localVersionUrl, openGame, waitStarted, command, commands, dump, store,
};
