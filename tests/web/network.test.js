// What crosses the network: the site's server answers as a static host
// configured for the game would (HTTP/1.1 kept alive, validators on every
// file, content-hashed names kept for good, the rest checked each visit),
// and a first visit fetches each file once, the service worker's copy
// included.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const s = require('./support');

let server;
test.before(async () => { server = await s.serveSite(); });
test.after(async () => { await server.stop(); });

const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
test.after(() => agent.destroy());

function get(path, headers = {}) {
  return new Promise((resolve, reject) => {
    const request = http.get(`${server.url}${path.replace(/^\//, '')}`, { agent, headers }, (response) => {
      let size = 0;
      response.on('data', (chunk) => { size += chunk.length; });
      response.on('end', () => resolve({ response, size, reused: request.reusedSocket }));
    });
    request.on('error', reject);
  });
}

async function listing() {
  const { response } = await get('files.json');
  response.resume();
  return new Promise((resolve) => {
    http.get(`${server.url}files.json`, (answer) => {
      let text = '';
      answer.on('data', (chunk) => { text += chunk; });
      answer.on('end', () => resolve(JSON.parse(text)));
    });
  });
}

test('every file carries validators and the caching a static host would send', async () => {
  const files = await listing();
  const picture = files.pictures['1'].rest.find((entry) => entry.path.endsWith('.png')).path;
  const sheet = files.pictures['1'].rest.find((entry) => entry.path.endsWith('.plist')).path;
  const IMMUTABLE = 'public, max-age=31536000, immutable';
  const cases = [
    // path, expected Cache-Control, has a compressed twin
    ['/', 'no-cache', true],
    ['main.js', 'no-cache', true],
    ['sw.js', 'no-cache', true],
    ['files.json', 'no-cache', true],
    [files.script, IMMUTABLE, true],
    [files.program[0].path, IMMUTABLE, true],
    [sheet, IMMUTABLE, true],
    [picture, IMMUTABLE, false],
  ];
  for (const [path, caching, twin] of cases) {
    for (const encoding of ['gzip', 'identity']) {
      const label = `${path} (${encoding})`;
      const first = await get(path, { 'Accept-Encoding': encoding });
      const { headers } = first.response;
      assert.equal(first.response.statusCode, 200, label);
      assert.equal(first.response.httpVersion, '1.1', label);
      assert.match(headers.etag || '', /^"[0-9a-f]+"$/, label);
      assert.ok(!Number.isNaN(Date.parse(headers['last-modified'])), label);
      assert.equal(headers['cache-control'], caching, label);
      assert.equal(headers['content-encoding'], twin && encoding === 'gzip' ? 'gzip' : undefined, label);
      if (twin) assert.equal(headers.vary, 'Accept-Encoding', label);
      const again = await get(path, { 'Accept-Encoding': encoding, 'If-None-Match': headers.etag });
      assert.equal(again.response.statusCode, 304, `${label} with its ETag`);
      assert.equal(again.size, 0, label);
      const since = await get(path, { 'Accept-Encoding': encoding, 'If-Modified-Since': headers['last-modified'] });
      assert.equal(since.response.statusCode, 304, `${label} with its date`);
      assert.ok(again.reused && since.reused, `${label}: one connection, kept alive`);
    }
  }
  // The two encodings are two representations with their own validators.
  const packed = await get(files.program[0].path, { 'Accept-Encoding': 'gzip' });
  const plain = await get(files.program[0].path, { 'Accept-Encoding': 'identity' });
  assert.notEqual(packed.response.headers.etag, plain.response.headers.etag);
});

test('a first visit fetches each file once, the offline copy included', { timeout: 120000 }, async (t) => {
  const own = await s.serveSite();
  const browser = await s.launchBrowser();
  t.after(async () => {
    await browser.close();
    await own.stop();
  });
  const page = await s.openGame(browser, own.url, { headless: 1, lang: 'en' });
  await s.command(page, 'wait 0.5');
  const files = await page.evaluate(async () => (await (await fetch('files.json')).json()));
  const everything = [files.script, files.program[0].path]
    .concat(files.common.map((entry) => entry.path), [files.font.path])
    .concat(files.pictures['1'].first.map((entry) => entry.path), files.pictures['1'].rest.map((entry) => entry.path));
  // Until the worker keeps every file this visit used.
  await page.waitForFunction(async (name, paths) => {
    const cache = await caches.open(name);
    const found = await Promise.all(paths.map((path) => cache.match(path)));
    return found.every(Boolean);
  }, { polling: 250, timeout: 60000 }, `tindrakel-${files.version}`, everything);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const sent = {};
  for (const request of own.requests.filter((r) => r.status === 200)) sent[request.path] = (sent[request.path] || 0) + 1;
  const twice = Object.entries(sent).filter(([, count]) => count > 1);
  assert.deepEqual(twice, [], `sent more than once: ${JSON.stringify(twice)}`);
  for (const path of everything) assert.equal(sent[`/${path}`], 1, path);
});

// The frame changes between loading and the tap (a window dragged to
// another screen, a phone's zoom): the game starts with the other picture
// set, and the later files of the one given up stop where they are, rather
// than download to their end before the new set's start.
test('a picture set given up for the other one stops downloading', { timeout: 120000 }, async (t) => {
  const own = await s.serveSite();
  const browser = await s.launchBrowser();
  t.after(async () => {
    await browser.close();
    await own.stop();
  });
  const page = await browser.newPage();
  page.lines = [];
  page.on('console', (message) => page.lines.push(message.text()));
  // A phone from the start: puppeteer reloads a page whose mobile or touch emulation changes.
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const query = { lang: 'en', sw: 0, 'hold-rest': 1, 'consent-status': 2, 'version-url': await s.localVersionUrl() };
  await page.goto(`${own.url}?${new URLSearchParams(query)}`);
  await page.waitForSelector('#play:not([hidden])', { timeout: 60000 });
  const files = await page.evaluate(async () => (await (await fetch('files.json')).json()));
  const later = (ratio) => files.pictures[ratio].rest.map((entry) => `/${entry.path}`);
  const asked = (paths) => own.requests.filter((r) => paths.includes(r.path)).length;

  // The 1x set's later files begin on a slow link; the game then starts at 2x.
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 100, downloadThroughput: 100 * 1024, uploadThroughput: -1 });
  await page.evaluate(() => window.tindrakel.releaseRest());
  await page.waitForFunction(() => !document.getElementById('streaming').hidden, { timeout: 10000 });
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await page.setViewport({ width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
  await page.tap('#play');
  await s.waitStarted(page);
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

  await page.waitForFunction(() => document.getElementById('streaming').hidden, { polling: 200, timeout: 60000 });
  assert.equal(asked(later('2')), later('2').length, 'the 2x set came whole');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const given = asked(later('1'));
  assert.ok(given < later('1').length, `${given} of the 1x set's ${later('1').length} later files were asked for`);
  assert.deepEqual(page.lines.filter((line) => /Cannot keep|error/i.test(line)), [], 'no error said');
});
