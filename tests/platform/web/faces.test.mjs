// The face rule in the browser where the system has faces of the tests' own
// (tests/fonts/with-faces.conf): "黑体", which holds the digits and the ASCII signs and nothing
// else, and "Liberation Sans", which the system offers for "Arial" as fontconfig's metric aliases
// do, each drawn 1.25 times as wide as the bundled face.  A text is drawn in the layout's face
// where the system has it (or a metric twin of it) and it holds every character, else in the
// bundled face of the same kind.  Every engine shows which face drew a text by the text's width;
// Chromium also names the platform's face.  Where the system lacks the layout's faces the page
// tests see the bundled faces.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { withSiteAndBrowser } from './browser.mjs';
import { can } from './driver.mjs';

let server, browser;
withSiteAndBrowser((s, b) => { server = s; browser = b; });

const at = (form, control) => `[data-form="${form}"] [data-control="${control}"]`;
const shown = (form, control) => `[data-form="${form}"]:not([hidden]) [data-control="${control}"]`;

// A tab with the window of form on screen, reached as the pupil reaches it.
async function openAt(form) {
    const page = await browser.open(server.url);
    try {
        await page.waitFor((s) => document.querySelector(s) !== null, {}, shown('Form1', 'Label2'));
        if (form !== 'Form1') {
            await page.clickElement(at('Form1', form === 'Form2' ? 'Label2' : 'Label3'));
            await page.waitFor((s) => document.querySelector(s)?.textContent, {}, shown(form, 'Label20'));
        }
    } catch (e) {
        await page.close();
        throw e;
    }
    return page;
}

// The family that the page chose for the control's text, and how many times as wide the text is
// drawn as in the bundled sans face: the test faces' 1.25 (to the engine's rounding of advances),
// or 1 where the bundled sans face drew it.
function drawn(page, selector) {
    return page.evaluate((selector) => {
        const element = document.querySelector(selector);
        const range = document.createRange();
        range.selectNodeContents(element);
        const width = () => range.getBoundingClientRect().width;
        const chosen = element.style.fontFamily;
        const inChosen = width();
        element.style.fontFamily = '"Shulin Sans"';
        const inStandIn = width();
        element.style.fontFamily = chosen;
        return { family: getComputedStyle(element).fontFamily.replace(/["']/g, ''), text: element.textContent, widening: inChosen / inStandIn };
    }, selector);
}

// By window: [control, the family chosen, whether a test face draws it, the platform's face
// (Chromium names it), why].
const cases = {
    Form1: [
        ['Label1', 'Shulin Kai', null, 'Shulin Kai', 'the title: "楷体_GB2312" is missing'],
        ['Label2', 'Shulin Sans', false, 'Shulin Sans', '"＋": a character that 黑体 lacks'],
    ],
    Form2: [
        ['Label20', '黑体', true, '黑体', 'the problem: characters that 黑体 holds'],
        ['Label21', '黑体', true, '黑体', 'an answer: digits'],
        ['Button1', 'Shulin Sans', false, 'Shulin Sans', '"MS Sans Serif" is missing and has no metric twin'],
    ],
    Form3: [
        ['Button1', 'Arial', true, 'Liberation Sans', 'a metric twin of "Arial" counts as the face'],
    ],
};

for (const [form, rows] of Object.entries(cases)) {
    test(`the texts of ${form} are drawn in the system's face where it holds them, else in the bundled face`, async () => {
        const page = await openAt(form);
        try {
            for (const [control, family, testFace, platform, why] of rows) {
                const seen = await drawn(page, at(form, control));
                assert.equal(seen.family, family, `${control} "${seen.text}": ${why}`);
                if (testFace !== null) {
                    const [low, high] = testFace ? [1.15, 1.3] : [0.98, 1.02];
                    assert.ok(seen.widening > low && seen.widening < high,
                        `${control} "${seen.text}" is ${seen.widening.toFixed(3)} times as wide as in the bundled face: ${why}`);
                }
                if (can.platformFonts)
                    assert.deepEqual(await page.fonts(at(form, control)), [platform], `${control}: ${why}`);
            }
        } finally {
            await page.close();
        }
    });
}
