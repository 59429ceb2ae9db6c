// The pages as a browser lays them out, measured in headless Chromium over
// its DevTools protocol: on a phone (390x844 CSS px, three device pixels a
// CSS pixel) and in a desktop window (1280x900), light and dark.
//
// Usage: node page_layout.mjs check DIR PAGE...    exit 0 when every check holds
//        node page_layout.mjs shots DIR PAGE DESKTOP.png PHONE.png
// The pages are served from DIR over HTTP on the loopback, as a web server
// would serve them. Chromium is QUORVEL_CHROMIUM, else chromium on PATH.
import fs from "node:fs";
import { launch, serve } from "./browser_kit.mjs";

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const DESKTOP = { width: 1280, height: 900, deviceScaleFactor: 1 };
const PHONE_AGENT =
  "Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36";
const SMALLEST_TAP = 44; // CSS px a side
const ENTRIES_APART = 8; // CSS px between one entry and the next




// What the checks need of a page, measured in the page itself.
function measure() {
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top + window.scrollY, width: r.width, height: r.height };
  };
  const columns = [...document.querySelectorAll('td[height="78"]')].map(box);
  const entries = [...document.querySelectorAll('td[height="78"] a, body > a')].map(box);
  const barLinks = [...document.querySelectorAll("tr[bgcolor] a")].map(box);
  return {
    scrollWidth: document.documentElement.scrollWidth,
    innerWidth: window.innerWidth,
    columns,
    entries,
    barLinks,
    background: getComputedStyle(document.body).backgroundColor,
    title: document.title,
  };
}

// Of a computed colour; a transparent body (the large file has no body tag of
// its own) shows the canvas, white on a light screen.
function luminance(rgb, canvas = 1) {
  const [r, g, b, a] = rgb.match(/[\d.]+/g).map(Number);
  if (a === 0) return canvas;
  return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
}

async function open(browser, base, page, viewport, dark) {
  const tab = await browser.newPage();
  if (viewport.isMobile) await tab.setUserAgent(PHONE_AGENT);
  await tab.setViewport(viewport);
  await tab.emulateMediaFeatures([{ name: "prefers-color-scheme", value: dark ? "dark" : "light" }]);
  await tab.goto(`${base}/${encodeURIComponent(page)}`, { waitUntil: "load" });
  return tab;
}

async function check(dir, pages) {
  const server = await serve(dir);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  const failures = [];
  const fail = (page, what) => failures.push(`${page}: ${what}`);
  try {
    for (const page of pages) {
      let tab = await open(browser, base, page, PHONE, false);
      const phone = await tab.evaluate(measure);
      await tab.close();
      if (phone.scrollWidth > phone.innerWidth) {
        fail(page, `phone: ${phone.scrollWidth} px wide in a ${phone.innerWidth} px viewport`);
      }
      for (const link of phone.barLinks) {
        if (link.width < SMALLEST_TAP || link.height < SMALLEST_TAP) {
          fail(page, `phone: a letter-bar link of ${link.width}x${link.height} CSS px`);
          break;
        }
      }
      if (phone.columns.length > 1 && new Set(phone.columns.map((c) => c.left)).size !== 1) {
        fail(page, "phone: the entries stand in more than one column");
      }
      for (let i = 1; i < phone.entries.length; ++i) {
        const gap = phone.entries[i].top - (phone.entries[i - 1].top + phone.entries[i - 1].height);
        if (gap < ENTRIES_APART) {
          fail(page, `phone: entries ${i} and ${i + 1} only ${gap.toFixed(1)} px apart`);
          break;
        }
      }

      tab = await open(browser, base, page, DESKTOP, false);
      const desktop = await tab.evaluate(measure);
      await tab.close();
      if (desktop.columns.length === 2 &&
          !(desktop.columns[1].left > desktop.columns[0].left &&
            desktop.columns[1].top === desktop.columns[0].top)) {
        fail(page, "desktop: the two columns do not stand side by side");
      }
      if (luminance(desktop.background) < 0.9) {
        fail(page, `desktop: the light page's background is ${desktop.background}`);
      }

      tab = await open(browser, base, page, PHONE, true);
      const dark = await tab.evaluate(measure);
      await tab.close();
      if (luminance(dark.background, 1) > 0.25) {
        fail(page, `dark mode: the background is ${dark.background}`);
      }
      console.log(`${page}: ${phone.entries.length} entries, ${phone.barLinks.length} bar links,` +
                  ` title "${phone.title}"`);
    }
  } finally {
    await browser.close();
    server.close();
  }
  for (const failure of failures) console.error(`FAIL ${failure}`);
  return failures.length === 0;
}

async function shots(dir, page, desktopPng, phonePng) {
  const server = await serve(dir);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  try {
    let tab = await open(browser, base, page, DESKTOP, false);
    await tab.screenshot({ path: desktopPng });
    await tab.close();
    tab = await open(browser, base, page, PHONE, false);
    await tab.screenshot({ path: phonePng });
    await tab.close();
  } finally {
    await browser.close();
    server.close();
  }
  return true;
}

const [mode, dir, ...rest] = process.argv.slice(2);
const run = mode === "check" ? check(dir, rest) : mode === "shots" ? shots(dir, ...rest) : null;
if (run === null) {
  console.error("usage: node page_layout.mjs check DIR PAGE... | shots DIR PAGE DESKTOP.png PHONE.png");
  process.exit(2);
}
run.then((ok) => process.exit(ok ? 0 : 1), (error) => {
  console.error(error.message);
  process.exit(1);
});
