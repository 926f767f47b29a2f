// The page's address settings and the player's language.
//
// Address settings (all optional):
//   lang=ja|en          the language (else the browser's: ja* is Japanese)
//   headless=1          a virtual clock: only automation commands run frames
//   autostart=1         start without waiting for a tap
//   frame=WxH           the frame in pixels (else the viewport's)
//   version-url=URL     the version document's address (QA)
//   seed=N, consent-status=N, platform=android|desktop   as the desktop's options
//   motion=standard|inverted   the motion sensor's sign before its samples decide
//   hold-rest=1         the later screens' pictures wait for tindrakel.releaseRest()
//   sw=0                no service worker

export const params = new URLSearchParams(location.search);
export const headless = params.get('headless') === '1';
export const autostart = headless || params.get('autostart') === '1';
export const offlineWanted = 'serviceWorker' in navigator && params.get('sw') !== '0';
export const language =
  (params.get('lang') || navigator.language || 'en').toLowerCase().startsWith('ja') ? 'ja' : 'en';
export const isIos = /iP(hone|ad|od)/.test(navigator.userAgent) ||
  (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);

const TEXTS = {
  en: {
    loading: 'Loading…',
    play: 'Tap to play',
    otherTab: 'Tindrakel is open in another tab. It starts here as soon as that tab is closed.',
    ended: 'Thanks for playing!',
    again: 'Play again',
    failed: 'The game could not be loaded. Check the connection, then reload the page.',
    upright: 'Turn your phone upright to play.',
    install: 'Add to home screen',
    share: 'Share',
    shareLabel: 'Share the result as a picture',
    shareText: 'Our Tindrakel result',
  },
  ja: {
    loading: '読み込み中…',
    play: 'タップしてスタート',
    otherTab: 'Tindrakelは別のタブで開いています。そのタブを閉じると、ここで始まります。',
    ended: '遊んでくれてありがとう！',
    again: 'もう一度遊ぶ',
    failed: 'ゲームを読み込めませんでした。接続を確かめてから、ページを再読み込みしてください。',
    upright: 'スマートフォンを縦にして遊んでください。',
    install: 'ホーム画面に追加',
    share: 'シェア',
    shareLabel: '結果を画像でシェア',
    shareText: 'Tindrakelの結果',
  },
};
export const text = TEXTS[language];
