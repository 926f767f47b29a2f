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

// Opens the game; resolves once it runs. query: the address settings.
async function openGame(browser, url, query = {}, { viewport = { width: 360, height: 640, deviceScaleFactor: 2 } } = {}) {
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

module.exports = {
  REPO, SITE, DESKTOP, chromiumPath, serveSite, launchBrowser, openGame, waitStarted, command, commands, dump, store,
};
