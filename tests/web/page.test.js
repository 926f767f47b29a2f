// The page around the game in Debian's chromium: offline through the
// service worker, the page's visibility and the back gesture, a real touch
// drag, the first screen's pictures, two tabs, the version check across
// origins, sound after the first tap, the frame against the desktop's, and
// the manifest's screenshots.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');

const HEADLESS = { headless: 1, lang: 'en', sw: 0 };
const AGREE = 'wait 1\ntap containerLayer/mensekiMenu/#0\nwait 0.6\nexpect-scene titleScene';

const shared = s.siteAndBrowserFor(test);

// Pages of a test close when it ends, passed or not: an open page would hold
// the game's lock and keep the next test's page waiting.
async function open(t, ...args) {
  const page = await s.openGame(shared.browser, ...args);
  t.after(() => page.close().catch(() => {}));
  return page;
}

function alertShown(sceneDump) {
  return s.nodes(sceneDump.tree).some((node) => node.type === 'AlertLayer' && node.visible);
}

function coverText(page) {
  return page.evaluate(() => (document.getElementById('cover').hidden ? '' : document.getElementById('cover').innerText));
}

test('the page\'s mirror of the interface is the program\'s: every export, every callback', { timeout: 90000 }, async (t) => {
  const page = await open(t, shared.server.url, HEADLESS);
  const { exported, mirrored, callbacks, given } = await page.evaluate(async () => {
    const mirror = await import('./program.js');
    return {
      exported: Object.keys(window.Module).filter((name) => /^_tk_/.test(name)).map((name) => name.slice(1)).sort(),
      mirrored: [...mirror.EXPORTS].sort(),
      callbacks: [...mirror.CALLBACKS].sort(),
      given: Object.keys(window.Module.tindrakelHost).sort(),
    };
  });
  assert.deepEqual(exported, mirrored);
  assert.deepEqual(given, callbacks);
});

test('hidden during play, the page pauses the game: the abort dialog', { timeout: 90000 }, async (t) => {
  const page = await open(t, shared.server.url, { ...HEADLESS, seed: 2 });
  await s.commands(page, `${AGREE}
    tap containerLayer/playMenu/#0
    wait 0.6
    tap #4/howmanyMenu/#0
    tap okMenu/#0
    tap okMenu/#0
    wait 0.6
    tap okMenu/#0
    wait 6.2
    expect-scene mainScene`);
  assert.ok(!alertShown(await s.dump(page)));
  // As a phone's browser hides the page when another app comes up.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await s.command(page, 'wait 0.5');
  const paused = await s.dump(page);
  assert.ok(alertShown(paused), 'the abort dialog is up');
  assert.ok(s.nodes(paused.tree).some((node) => /Abort all missions/.test(node.text || '')));
});

test('the back gesture is the back key: the exit dialog, and on the title a page to start again', { timeout: 90000 }, async (t) => {
  const page = await open(t, shared.server.url, HEADLESS);
  await s.command(page, 'wait 1');
  // Chrome's back skips history entries of a page the user never touched;
  // a player has touched it (a corner where nothing is).
  await page.mouse.click(3, 3);
  await page.evaluate(() => history.back());
  await page.waitForFunction(() => history.state && history.state.tindrakel === 'trap');
  await s.command(page, 'wait 0.1');
  assert.ok(s.findNode(await s.dump(page), 'alert'), 'the disclaimer asks whether to leave');
  await s.commands(page, 'key back\nwait 0.2\ntap containerLayer/mensekiMenu/#0\nwait 0.6\nexpect-scene titleScene');
  // On the title the back key ends the app: the page offers to start again.
  await page.mouse.click(3, 3);
  await page.evaluate(() => history.back());
  await page.waitForFunction(() => !document.getElementById('cover').hidden);
  assert.match(await coverText(page), /Thanks for playing/);
  assert.match(await s.command(page, 'wait 0.1', { allowError: true }), /^error: /);
  await Promise.all([page.waitForNavigation(), page.click('#play')]);
  await s.waitStarted(page);
  await s.command(page, 'expect-scene mensekiScene');
});

test('a real touch drag scrolls the settings panel', { timeout: 90000 }, async (t) => {
  const page = await open(t, shared.server.url, { ...HEADLESS, 'consent-status': 2 }, {
    viewport: { width: 360, height: 640, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
  });
  await s.commands(page, `${AGREE}
    tap titleMenu/#1
    wait 0.6
    expect-scene settingScene`);
  const before = await s.dump(page);
  const view = s.nodes(before.tree).find((node) => node.type === 'ScrollView');
  assert.ok(view, 'the settings panel scrolls');
  const content = (sceneDump) => s.nodes(sceneDump.tree).find((node) => node.type === 'ScrollView').children[0];
  const x = view.worldX + 0.04 * view.width;
  const from = await s.designToPage(page, before, x, view.worldY + 0.15 * view.height);
  const to = await s.designToPage(page, before, x, view.worldY + 0.85 * view.height);
  await page.touchscreen.touchStart(from.x, from.y);
  for (let step = 1; step <= 10; step += 1) {
    await page.touchscreen.touchMove(from.x + ((to.x - from.x) * step) / 10, from.y + ((to.y - from.y) * step) / 10);
    await s.command(page, 'wait 0.03');
  }
  await page.touchscreen.touchEnd();
  await s.command(page, 'wait 1.2');
  const after = await s.dump(page);
  assert.ok(content(after).worldY > content(before).worldY + 20,
    `the content moved up: ${content(before).worldY} -> ${content(after).worldY}`);
});

// On Android (QA) the first screen shows the launch picture too: it comes
// with the first pictures there, and only there.
for (const { platform, launchFirst } of [{ platform: 'desktop', launchFirst: false }, { platform: 'android', launchFirst: true }]) {
  test(`the first screen needs only the pictures fetched before it (${platform})`, { timeout: 90000 }, async (t) => {
    const page = await open(t, shared.server.url, { ...HEADLESS, 'hold-rest': 1, platform });
    // The disclaimer with its consent dialog, while the later pictures wait.
    const waiting = page.evaluate(() => window.tindrakel.command('wait 1'));
    await new Promise((resolve) => setTimeout(resolve, 500));
    const fetched = await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name));
    assert.ok(!fetched.some((url) => url.includes('title_sprites')), 'the title\'s pictures wait');
    assert.equal(fetched.some((url) => /\/launch\.[0-9a-f]+\.png$/.test(url)), launchFirst, 'the launch picture');
    await page.evaluate(() => window.tindrakel.releaseRest());
    assert.equal(await waiting, 'ok');
    await s.commands(page, 'host consent\nwait 0.5');
    const missing = page.lines.filter((line) => /cannot find|cannot open|cannot read/.test(line));
    assert.deepEqual(missing, []);
  });
}

test('two tabs: one holds the game, the other says so and takes over when it closes', { timeout: 90000 }, async (t) => {
  const first = await open(t, shared.server.url, HEADLESS);
  const second = await shared.browser.newPage();
  t.after(() => second.close().catch(() => {}));
  await second.goto(`${shared.server.url}?${new URLSearchParams(HEADLESS)}`);
  await second.waitForFunction(() => /another tab/.test(document.getElementById('cover-text').textContent));
  assert.equal(await second.evaluate(() => Boolean(window.tindrakelStarted)), false);
  await first.close();
  await s.waitStarted(second);
  await s.command(second, 'expect-scene mensekiScene');
  await second.close();
});

test('a tab whose game has ended lets a second one take over at once', { timeout: 90000 }, async (t) => {
  const first = await open(t, shared.server.url, HEADLESS);
  // On the title the back key ends the app.
  await s.commands(first, `${AGREE}\nkey back`);
  await first.waitForFunction(() => !document.getElementById('cover').hidden, { polling: 100 });
  const second = await open(t, shared.server.url, HEADLESS);
  await s.command(second, 'expect-scene mensekiScene');
  assert.match(await coverText(first), /Thanks for playing/, 'the first tab is still open');
});

test('the web host asks for no ad consent: the first screen is the game\'s own', { timeout: 90000 }, async (t) => {
  const page = await s.openAsPlayer(shared.browser, shared.server.url, { lang: 'en', sw: 0 });
  t.after(() => page.close().catch(() => {}));
  await s.command(page, 'wait 2');
  const first = await s.dump(page);
  assert.equal(first.scene, 'mensekiScene');
  assert.ok(!alertShown(first), 'no dialog over the disclaimer');
  assert.equal(s.findNode(first, 'consentMenu'), null, 'no consent dialog');
  // A script still may ask (QA): the dialog is the game's, the web only never asks by itself.
  await s.commands(page, 'host consent\nwait 0.5');
  assert.ok(s.findNode(await s.dump(page), 'consentMenu'));
});

// As Chrome offers to install a site that may be installed.
function offerInstall(page) {
  return page.evaluate(() => {
    window.tkPrompted = 0;
    const offer = new Event('beforeinstallprompt', { cancelable: true });
    offer.prompt = () => { window.tkPrompted += 1; return Promise.resolve({ outcome: 'accepted' }); };
    window.dispatchEvent(offer);
  });
}

test('the install offer shows on the start and end pages where the browser makes one', { timeout: 90000 }, async (t) => {
  const cases = [
    // the page, in the player's language
    ['start', 'en', /Add to home screen/],
    ['end', 'ja', /ホーム画面に追加/],
  ];
  for (const [when, lang, wording] of cases) {
    const page = await shared.browser.newPage();
    t.after(() => page.close().catch(() => {}));
    await page.goto(`${shared.server.url}?${new URLSearchParams({ lang, sw: 0, ...(when === 'end' ? { headless: 1 } : {}) })}`);
    if (when === 'start') {
      await page.waitForSelector('#play:not([hidden])', { timeout: 60000 });
    } else {
      await s.waitStarted(page);
      await s.commands(page, `${AGREE}\nkey back`);
      await page.waitForFunction(() => !document.getElementById('cover').hidden, { polling: 100 });
    }
    // Chrome may make its own offer for this site; the test's comes last.
    await offerInstall(page);
    assert.match(await page.evaluate(() => document.getElementById('install').hidden ? '' : document.getElementById('install').textContent), wording, when);
    await page.click('#install');
    assert.equal(await page.evaluate(() => window.tkPrompted), 1, `${when}: the browser asked`);
    assert.equal(await page.evaluate(() => document.getElementById('install').hidden), true, `${when}: asked once`);
    await page.close();
  }
});

test('the manifest names the app and its language, and iOS gets an opaque icon', async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(s.SITE, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.id, './');
  assert.equal(manifest.lang, 'en');
  const html = fs.readFileSync(path.join(s.SITE, 'index.html'), 'utf8');
  const href = /rel="apple-touch-icon" href="([^"]+)"/.exec(html)[1];
  const icon = s.decodePng(fs.readFileSync(path.join(s.SITE, href)));
  let transparent = 0;
  for (let i = 3; i < icon.rgba.length; i += 4) if (icon.rgba[i] < 255) transparent += 1;
  assert.equal(transparent, 0, `${href}: every pixel opaque`);
});

// The store listing's screenshots are the real game's, which the site's
// build takes with the desktop program: each served, a PNG the browser
// decodes to the size the manifest states, at a phone's shape, and a
// picture of the game rather than a blank.
test('the manifest lists screenshots of the game, real PNGs of the stated size', { timeout: 60000 }, async (t) => {
  const page = await shared.browser.newPage();
  t.after(() => page.close().catch(() => {}));
  await page.goto(`${shared.server.url}manifest.webmanifest`);
  const shots = await page.evaluate(async () => {
    const manifest = await (await fetch('manifest.webmanifest')).json();
    return Promise.all((manifest.screenshots || []).map(async (shot) => {
      const response = await fetch(shot.src);
      const bytes = new Uint8Array(await response.clone().arrayBuffer());
      const picture = await createImageBitmap(await response.blob());
      const canvas = new OffscreenCanvas(picture.width, picture.height);
      const context = canvas.getContext('2d');
      context.drawImage(picture, 0, 0);
      const { data } = context.getImageData(0, 0, picture.width, picture.height);
      const colours = new Set();
      for (let i = 0; i < data.length; i += 4 * 997) colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      return { ...shot, status: response.status, signature: Array.from(bytes.slice(0, 8)),
        decoded: `${picture.width}x${picture.height}`, colours: colours.size };
    }));
  });
  assert.ok(shots.length >= 3, `${shots.length} screenshots (is the desktop program built? tools/web.sh takes them with it)`);
  for (const shot of shots) {
    assert.equal(shot.status, 200, shot.src);
    assert.deepEqual(shot.signature, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], `${shot.src}: a PNG`);
    assert.equal(shot.type, 'image/png', shot.src);
    assert.equal(shot.decoded, shot.sizes, `${shot.src}: the size stated`);
    assert.equal(shot.form_factor, 'narrow', shot.src);
    const [width, height] = shot.sizes.split('x').map(Number);
    assert.ok(height / width >= 16 / 9 - 0.01, `${shot.src}: a phone's shape`);
    assert.ok(shot.label, `${shot.src}: labelled`);
    assert.ok(shot.colours > 20, `${shot.src}: ${shot.colours} colours, a picture of the game`);
  }
  assert.ok(shots.some((shot) => /result/.test(shot.src)), 'the result among them');
});

test('the version check: another origin answers only with its CORS permission', { timeout: 90000 }, async (t) => {
  for (const [cors, offered] of [[true, true], [false, false]]) {
    const versions = await s.versionServer({ version: '9.0', cors });
    const page = await open(t, shared.server.url, { ...HEADLESS, 'version-url': versions.url });
    await s.command(page, 'wait 1.5');
    const disclaimer = await s.dump(page);
    assert.equal(Boolean(s.findNode(disclaimer, 'versionAlert')), offered, `CORS ${cors}`);
    if (!offered) assert.ok(page.lines.includes('Failed to load xml.'), 'a refusal is a failed load');
    await page.close();
    await versions.stop();
  }
});

test('sounds wait for the first tap, which starts the audio', { timeout: 90000 }, async (t) => {
  const page = await open(t, shared.server.url, { lang: 'en', sw: 0, autostart: 1 }, {
    viewport: { width: 360, height: 640, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
  });
  assert.equal(await page.evaluate(() => Boolean(window.Module.SDL2 && window.Module.SDL2.audioContext)), false);
  await page.touchscreen.tap(20, 320);
  await page.waitForFunction(() => window.Module.SDL2.audioContext.state === 'running');
});

test('started as a player does, the first tap in the game is heard', { timeout: 90000 }, async (t) => {
  const page = await s.openAsPlayer(shared.browser, shared.server.url, { lang: 'en', sw: 0, 'consent-status': 2 }, { listen: true });
  t.after(() => page.close().catch(() => {}));
  await s.command(page, 'wait 1');
  assert.equal(await page.evaluate(() => window.tkLoudest), 0, 'silent before a sound');
  const agree = s.findNode(await s.dump(page), 'mensekiMenu').children[0];
  await s.tapNode(page, agree);
  await page.waitForFunction(() => window.tkLoudest > 0.01, { polling: 50, timeout: 10000 })
    .catch(async (error) => { throw new Error(`${error.message}: loudest ${await page.evaluate(() => window.tkLoudest)}\n${page.lines.join('\n')}`); });
  await s.command(page, 'expect-scene titleScene');
});

test('offline, the service worker serves a reload', { timeout: 90000 }, async (t) => {
  const own = await s.serveSite();
  const page = await open(t, own.url, { headless: 1, lang: 'en' });
  const files = await page.evaluate(async () => (await (await fetch('files.json')).json()));
  // Everything this visit used is kept, the later screens' pictures too:
  // those of the phone's resolution (a 720-pixel frame: 1x), never the others.
  const cache = `tindrakel-${files.version}`;
  // The later files arrive one by one in the game's order: the reload
  // waits until the last of them is in.
  const used = [files.program[0].path, files.font.path].concat(files.common.map((entry) => entry.path),
    files.pictures['1'].first.map((entry) => entry.path), files.pictures['1'].rest.map((entry) => entry.path));
  await page.waitForFunction(async (name, paths) => {
    const kept = await caches.open(name);
    return (await Promise.all(paths.map((path) => kept.match(path)))).every(Boolean);
  }, { polling: 200, timeout: 60000 }, cache, used);
  const other = await page.evaluate(async (name) => (await (await caches.open(name)).keys())
    .filter((request) => request.url.includes('/res2x/')).length, cache);
  assert.equal(other, 0, 'no 2x picture was fetched');
  await own.stop();
  await page.reload();
  await s.waitStarted(page);
  await s.commands(page, AGREE);
});

test('the play screen matches the desktop program\'s frame of the same state', { timeout: 90000 }, async (t) => {
  const script = `${s.TO_PLAY_SCREEN}
    tilt 0.1 0.05
    wait 0.5`;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tk-pixels-'));
  fs.writeFileSync(path.join(dir, 'play.tks'), `${script}\nscreenshot ${path.join(dir, 'desktop.png')}\n`);
  execFileSync(path.join(s.DESKTOP, 'desktop', 'tindrakel'), ['--headless', '--script', path.join(dir, 'play.tks'),
    '--frame', '720x1280', '--seed', '7', '--lang', 'en', '--data-dir', path.join(dir, 'data')],
  { env: { ...process.env, SDL_AUDIODRIVER: 'dummy', LANG: 'C.UTF-8' }, stdio: 'pipe' });
  const desktop = s.decodePng(fs.readFileSync(path.join(dir, 'desktop.png')));

  const page = await open(t, shared.server.url, { ...HEADLESS, seed: 7, frame: '720x1280' });
  await s.commands(page, script);
  const web = s.pngOfDataUrl(await s.command(page, 'screenshot'));
  fs.rmSync(dir, { recursive: true, force: true });

  assert.deepEqual([web.width, web.height], [desktop.width, desktop.height]);
  let total = 0;
  let off = 0;
  for (let i = 0; i < web.rgba.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; c += 1) {
      const d = Math.abs(web.rgba[i + c] - desktop.rgba[i + c]);
      total += d;
      worst = Math.max(worst, d);
    }
    if (worst > 32) off += 1;
  }
  const pixels = web.width * web.height;
  const mean = total / (pixels * 3);
  // WebGL and SDL's software renderer filter scaled pictures a little
  // differently at their edges; nothing else may differ.
  assert.ok(mean < 1.5, `mean difference ${mean.toFixed(3)} per channel`);
  assert.ok(off / pixels < 0.005, `${off} pixels (${((100 * off) / pixels).toFixed(2)} %) differ by more than 32`);
});

test('a screen whose pictures are on the way shows the loading overlay and takes no touch until they are in', { timeout: 90000 }, async (t) => {
  const page = await open(t, shared.server.url, { lang: 'en', sw: 0, autostart: 1, 'hold-rest': 1, 'consent-status': 2 });
  // The disclaimer leads to the title, whose pictures are held back.
  await page.waitForFunction(() => window.tindrakel.stats().firstFrameAt > 0);
  await page.evaluate(() => window.Module._tk_touch(3, 0, 0));  // a cancel with no finger: nothing happens
  const held = await page.evaluate(() => [window.Module._tk_touch(0, 40, 40), window.Module._tk_touch(2, 40, 40)]);
  assert.deepEqual(held, [0, 0], 'the waiting screen refuses the finger');
  await page.evaluate(() => window.tindrakel.releaseRest());
  await page.waitForFunction(() => {
    const taken = window.Module._tk_touch(0, 40, 40);
    window.Module._tk_touch(2, 40, 40);
    return taken === 1;
  }, { polling: 100, timeout: 30000 });
  const ready = await s.dump(page);
  assert.equal(s.findNode(ready, 'assetWait'), null, 'the overlay is gone');
  await s.commands(page, 'tap containerLayer/mensekiMenu/#0\nwait 0.6\nexpect-scene titleScene');
});
