// Turning the phone: held sideways the game pauses behind a "turn your
// phone upright" picture in the player's language and carries on upright;
// full screen and the portrait lock come back on the next tap; the motion
// axes follow the screen's angle; the canvas has the device's pixels
// whichever way the phone was held at start; offline works held sideways.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const PHONES = {
  small: { width: 320, height: 568, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
  large: { width: 412, height: 915, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true },
};

function sideways(viewport) {
  return { ...viewport, width: viewport.height, height: viewport.width, isLandscape: true };
}

const shared = s.siteAndBrowserFor(test);

async function open(t, query, options) {
  const page = await s.openGame(shared.browser, shared.server.url, query, options);
  t.after(() => page.close().catch(() => {}));
  return page;
}

const turnShown = (page) => page.evaluate(() => !document.getElementById('turn').hidden
  && document.getElementById('turn-text').textContent);

function alertShown(sceneDump) {
  return s.nodes(sceneDump.tree).some((node) => node.type === 'AlertLayer' && node.visible);
}

test('held sideways the game pauses behind the turn picture; upright it carries on', { timeout: 90000 }, async (t) => {
  for (const [lang, wording] of [['en', /Turn your phone upright/], ['ja', /縦に/]]) {
    const page = await open(t, { headless: 1, lang, sw: 0, seed: 3, 'consent-status': 2 }, { viewport: PHONES.small });
    await s.commands(page, `${s.TO_PLAY_SCREEN}\nexpect-scene mainScene`);
    assert.equal(await turnShown(page), false, `${lang}: upright, no picture`);
    assert.ok(!alertShown(await s.dump(page)));
    await page.setViewport(sideways(PHONES.small));
    await page.waitForFunction(() => !document.getElementById('turn').hidden, { polling: 100 });
    assert.match(await turnShown(page), wording, lang);
    await s.command(page, 'wait 0.5');
    assert.ok(alertShown(await s.dump(page)), `${lang}: the host pause stopped the play`);
    await page.setViewport(PHONES.small);
    await page.waitForFunction(() => document.getElementById('turn').hidden, { polling: 100 });
    await s.commands(page, 'key back\nwait 0.5\nexpect-scene mainScene');
    assert.ok(!alertShown(await s.dump(page)), `${lang}: upright, the game carries on`);
    await page.close();
  }
});

test('full screen and the portrait lock are asked again on the next tap after they are lost', { timeout: 90000 }, async (t) => {
  // Headless chromium has no screen to lock: the page's asks are counted.
  const countLocks = (page) => page.evaluateOnNewDocument(() => {
    window.tkLocks = 0;
    screen.orientation.lock = () => { window.tkLocks += 1; return Promise.resolve(); };
  });
  const page = await s.openAsPlayer(shared.browser, shared.server.url, { lang: 'en', sw: 0, 'consent-status': 2 },
    { prepare: countLocks });
  t.after(() => page.close().catch(() => {}));
  const state = () => page.evaluate(() => ({ full: Boolean(document.fullscreenElement), locks: window.tkLocks }));
  assert.deepEqual(await state(), { full: true, locks: 1 }, 'the first tap went full screen, upright');
  // A tab switch, the back gesture or a link leave full screen as this does.
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => !document.fullscreenElement, { polling: 100 });
  await page.touchscreen.tap(5, 5);
  await page.waitForFunction(() => Boolean(document.fullscreenElement) && window.tkLocks === 2, { polling: 100, timeout: 5000 });
  await page.touchscreen.tap(5, 5);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(await state(), { full: true, locks: 2 }, 'nothing asked while it holds');
});

test('the motion axes follow the screen\'s angle: upside down, the phone\'s right edge is the screen\'s left', { timeout: 90000 }, async (t) => {
  const cases = [
    // screen orientation, the phone's right edge down rolls the ball
    [{ type: 'portraitPrimary', angle: 0 }, 'right'],
    [{ type: 'portraitSecondary', angle: 180 }, 'left'],
  ];
  for (const [orientation, rolls] of cases) {
    const page = await open(t, { headless: 1, lang: 'en', sw: 0, seed: 5, 'consent-status': 2 }, { viewport: PHONES.small });
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setDeviceMetricsOverride', {
      width: 320, height: 568, deviceScaleFactor: 2, mobile: true, screenOrientation: orientation,
    });
    await s.commands(page, `${s.TO_PLAY_SCREEN}\nexpect-scene mainScene`);
    await s.emulateMotion(page, 0, 0, s.G);
    await s.command(page, 'wait 0.2');
    const start = s.ballOf(await s.dump(page));
    await s.emulateMotion(page, ...s.standardReading(0.12, 0));
    await s.command(page, 'wait 0.4');
    const moved = s.ballOf(await s.dump(page));
    const dx = moved.x - start.x;
    assert.ok(rolls === 'right' ? dx > 5 : dx < -5, `${orientation.type}: rolled ${dx}, wanted ${rolls}`);
    await page.close();
  }
});

test('the canvas has the device\'s pixels whichever way the phone was held at start', { timeout: 120000 }, async (t) => {
  for (const [name, phone] of Object.entries(PHONES)) {
    const page = await shared.browser.newPage();
    t.after(() => page.close().catch(() => {}));
    await page.setViewport(sideways(phone));
    await page.goto(`${shared.server.url}?${new URLSearchParams({ lang: 'en', sw: 0, 'consent-status': 2, 'version-url': 'http://127.0.0.1:9/none' })}`);
    await page.waitForFunction(() => !document.getElementById('turn').hidden, { polling: 100 });
    await page.setViewport(phone);
    await page.waitForSelector('#play:not([hidden])', { timeout: 60000 });
    await page.tap('#play');
    await s.waitStarted(page);
    const sizes = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      return { canvas: [canvas.width, canvas.height],
        device: [box.width * devicePixelRatio, box.height * devicePixelRatio] };
    });
    assert.deepEqual(sizes.canvas, [Math.round(phone.width * phone.deviceScaleFactor),
      Math.round(phone.height * phone.deviceScaleFactor)], `${name}: the upright viewport's pixels`);
    // A fractional pixel ratio (2.625) leaves the shown box a part of a pixel off.
    sizes.device.forEach((shown, i) => assert.ok(Math.abs(shown / sizes.canvas[i] - 1) < 0.001,
      `${name}: one canvas pixel a device pixel (${sizes.device} shown for ${sizes.canvas})`));
    await page.close();
  }
});

test('the canvas keeps clear of notches and rounded corners (the safe area)', { timeout: 90000 }, async (t) => {
  const cases = [
    // the insets of the safe area, CSS pixels
    { top: 44, bottom: 34, left: 0, right: 0 },
    { top: 0, bottom: 0, left: 0, right: 0 },
  ];
  for (const insets of cases) {
    const page = await shared.browser.newPage();
    t.after(() => page.close().catch(() => {}));
    await page.setViewport(PHONES.large);
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    await page.goto(`${shared.server.url}?${new URLSearchParams({ headless: 1, lang: 'en', sw: 0, 'version-url': 'http://127.0.0.1:9/none' })}`);
    await s.waitStarted(page);
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const canvas = document.getElementById('canvas');
      return { top: r.top, bottom: innerHeight - r.bottom, height: canvas.height };
    });
    const label = JSON.stringify(insets);
    assert.ok(box.top >= insets.top - 0.5 && box.bottom >= insets.bottom - 0.5, `${label}: ${JSON.stringify(box)}`);
    assert.equal(box.height, Math.round((PHONES.large.height - insets.top - insets.bottom) * PHONES.large.deviceScaleFactor),
      `${label}: the frame is the safe area's pixels`);
    await page.close();
  }
});

test('offline, a 2x phone reloaded sideways loads, and plays once upright', { timeout: 120000 }, async (t) => {
  const own = await s.serveSite();
  const profile = await s.launchBrowser();
  t.after(async () => {
    await profile.close();
    await own.stop();
  });
  const page = await s.openGame(profile, own.url, { headless: 1, lang: 'en' }, { viewport: PHONES.large });
  const files = await page.evaluate(async () => (await (await fetch('files.json')).json()));
  // The later files arrive one by one in the game's order: every one of
  // them is kept before the reload.
  const later = [files.font.path].concat(files.pictures['2'].rest.map((entry) => entry.path));
  await page.waitForFunction(async (name, paths) => {
    const kept = await caches.open(name);
    return (await Promise.all(paths.map((path) => kept.match(path)))).every(Boolean);
  }, { polling: 200, timeout: 60000 }, `tindrakel-${files.version}`, later);
  await own.stop();
  await page.setViewport(sideways(PHONES.large));
  await page.reload();
  await page.waitForFunction(() => !document.getElementById('turn').hidden, { polling: 100 });
  await page.setViewport(PHONES.large);
  await s.waitStarted(page);
  await s.commands(page, 'wait 1\ntap containerLayer/mensekiMenu/#0\nwait 0.6\nexpect-scene titleScene');
});

// A point a finger might press just beside a control's picture: off its
// top edge by `css` CSS pixels, in the page.
async function besideTop(page, sceneDump, node, css) {
  const box = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width);
  const cssPerDesign = box / sceneDump.window.width;
  return s.designToPage(page, sceneDump, node.worldX + node.width / 2, node.worldY + node.height + css / cssPerDesign);
}

test('on a 320-wide phone small controls take a finger 44 CSS pixels tall, beside their pictures', { timeout: 90000 }, async (t) => {
  const cases = [
    // how to reach the screen, the control, what a press just above its picture does
    ['tap titleMenu/#1\nwait 0.6\nexpect-scene settingScene', (d) => s.nodes(d.tree).filter((n) => n.name === 'levelSwitch')[0],
      async (page) => assert.equal((await s.store(page)).KEY_GAME_LEVEL, 1, 'the first star chose level 1')],
    ['tap containerLayer/playMenu/#0\nwait 0.6\nexpect-scene howmanyScene', (d) => s.nodes(d.tree).find((n) => n.type === 'TextField'),
      async (page) => assert.equal(await page.evaluate(() => document.activeElement.id), 'typing', 'the field took the focus')],
  ];
  for (const [reach, pick, check] of cases) {
    const page = await open(t, { headless: 1, lang: 'en', sw: 0, 'consent-status': 2 }, { viewport: PHONES.small });
    await s.commands(page, `wait 1\ntap containerLayer/mensekiMenu/#0\nwait 0.6\nexpect-scene titleScene\n${reach}`);
    const screen = await s.dump(page);
    const control = pick(screen);
    const cssPerDesign = (await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width))
      / screen.window.width;
    const tall = control.height * cssPerDesign;
    assert.ok(tall < 44, `${screen.scene}: ${control.type} is ${tall.toFixed(1)} CSS pixels tall: a case for the rule`);
    const point = await besideTop(page, screen, control, (44 - tall) / 2 - 1);
    await page.touchscreen.tap(point.x, point.y);
    await s.command(page, 'wait 0.3');
    await check(page);
    await page.close();
  }
});
