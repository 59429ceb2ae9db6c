// Every letter-bar link of every page followed in headless Chromium over
// HTTP, as a reader clicks it on a published site: the page it opens exists
// (its name percent-encoded in the link, as pages named by a letter of
// another alphabet need), its heading is the letter the link shows, and the
// bar of the page marks that letter as the current one.
//
// Usage: node bar_links.mjs DIR     exit 0 when every link of every page holds
// The pages are served from DIR on the loopback, without a charset header.
// Chromium is QUORVEL_CHROMIUM, else chromium on PATH.
import fs from "node:fs";
import { launch, serve } from "./browser_kit.mjs";



// What a page shows: its heading, its bar's links and their texts, the letter marked current.
function barOf() {
  const heading = document.querySelector('font[size="+4"]');
  const bar = document.querySelector("tr[bgcolor]");
  const mark = bar ? bar.querySelector('font[color="#000000"]') : null;
  return {
    heading: heading ? heading.textContent : null,
    mark: mark ? mark.textContent.replace(/\/$/, "") : null,
    links: bar ? [...bar.querySelectorAll("a")].map((a) => ({ href: a.href, text: a.textContent })) : [],
  };
}

async function check(dir) {
  const server = await serve(dir);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  const failures = [];
  let followed = 0;
  try {
    const tab = await browser.newPage();
    const pages = fs.readdirSync(dir).filter((name) => name.endsWith(".htm"));
    for (const name of pages) {
      const opened = await tab.goto(base + encodeURIComponent(name));
      if (!opened || opened.status() !== 200) {
        failures.push(`${name}: status ${opened?.status()}`);
        continue;
      }
      const page = await tab.evaluate(barOf);
      if (page.mark !== page.heading) failures.push(`${name}: heading ${page.heading}, bar marks ${page.mark}`);
      for (const link of page.links) {
        const reached = await tab.goto(link.href);
        followed += 1;
        if (!reached || reached.status() !== 200) {
          failures.push(`${name}: ${link.text} links ${link.href}, status ${reached?.status()}`);
          continue;
        }
        const target = await tab.evaluate(barOf);
        if (target.heading !== link.text || target.mark !== link.text) {
          failures.push(`${name}: ${link.text} opens a page headed ${target.heading}, marked ${target.mark}`);
        }
      }
      await tab.goto("about:blank");
    }
    if (followed === 0) failures.push("no bar link to follow");
  } finally {
    await browser.close();
    server.close();
  }
  for (const failure of failures) console.error(`FAIL ${failure}`);
  console.log(`${followed} bar links followed`);
  return failures.length === 0;
}

const [dir] = process.argv.slice(2);
if (!dir) {
  console.error("usage: node bar_links.mjs DIR");
  process.exit(2);
}
check(dir).then((ok) => process.exit(ok ? 0 : 1), (error) => {
  console.error(error.message);
  process.exit(1);
});
