// Sharing a result: on the result screen the page shows a share button
// beside the screen's main button, a finger's size, in the player's
// language; a tap hands the result's picture (a real PNG card from the
// program) to the system's share sheet where the browser can share files,
// else downloads it. The share sheet cannot run headless: navigator.share
// and canShare are the page's stubs, the one fake here; the download is real.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');

// Two players, one mission completed, on to the result.
const TO_RESULT = `${s.TO_SETUP}
  tap #4/howmanyMenu/#0
  tap okMenu/#0
  tap okMenu/#0
  wait 0.6
  expect-scene missionScene
  tap okMenu/#0
  wait 6.2
  expect-scene mainScene
  tap mainMenu/#0
  tap mainMenu/#0
  wait 0.8
  expect-scene resultScene`;

const shared = s.siteAndBrowserFor(test);

const shareBox = (page) => page.evaluate(() => {
  const button = document.getElementById('share');
  if (button.hidden) return null;
  const r = button.getBoundingClientRect();
  const c = document.getElementById('canvas').getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
    label: button.textContent, canvas: { left: c.left, top: c.top, right: c.right, bottom: c.bottom } };
});

// The share sheet as the page sees it: canShare says whether files can be
// shared (absent: an older browser), share keeps what it was given.
function stubShareSheet(page, canShareFiles) {
  return page.evaluate((can) => {
    window.tkShared = [];
    if (can === null) {
      delete Navigator.prototype.canShare;
      navigator.canShare = undefined;
    } else {
      navigator.canShare = (data) => can && Boolean(data && data.files && data.files.length);
    }
    navigator.share = async (data) => {
      const file = data.files[0];
      const picture = await createImageBitmap(file);
      window.tkShared.push({ files: data.files.length, name: file.name, type: file.type,
        width: picture.width, height: picture.height });
    };
  }, canShareFiles);
}

test('on the result screen the share button shares the picture, or downloads it where files cannot be shared', { timeout: 150000 }, async (t) => {
  const cases = [
    { lang: 'en', label: 'Share', canShare: true },
    { lang: 'ja', label: 'シェア', canShare: false },
    { lang: 'en', label: 'Share', canShare: null },
  ];
  for (const c of cases) {
    const what = `${c.lang}, canShare ${c.canShare}`;
    const page = await s.openGame(shared.browser, shared.server.url, { headless: 1, lang: c.lang, sw: 0, seed: 3 },
      { viewport: { width: 320, height: 568, deviceScaleFactor: 2, hasTouch: true, isMobile: true } });
    t.after(() => page.close().catch(() => {}));
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'tk-downloads-'));
    t.after(() => fs.rmSync(downloads, { recursive: true, force: true }));
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await stubShareSheet(page, c.canShare);

    await s.command(page, 'wait 1');
    assert.equal(await shareBox(page), null, `${what}: no share button before the result`);
    await s.commands(page, TO_RESULT);
    await page.waitForFunction(() => !document.getElementById('share').hidden, { timeout: 10000 });
    const box = await shareBox(page);
    assert.ok(box, `${what}: the share button is shown on the result screen`);
    assert.equal(box.label, c.label, what);
    assert.ok(box.width >= 44 && box.height >= 44, `${what}: ${box.width}x${box.height} CSS px`);
    assert.ok(box.left >= box.canvas.left && box.right <= box.canvas.right && box.top >= box.canvas.top
      && box.bottom <= box.canvas.bottom, `${what}: inside the canvas, so inside the safe area`);
    // Clear of the screen's own button, which it stands beside.
    const result = await s.dump(page);
    const finish = s.findNode(result, 'endMenu').children[0];
    const finishRight = await s.designToPage(page, result, finish.worldX + finish.width, finish.worldY);
    assert.ok(box.left >= finishRight.x, `${what}: right of the Finish button`);

    await page.touchscreen.tap(box.left + box.width / 2, box.top + box.height / 2);
    if (c.canShare) {
      await page.waitForFunction(() => window.tkShared.length > 0, { timeout: 10000 });
      const [sent] = await page.evaluate(() => window.tkShared);
      assert.deepEqual(sent, { files: 1, name: 'tindrakel-result.png', type: 'image/png', width: 1080,
        height: sent.height }, what);
      assert.ok(sent.height > 600, `${what}: a card ${sent.height} px tall`);
    } else {
      const file = path.join(downloads, 'tindrakel-result.png');
      for (let waited = 0; waited < 10000 && !fs.existsSync(file); waited += 100) {
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      assert.ok(fs.existsSync(file), `${what}: downloaded`);
      const picture = s.decodePng(fs.readFileSync(file));
      assert.equal(picture.width, 1080, what);
      assert.ok(picture.height > 600, what);
      assert.deepEqual(await page.evaluate(() => window.tkShared), [], `${what}: the share sheet was not asked`);
    }

    await s.commands(page, 'tap endMenu/#0\nwait 0.6\nexpect-scene rankingScene');
    assert.equal(await shareBox(page), null, `${what}: gone with the result screen`);
    await page.close();
  }
});
