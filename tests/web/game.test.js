// A whole game in the browser: the real page in Debian's chromium, the
// phone's motion sensor emulated through DevTools, a team name typed with
// real key events, and the ten best results kept across a reload and a
// killed browser.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');

const { G } = s;

const { TO_SETUP } = s;

// Three players: two missions. The briefing, then the count-down.
const TO_PLAY = `
  tap #4/howmanyMenu/#1
  tap okMenu/#0
  tap okMenu/#0
  wait 0.6
  expect-scene missionScene
  tap okMenu/#0
  wait 6.2
  expect-scene mainScene`;

function shownFrames(node) {
  return s.nodes(node).filter((n) => n.visible && n.frame).map((n) => n.frame);
}

async function typeTeamName(page, name) {
  await s.command(page, 'tap #4/editBaseSprt/#0');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typing', 'the page\'s text box has the focus');
  for (let i = 0; i < 10; i += 1) await page.keyboard.press('Backspace');
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'typing', 'Enter ends the typing');
}

function resultsOf(stored) {
  return Array.from({ length: 10 }, (_, i) => stored[`KEY_RESULTS_${i}`]);
}

async function rankingTeams(page) {
  await s.commands(page, `
    tap titleMenu/#2
    wait 0.6
    expect-scene rankingScene`);
  const ranking = await s.dump(page);
  return s.nodes(ranking.tree).filter((n) => /^team\dLabel$/.test(n.name)).map((n) => n.text);
}

test('a whole game, rolled by the motion sensor, kept across a reload and a killed browser', async (t) => {
  const server = await s.serveSite();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tk-profile-'));
  let browser = await s.launchBrowser({ profile });
  t.after(async () => {
    await browser.close().catch(() => {});
    await server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  });
  const query = { headless: 1, lang: 'en', seed: 5, sw: 0 };
  let page = await s.openGame(browser, server.url, query);

  await t.test('start, agree, the title, and a team name typed with the keyboard', async () => {
    await s.commands(page, TO_SETUP);
    await typeTeamName(page, 'Passers');
    const setup = await s.dump(page);
    assert.ok(s.nodes(setup.tree).some((n) => n.text === 'Passers'), 'the field shows the typed name');
  });

  await t.test('a mission rolled by tilting: downhill, then completed', async () => {
    await s.commands(page, TO_PLAY);
    const start = s.ballOf(await s.dump(page));
    // Right edge down: the ball rolls right.
    await s.emulateMotion(page, ...s.standardReading(0.12, 0));
    await s.command(page, 'wait 0.4');
    const right = s.ballOf(await s.dump(page));
    assert.ok(right.x > start.x + 5, `rolled right: ${start.x} -> ${right.x}`);
    assert.ok(Math.abs(right.y - start.y) < 3, 'and not up or down');
    // Top edge down: the ball rolls up the screen.
    await s.emulateMotion(page, ...s.standardReading(0, 0.12));
    await s.command(page, 'wait 0.4');
    const up = s.ballOf(await s.dump(page));
    assert.ok(up.y > right.y + 5, `rolled up: ${right.y} -> ${up.y}`);
    await page.waitForFunction(() => window.tindrakel.motionConvention() !== 0);
    assert.equal(await page.evaluate(() => window.tindrakel.motionConvention()), 1, 'the standard sign was read');
    await s.emulateMotion(page, ...s.standardReading(-0.12, -0.12));
    await s.command(page, 'wait 0.4');
    await s.emulateMotion(page, 0, 0, G);
    await s.commands(page, `
      tap mainMenu/#0
      tap mainMenu/#0
      wait 0.6
      expect-scene missionScene`);
  });

  await t.test('a strong tilt bursts the ball on the wall; the result, the ranking, the title', async () => {
    await s.commands(page, `
      tap okMenu/#0
      wait 6.2
      expect-scene mainScene`);
    await s.emulateMotion(page, ...s.standardReading(Math.PI / 3, 0));
    await s.command(page, 'wait 1.5');
    const burst = await s.dump(page);
    const frames = shownFrames(s.findNode(burst, 'playAreaSprt'));
    assert.ok(frames.includes('04play_failed.png') && frames.includes('04play_bomb.png'), frames.join(' '));
    const ball = s.ballOf(burst);
    assert.ok(ball.x >= ball.area.width - 16 - 30, 'at the right-hand wall');
    await s.emulateMotion(page, 0, 0, G);
    await s.commands(page, `
      tap mainMenu/#0
      wait 0.6
      expect-scene resultScene`);
    const stored = resultsOf(await s.store(page));
    assert.ok(stored.some((record) => record.startsWith('Passers_')), stored.join(' '));
    await s.commands(page, `
      tap endMenu/#0
      wait 0.6
      expect-scene rankingScene
      tap topMenu/#0
      wait 0.6
      expect-scene titleScene`);
    await page.evaluate(() => window.tindrakel.settled());
  });

  await t.test('a reload keeps the result', async () => {
    await page.reload();
    await s.waitStarted(page);
    await s.commands(page, 'wait 1\ntap containerLayer/mensekiMenu/#0\nwait 0.6');
    assert.equal((await rankingTeams(page))[0], 'Passers');
  });

  await t.test('a browser killed during a game loses that game only', async () => {
    await s.commands(page, `
      tap topMenu/#0
      wait 0.6
      tap containerLayer/playMenu/#0
      wait 0.6`);
    await typeTeamName(page, 'Lost');
    await s.commands(page, TO_PLAY);
    browser.process().kill('SIGKILL');
    await new Promise((resolve) => browser.process().once('exit', resolve));
    fs.rmSync(path.join(profile, 'SingletonLock'), { force: true });
    browser = await s.launchBrowser({ profile });
    page = await s.openGame(browser, server.url, query);
    await s.commands(page, 'wait 1\ntap containerLayer/mensekiMenu/#0\nwait 0.6');
    const teams = await rankingTeams(page);
    assert.equal(teams[0], 'Passers');
    assert.ok(!teams.includes('Lost'), teams.join(' '));
    const stored = await s.store(page);
    assert.equal(stored.KEY_TEAM_NAME, 'Lost', 'the name typed before the kill was flushed and kept');
  });
});

// A burst and a completed mission each buzz the phone, each its own
// length; with the sound off neither does.
test('a burst and a completed mission buzz the phone where it can, and not with the sound off', async (t) => {
  const server = await s.serveSite();
  const browser = await s.launchBrowser();
  t.after(async () => {
    await browser.close();
    await server.stop();
  });
  // The path of a named node below the scene's layer: names, or #index
  // for a node without one.
  const pathTo = (sceneDump, name) => {
    const walk = (node, trail) => {
      for (const [i, child] of (node.children || []).entries()) {
        const step = [...trail, child.name || `#${i}`];
        if (child.name === name) return step;
        const found = walk(child, step);
        if (found) return found;
      }
      return null;
    };
    return walk(s.layerOf(sceneDump), []).join('/');
  };
  const events = {
    burst: {
      shows: '04play_failed.png',
      buzz: 200,
      cause: async (game) => {
        await s.emulateMotion(game, ...s.standardReading(Math.PI / 3, 0));
        await s.command(game, 'wait 1.5');
      },
    },
    completed: {
      shows: '04play_completed.png',
      buzz: 60,
      cause: (game) => s.commands(game, 'wait 0.5\ntap mainMenu/#0\nwait 0.2'),
    },
  };
  for (const [event, sound] of [['burst', 'on'], ['burst', 'off'], ['completed', 'on'], ['completed', 'off']]) {
    const what = `${event}, sound ${sound}`;
    // A context of its own: the last case's sound setting stays there.
    const context = await browser.createBrowserContext();
    t.after(() => context.close().catch(() => {}));
    const game = await s.openGame(context, server.url, { headless: 1, lang: 'en', seed: 5, sw: 0 });
    t.after(() => game.close().catch(() => {}));
    // Headless chromium has no vibrator: the page's buzzes are counted.
    await game.evaluate(() => {
      window.tkBuzzes = [];
      navigator.vibrate = (pattern) => { window.tkBuzzes.push(pattern); return true; };
    });
    const [agree, toPlay] = TO_SETUP.split('expect-scene titleScene');
    await s.commands(game, `${agree}expect-scene titleScene`);
    if (sound === 'off') {
      await s.commands(game, 'tap titleMenu/#1\nwait 0.6\nexpect-scene settingScene');
      await s.command(game, `tap ${pathTo(await s.dump(game), 'settingMenu')}/#0`);
      await s.commands(game, 'tap backMenu/#0\nwait 0.6\nexpect-scene titleScene');
      assert.equal((await s.store(game)).KEY_SOUND_ON_FLAG, false, 'the sound is off');
    }
    await s.commands(game, `${toPlay}${TO_PLAY}`);
    await events[event].cause(game);
    const frames = shownFrames(s.findNode(await s.dump(game), 'playAreaSprt'));
    assert.ok(frames.includes(events[event].shows), `${what}: shown`);
    assert.deepEqual(await game.evaluate(() => window.tkBuzzes), sound === 'on' ? [events[event].buzz] : [], what);
    await game.close();
  }
});

// In a desktop browser the arrow keys tilt the phone, and the bubble level
// under the play area's left corner shows it (its dot leans the key's way)
// until a moment after the key is up; the motion sensor's tilt shows none.
test('the bubble level shows the keys\' tilt, and not the motion sensor\'s', { timeout: 120000 }, async (t) => {
  const server = await s.serveSite();
  const browser = await s.launchBrowser();
  t.after(async () => {
    await browser.close();
    await server.stop();
  });
  // The level's disc on the page (host::TiltGauge: 40 design units across
  // the middle, 4 in from the play area's left edge and 14 below it), and
  // the blue of its dot there.
  const levelDot = async (page, area, sceneDump) => {
    const centre = await s.designToPage(page, sceneDump, area.worldX + 44, area.worldY - 54);
    const edge = await s.designToPage(page, sceneDump, area.worldX + 44 + 40, area.worldY - 54);
    const radius = edge.x - centre.x;
    const shot = s.decodePng(await page.screenshot({
      clip: { x: centre.x - radius, y: centre.y - radius, width: 2 * radius, height: 2 * radius } }));
    let count = 0, sumX = 0;
    for (let i = 0; i < shot.width * shot.height; i += 1) {
      const [r, g, b] = shot.rgba.subarray(i * 4, i * 4 + 3);
      if (Math.abs(r - 64) < 30 && Math.abs(g - 156) < 30 && Math.abs(b - 222) < 30) {
        count += 1;
        sumX += i % shot.width;
      }
    }
    return { count, lean: count ? sumX / count / shot.width - 0.5 : 0 };
  };
  for (const by of ['keys', 'sensor']) {
    const page = await s.openGame(browser, server.url, { autostart: 1, lang: 'en', seed: 5, sw: 0 },
      { viewport: { width: 360, height: 640, deviceScaleFactor: 1 } });
    t.after(() => page.close().catch(() => {}));
    await s.commands(page, `${TO_SETUP}${TO_PLAY}`);
    const sceneDump = await s.dump(page);
    const area = s.findNode(sceneDump, 'playAreaSprt');
    assert.equal((await levelDot(page, area, sceneDump)).count, 0, `${by}: no level before a tilt`);
    if (by === 'keys') {
      await page.keyboard.down('ArrowLeft');
      await new Promise((resolve) => setTimeout(resolve, 200));
      const held = await levelDot(page, area, sceneDump);
      await page.keyboard.up('ArrowLeft');
      assert.ok(held.count > 50, `keys: the level's dot shows (${held.count} pixels)`);
      assert.ok(held.lean < -0.05, `keys: the dot leans left (${held.lean.toFixed(2)} of the level's width)`);
      await new Promise((resolve) => setTimeout(resolve, 2500));
      assert.equal((await levelDot(page, area, sceneDump)).count, 0, 'keys: gone a moment after the key is up');
    } else {
      await s.emulateMotion(page, ...s.standardReading(0.15, 0));
      await new Promise((resolve) => setTimeout(resolve, 200));
      assert.equal((await levelDot(page, area, sceneDump)).count, 0, 'sensor: no level');
    }
    await page.close();
  }
});

test('text being composed by an input method shows in the field as it is typed', async (t) => {
  const server = await s.serveSite();
  const browser = await s.launchBrowser();
  t.after(async () => {
    await browser.close();
    await server.stop();
  });
  const page = await s.openGame(browser, server.url, { headless: 1, lang: 'ja', sw: 0 });
  await s.commands(page, TO_SETUP);
  await s.command(page, 'tap #4/editBaseSprt/#0');
  for (let i = 0; i < 10; i += 1) await page.keyboard.press('Backspace');
  const cdp = await page.createCDPSession();
  const fieldText = async () => s.nodes((await s.dump(page)).tree).filter((n) => n.type === 'TextField').map((n) => n.text);
  for (const composing of ['ひ', 'ひよ', 'ひよこ']) {
    await cdp.send('Input.imeSetComposition', { text: composing, selectionStart: composing.length, selectionEnd: composing.length });
    assert.deepEqual(await fieldText(page), [composing], 'shown while composing');
  }
  await cdp.send('Input.insertText', { text: 'ひよこ' });
  assert.deepEqual(await fieldText(page), ['ひよこ'], 'the final text once');
});

test('a browser with the other sign convention (iOS) rolls the ball downhill too', async (t) => {
  const server = await s.serveSite();
  const browser = await s.launchBrowser();
  t.after(async () => {
    await browser.close();
    await server.stop();
  });
  // The page guesses the standard sign; the samples say otherwise.
  const page = await s.openGame(browser, server.url, { headless: 1, lang: 'en', seed: 5, sw: 0, motion: 'standard' });
  await s.commands(page, TO_SETUP + TO_PLAY);
  const inverted = (reading) => reading.map((v) => -v);
  // Held face up, looking at it: the first samples decide.
  await s.emulateMotion(page, ...inverted(s.standardReading(0, 0.3)));
  await page.waitForFunction(() => window.tindrakel.motionConvention() !== 0);
  assert.equal(await page.evaluate(() => window.tindrakel.motionConvention()), -1);
  await s.emulateMotion(page, ...inverted(s.standardReading(0, 0)));
  await s.command(page, 'wait 0.2');
  const start = s.ballOf(await s.dump(page));
  await s.emulateMotion(page, ...inverted(s.standardReading(0.12, 0)));
  await s.command(page, 'wait 0.4');
  assert.ok(s.ballOf(await s.dump(page)).x > start.x + 5, 'right edge down rolls it right');
});
