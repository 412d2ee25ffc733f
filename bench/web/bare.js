'use strict';

// Shows the window once the page has loaded, as the program's page does once its program runs.
// With ?tick, an empty 400 ms timer besides; with ?text, a timer that changes one character of a
// line every 400 ms, which is what a ticker costs the browser whatever the program does.
window.addEventListener('DOMContentLoaded', () => {
    const frame = document.createElement('section');
    frame.className = 'window';
    frame.innerHTML = '<div class="titlebar">数林小径</div><div class="client"><span class="line"></span></div>';
    // The place and the client area's size as the program's page gives them.
    Object.assign(frame.style, { left: '72px', top: '94px' });
    Object.assign(frame.querySelector('.client').style, { width: '673px', height: '404px' });
    document.getElementById('desktop').appendChild(frame);
    const line = frame.querySelector('.line');
    let step = 0;
    if (location.search.includes('tick'))
        setInterval(() => {}, 400);
    if (location.search.includes('text'))
        setInterval(() => { line.textContent = ' '.repeat(10 - (step++ % 10)) + '以此'; }, 400);
});
