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

const G = 9.80665;

const TO_SETUP = `
  wait 1
  tap containerLayer/mensekiMenu/#0
  wait 0.6
  expect-scene titleScene
  tap containerLayer/playMenu/#0
  wait 0.6
  expect-scene howmanyScene`;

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

function ballOf(sceneDump) {
  const area = s.findNode(sceneDump, 'playAreaSprt');
  const ball = s.nodes(area).find((node) => /^ball_[a-z]\.png$/.test(node.frame || ''));
  assert.ok(ball, 'a ball in the play area');
  return { x: ball.x + ball.width / 2, y: ball.y + ball.height / 2, area };
}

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
    const start = ballOf(await s.dump(page));
    // Right edge down: the ball rolls right.
    await emulateMotion(page, ...standardReading(0.12, 0));
    await s.command(page, 'wait 0.4');
    const right = ballOf(await s.dump(page));
    assert.ok(right.x > start.x + 5, `rolled right: ${start.x} -> ${right.x}`);
    assert.ok(Math.abs(right.y - start.y) < 3, 'and not up or down');
    // Top edge down: the ball rolls up the screen.
    await emulateMotion(page, ...standardReading(0, 0.12));
    await s.command(page, 'wait 0.4');
    const up = ballOf(await s.dump(page));
    assert.ok(up.y > right.y + 5, `rolled up: ${right.y} -> ${up.y}`);
    await page.waitForFunction(() => window.tindrakel.motionConvention() !== 0);
    assert.equal(await page.evaluate(() => window.tindrakel.motionConvention()), 1, 'the standard sign was read');
    await emulateMotion(page, ...standardReading(-0.12, -0.12));
    await s.command(page, 'wait 0.4');
    await emulateMotion(page, 0, 0, G);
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
    await emulateMotion(page, ...standardReading(Math.PI / 3, 0));
    await s.command(page, 'wait 1.5');
    const burst = await s.dump(page);
    const frames = shownFrames(s.findNode(burst, 'playAreaSprt'));
    assert.ok(frames.includes('04play_failed.png') && frames.includes('04play_bomb.png'), frames.join(' '));
    const ball = ballOf(burst);
    assert.ok(ball.x >= ball.area.width - 16 - 30, 'at the right-hand wall');
    await emulateMotion(page, 0, 0, G);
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
  await emulateMotion(page, ...inverted(standardReading(0, 0.3)));
  await page.waitForFunction(() => window.tindrakel.motionConvention() !== 0);
  assert.equal(await page.evaluate(() => window.tindrakel.motionConvention()), -1);
  await emulateMotion(page, ...inverted(standardReading(0, 0)));
  await s.command(page, 'wait 0.2');
  const start = ballOf(await s.dump(page));
  await emulateMotion(page, ...inverted(standardReading(0.12, 0)));
  await s.command(page, 'wait 0.4');
  assert.ok(ballOf(await s.dump(page)).x > start.x + 5, 'right edge down rolls it right');
});
