'use strict';

// The build's steps for the site that need more than a copy:
//   node pack.js picture IN.bmp OUT.webp   a bitmap as lossless WebP, every pixel kept
//   node pack.js photograph IN.bmp OUT.webp  the photograph as lossy WebP, a fifth of the bytes,
//                                            within PHOTO_BOUND of the bitmap (checked here)
//   node pack.js icons ICON.svg DIR          the app icons of 192 and 512 pixels, maskable ones, and
//                                            the 180-pixel home-screen icon of iPhones and iPads
//   node pack.js offline SITE SW.js          the service worker, naming every file of the site,
//                                            the program's version and the site's content hash
//   node pack.js page STAGE SITE             SITE/index.html: STAGE's page with its style sheets,
//                                            scripts and the site's small pictures inside it
//   node pack.js single STAGE SITE OUT.html  the whole site in one HTML file that runs from disk
// STAGE holds index.html, the style sheets and scripts that it names, and the program's
// shulin.js and shulin.wasm.
// cwebp and dwebp (Debian's webp), rsvg-convert (librsvg2-bin) and pngquant do the pictures'
// and icons' encoding.

const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const { execFileSync } = require('child_process');

function fail(message) {
    console.error('pack.js: ' + message);
    process.exit(1);
}

// An uncompressed Windows bitmap of 24 or 8 bits a pixel as a binary PPM.  Precondition: the
// bitmap has a BITMAPINFOHEADER and no compression.
function bmpToPpm(bmp) {
    const offset = bmp.readUInt32LE(10), header = bmp.readUInt32LE(14);
    const width = bmp.readInt32LE(18), rawHeight = bmp.readInt32LE(22);
    const bits = bmp.readUInt16LE(28), compression = bmp.readUInt32LE(30);
    if (bmp.toString('latin1', 0, 2) !== 'BM' || compression !== 0 || (bits !== 24 && bits !== 8))
        fail('only uncompressed bitmaps of 24 or 8 bits a pixel are read');
    const height = Math.abs(rawHeight), bottomUp = rawHeight > 0;
    const stride = Math.ceil(width * bits / 32) * 4;
    const palette = 14 + header;
    const head = Buffer.from(`P6\n${width} ${height}\n255\n`, 'latin1');
    const pixels = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; y++) {
        const row = offset + (bottomUp ? height - 1 - y : y) * stride;
        for (let x = 0; x < width; x++) {
            const at = bits === 24 ? row + x * 3 : palette + bmp[row + x] * 4; // blue, green, red
            const to = (y * width + x) * 3;
            pixels[to] = bmp[at + 2];
            pixels[to + 1] = bmp[at + 1];
            pixels[to + 2] = bmp[at];
        }
    }
    return Buffer.concat([head, pixels]);
}

function picture(input, output) {
    const ppm = output + '.ppm';
    fs.writeFileSync(ppm, bmpToPpm(fs.readFileSync(input)));
    execFileSync('cwebp', ['-quiet', '-lossless', '-z', '9', '-exact', '-metadata', 'none', ppm, '-o', output]);
    fs.unlinkSync(ppm);
}

// How far the photograph's WebP may stray from its bitmap, per colour channel: a peak
// signal-to-noise ratio of at least 36 dB and a mean error of at most 3 of 255.  At quality 90
// with sharp colour subsampling it measures about 36.8 dB and 2.4, which no eye tells from the
// bitmap at any size that the page draws it; the drill pictures stay exact.
const PHOTO_BOUND = { psnr: 36, mean: 3 };

// The mean error and the PSNR of two PPMs of the same size, over every channel of every pixel.
function ppmPixels(ppm) {
    const head = ppm.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
    return { width: Number(head[1]), height: Number(head[2]), pixels: ppm.subarray(head[0].length) };
}
function pictureError(a, b) {
    if (a.width !== b.width || a.height !== b.height)
        fail(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
    let sum = 0, squares = 0;
    for (let i = 0; i < a.pixels.length; i++) {
        const d = a.pixels[i] - b.pixels[i];
        sum += Math.abs(d);
        squares += d * d;
    }
    const n = a.pixels.length;
    return { mean: sum / n, psnr: squares === 0 ? Infinity : 10 * Math.log10(255 * 255 * n / squares) };
}

function photograph(input, output) {
    const ppm = output + '.ppm', decoded = output + '.decoded.ppm';
    const original = bmpToPpm(fs.readFileSync(input));
    fs.writeFileSync(ppm, original);
    execFileSync('cwebp', ['-quiet', '-q', '90', '-m', '6', '-sharp_yuv', '-metadata', 'none', ppm, '-o', output]);
    execFileSync('dwebp', ['-quiet', '-ppm', output, '-o', decoded]);
    const error = pictureError(ppmPixels(original), ppmPixels(fs.readFileSync(decoded)));
    fs.unlinkSync(ppm);
    fs.unlinkSync(decoded);
    if (error.psnr < PHOTO_BOUND.psnr || error.mean > PHOTO_BOUND.mean) {
        fs.unlinkSync(output);
        fail(`${output} strays too far from ${input}: ${error.psnr.toFixed(2)} dB, mean error ${error.mean.toFixed(2)}`);
    }
}

// The window colour that an installed app's splash screen and maskable icon show.
const WINDOW_COLOUR = '#c0dcc0';

function icons(svgFile, dir) {
    const svg = fs.readFileSync(svgFile, 'utf8');
    const open = svg.match(/<svg\b[^>]*>/);
    const inner = svg.slice(open.index + open[0].length, svg.lastIndexOf('</svg>'));
    const viewBox = open[0].match(/viewBox="([^"]*)"/)[1];
    // The icon at iconSide in the middle of a square of side on the window colour, to the edges.
    const onColour = (side, iconSide) => {
        const at = (side - iconSide) / 2;
        return `<svg xmlns="http://www.w3.org/2000/svg" width="${side}" height="${side}" viewBox="0 0 ${side} ${side}">` +
            `<rect width="${side}" height="${side}" fill="${WINDOW_COLOUR}"/>` +
            `<svg x="${at}" y="${at}" width="${iconSide}" height="${iconSide}" viewBox="${viewBox}">${inner}</svg></svg>`;
    };
    fs.mkdirSync(dir, { recursive: true });
    const render = (svgText, size, name) => {
        const file = path.join(dir, name + '.svg');
        fs.writeFileSync(file, svgText);
        execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), file, '-o', path.join(dir, name + '.png')]);
        fs.unlinkSync(file);
    };
    for (const size of [192, 512])
        execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), svgFile, '-o', path.join(dir, `shulin-${size}.png`)]);
    // Maskable: the icon inside the safe circle (80 % of the side).
    for (const size of [192, 512])
        render(onColour(512, 300), size, `shulin-maskable-${size}`);
    // iOS shows a home-screen icon opaque (black where it is transparent) with corners of its own.
    render(onColour(180, 160), 180, 'shulin-apple-180');
    // The icon's flat colours and their edges hold in a palette of 64: a third of the size.
    for (const name of ['shulin-192', 'shulin-512', 'shulin-maskable-192', 'shulin-maskable-512', 'shulin-apple-180']) {
        const file = path.join(dir, name + '.png');
        execFileSync('pngquant', ['--speed', '1', '--strip', '--force', '--output', file, '64', file]);
    }
}

// Every file of the site, as paths relative to it with '/', in a stable order.
function siteFiles(site, leaveOut) {
    const found = [];
    (function walk(dir) {
        for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
            const full = path.join(dir, entry.name);
            if (entry.isDirectory())
                walk(full);
            else
                found.push(path.relative(site, full).split(path.sep).join('/'));
        }
    })(site);
    return found.filter((file) => !leaveOut.includes(file));
}

// The program's version as the build wrote it into the site's manifest, or null for a site
// without one.
function programVersion(site) {
    const manifest = path.join(site, 'manifest.webmanifest');
    if (!fs.existsSync(manifest))
        return null;
    const version = JSON.parse(fs.readFileSync(manifest, 'utf8')).version;
    if (!/^\d+\.\d+\.\d+$/.test(version))
        fail(`${manifest} names no version: ${version}`);
    return version;
}

function offline(site, template) {
    const files = siteFiles(site, ['sw.js']);
    const hash = crypto.createHash('sha256');
    for (const file of files)
        hash.update(file + '\0').update(fs.readFileSync(path.join(site, file)));
    const version = [programVersion(site), hash.digest('hex').slice(0, 16)].filter(Boolean).join('-');
    const source = fs.readFileSync(template, 'utf8');
    const line = /^const SITE = .*;$/m;
    if (!line.test(source))
        fail(template + ' has no line "const SITE = ...;"');
    // The page is asked for as ./ alone: the worker keeps it under both names.
    const site_ = JSON.stringify({ version, files: ['./', ...files.filter((file) => file !== 'index.html')] });
    fs.writeFileSync(path.join(site, 'sw.js'), source.replace(line, () => `const SITE = ${site_};`));
}

const MEDIA = {
    '.wasm': 'application/wasm', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png',
    '.webp': 'image/webp', '.ttf': 'font/ttf', '.otf': 'font/otf', '.woff2': 'font/woff2',
};

function dataUrl(site, file) {
    const media = MEDIA[path.extname(file)];
    if (!media)
        fail('no media type for ' + file);
    return `data:${media};base64,` + fs.readFileSync(path.join(site, file)).toString('base64');
}

// Replaces the one occurrence of what in text, and fails where there is none or more than one.
function replaceOnce(text, what, by, where) {
    const at = text.indexOf(what);
    if (at < 0 || text.indexOf(what, at + 1) >= 0)
        fail(`expected "${what}" once in ${where}`);
    return text.slice(0, at) + by + text.slice(at + what.length);
}

// A picture smaller than this goes inside the page that shows it: its bytes cost less than a
// request of their own.
const SMALL_PICTURE = 4096;

// The page made from STAGE (index.html, the style sheets and scripts that it names, and the
// program's shulin.js and shulin.wasm), with its style sheets and scripts inside it, and the
// site's small pictures.  With everything, the program, the faces, every picture and the icons
// go inside it too, and what only a served site can use, the manifest, the preloads, the early
// fetch of the program and the service worker, is left out: the page then runs from disk.
function inlinePage(stage, site, everything) {
    let html = fs.readFileSync(path.join(stage, 'index.html'), 'utf8');
    const read = (file) => fs.readFileSync(path.join(stage, file), 'utf8');
    const inlineUrls = (css) => css.replace(/url\("?([^")]+)"?\)/g, (all, file) => `url("${dataUrl(site, file)}")`);
    // A script's own '</script' would end the element that holds it.
    const scriptText = (js) => js.replace(/<\/(script)/gi, '<\\/$1');

    // The faces: each file once, however many @font-face rules name it, made into FontFaces
    // from its bytes before any other script runs.
    const faces = [], fontFiles = new Set();
    const takeFaces = (css) => css.replace(/@font-face\s*\{([^}]*)\}\n?/g, (all, body) => {
        const family = body.match(/font-family:\s*"([^"]+)"/)[1];
        const file = body.match(/src:\s*url\("([^"]+)"\)/)[1];
        const descriptors = {};
        const weight = body.match(/font-weight:\s*([^;]+);/), size = body.match(/size-adjust:\s*([^;]+);/);
        if (weight)
            descriptors.weight = weight[1].trim();
        if (size)
            descriptors.sizeAdjust = size[1].trim();
        faces.push([family, file, descriptors]);
        fontFiles.add(file);
        return '';
    });

    const pictureFiles = siteFiles(site, []).filter((file) => file.startsWith('pictures/'));
    const inlined = pictureFiles.filter((file) => everything || fs.statSync(path.join(site, file)).size < SMALL_PICTURE);
    if (everything) {
        html = html.replace(/<link rel="(?:manifest|apple-touch-icon|preload)"[^>]*>\n?/g, '');
        html = html.replace(/<!-- What the program loads before [^>]*-->\n/, '');
        html = html.replace(/<script>\nconst SHULIN_PROGRAM = [\s\S]*?<\/script>\n/, '');
    }
    html = html.replace(/<link rel="stylesheet" href="([^"]+)">/g,
        (all, file) => `<style>\n${everything ? inlineUrls(takeFaces(read(file))) : read(file)}</style>`);
    if (everything) {
        html = html.replace(/(<link rel="icon"[^>]* href=")([^"]+)(")/g, (all, before, file, after) => before + dataUrl(site, file) + after);
        html = html.replace(/(<img [^>]*src=")([^"]+)(")/g, (all, before, file, after) => before + dataUrl(site, file) + after);
    }

    // The scripts run in their order at the end of the body, once the document is there, as
    // the deferred scripts that they were.
    const scripts = [];
    html = html.replace(/<script src="([^"]+)" defer><\/script>\n?/g, (all, file) => {
        scripts.push(file);
        return '';
    });
    const bodies = scripts.filter((file) => !(everything && file === 'offline.js')).map((file) => {
        let js = read(file);
        if (everything && file === 'page.js')
            js = replaceOnce(js, '"shulin.wasm"', JSON.stringify(dataUrl(stage, 'shulin.wasm')), file);
        return `<script>\n${scriptText(js)}</script>\n`;
    });
    let before = '';
    if (everything) {
        const fontData = Object.fromEntries([...fontFiles].map((file) => [file, fs.readFileSync(path.join(site, file)).toString('base64')]));
        before += `<script>
(() => {
    const files = ${JSON.stringify(fontData)};
    const bytes = (file) => Uint8Array.from(atob(files[file]), (c) => c.charCodeAt(0)).buffer;
    for (const [family, file, descriptors] of ${JSON.stringify(faces)})
        document.fonts.add(new FontFace(family, bytes(file), descriptors));
})();
</script>\n`;
    }
    // The pictures that the page asks for by name, under the same names.
    if (inlined.length > 0)
        before += `<script>\nconst SHULIN_INLINED = ${JSON.stringify(Object.fromEntries(inlined.map((file) => [file, dataUrl(site, file)])))};\n</script>\n`;
    html = replaceOnce(html, '</body>', before + bodies.join('') + '</body>', 'index.html');
    // The program's version, for whoever looks at the page's source.
    const version = programVersion(site);
    if (version)
        html = replaceOnce(html, '</head>', `<meta name="version" content="${version}">\n</head>`, 'index.html');
    if (everything) {
        // The faces' licences travel with them.
        const licences = siteFiles(site, []).filter((file) => /\.txt$/i.test(file))
            .map((file) => `\n${file}:\n\n` + fs.readFileSync(path.join(site, file), 'utf8').replace(/--+>/g, '- ->')).join('');
        html = replaceOnce(html, '</html>', '</html>\n<!-- The licences of the bundled faces.' + licences + '-->\n', 'index.html');
    }
    return html;
}

function page(stage, site) {
    fs.writeFileSync(path.join(site, 'index.html'), inlinePage(stage, site, false));
}

function single(stage, site, output) {
    fs.writeFileSync(output, inlinePage(stage, site, true));
}

const [command, ...args] = process.argv.slice(2);
const commands = { picture, photograph, icons, offline, page, single };
if (!commands[command] || args.length !== commands[command].length)
    fail('usage: pack.js picture|photograph|icons|offline|page|single ARGUMENTS (see the head of pack.js)');
commands[command](...args);
