// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// A touchscreen's pointer events made by the page's own script, for the engines whose automation
// lacks them: WebKit, whose WebDriver turns touch input into mouse events, and Firefox's
// cancelled touch, which WebDriver BiDi has no action for. They are what a finger makes the
// browser send: pointerdown, pointermove, pointerup or pointercancel of pointerType "touch",
// each finger with a pointer id of its own, the first one down the primary one, every event of a
// finger to the element it went down on (inside the quiz's shadow tree, where Qt listens), which
// is what the pointer capture that Qt asks for does.
'use strict';

// Runs in the page, as `(${pageTouches})(step)`; its state lives in the page until it unloads.
//   { op: 'watch' }                     keeps track of the fingers down, the browser's own too;
//                                       returns { down, swallowing }: the number of fingers down
//                                       and of the browser's pointerups still to stop
//   { op: 'start' | 'move' | 'end', finger, x, y }   one finger put down, moved or lifted at
//                                       CSS pixels of the viewport
//   { op: 'cancel', swallowEnds, finger, x, y }   every finger down taken over by the system,
//                                       with that finger there if named: pointercancel, and, for
//                                       swallowEnds fingers of the browser's own, their next
//                                       pointerup stopped before the page sees it
//   { op: 'cancel', only: true, swallowEnds, finger, x, y }   the same for one finger alone, the
//                                       others staying down: the named one made here, or else the
//                                       browser's own finger down nearest (x, y)
// 'start', 'move' and 'end' return the number of fingers down, 'cancel' that of pointerups to stop.
function pageTouches(step) {
    const key = Symbol.for('lexitab.touches');
    // The element under a point, inside open shadow trees too.
    const elementAt = (x, y) => {
        let element = document.elementFromPoint(x, y) || document.documentElement;
        while (element.shadowRoot) {
            const inner = element.shadowRoot.elementFromPoint(x, y);
            if (!inner || inner === element)
                break;
            element = inner;
        }
        return element;
    };
    if (!window[key]) {
        // Fingers by pointer id: { pointerId, target, x, y, own } (own: made here).
        const state = { fingers: new Map(), swallow: 0, synthetic: new Set() };
        const watch = (event) => {
            if (event.pointerType !== 'touch' || !event.isTrusted)
                return;
            if (event.type === 'pointerup' && state.swallow > 0) {
                --state.swallow;
                event.stopImmediatePropagation();
                event.preventDefault();
                return;
            }
            if (event.type === 'pointerdown') {
                state.fingers.set(event.pointerId, {
                    pointerId: event.pointerId, target: event.composedPath()[0], x: event.clientX, y: event.clientY, own: false,
                });
            } else if (event.type === 'pointermove') {
                const finger = state.fingers.get(event.pointerId);
                if (finger)
                    Object.assign(finger, { x: event.clientX, y: event.clientY });
            } else {
                state.fingers.delete(event.pointerId);
            }
        };
        for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'])
            window.addEventListener(type, watch, { capture: true });
        // The browser captures only pointers it knows: for the ones made here, the capture that
        // Qt asks for is what every event of a finger going to its element already does.
        for (const name of ['setPointerCapture', 'releasePointerCapture']) {
            const real = Element.prototype[name];
            Element.prototype[name] = function (pointerId) {
                if (state.synthetic.has(pointerId))
                    return undefined;
                return real.call(this, pointerId);
            };
        }
        window[key] = state;
    }
    const state = window[key];
    if (step.op === 'watch')
        return { down: state.fingers.size, swallowing: state.swallow };
    // The view's place on the screen: its window's, below the browser's toolbar.
    const screenLeft = window.screenX + (window.outerWidth - window.innerWidth) / 2;
    const screenTop = window.screenY + window.outerHeight - window.innerHeight;
    const send = (type, finger) => {
        const down = type === 'pointerdown' || type === 'pointermove';
        const primary = [...state.fingers.values()].every((f) => f === finger || f.pointerId > finger.pointerId);
        finger.target.dispatchEvent(new PointerEvent(type, {
            bubbles: true, cancelable: type !== 'pointercancel', composed: true, view: window,
            pointerId: finger.pointerId, pointerType: 'touch', isPrimary: primary, width: 1, height: 1,
            pressure: down ? 0.5 : 0, button: type === 'pointermove' ? -1 : 0, buttons: down ? 1 : 0,
            clientX: finger.x, clientY: finger.y, screenX: screenLeft + finger.x, screenY: screenTop + finger.y,
        }));
    };
    // Finger n of the tests is pointer 100 + n, clear of the mouse's.
    const pointerId = step.finger === undefined ? undefined : 100 + step.finger;
    // A finger lifted or taken over somewhere else than it was moves there first.
    const moveTo = (x, y) => {
        const finger = state.fingers.get(pointerId);
        if (finger === undefined)
            throw new Error(`finger ${step.finger} is not down`);
        if (finger.x !== x || finger.y !== y) {
            Object.assign(finger, { x, y });
            send('pointermove', finger);
        }
        return finger;
    };
    const { x, y } = step;
    switch (step.op) {
    case 'start': {
        if (state.fingers.has(pointerId))
            throw new Error(`finger ${step.finger} is down already`);
        const finger = { pointerId, target: elementAt(x, y), x, y, own: true };
        state.synthetic.add(pointerId);
        state.fingers.set(pointerId, finger);
        send('pointerdown', finger);
        return state.fingers.size;
    }
    case 'move':
        moveTo(x, y);
        return state.fingers.size;
    case 'end': {
        const finger = moveTo(x, y);
        state.fingers.delete(pointerId);
        send('pointerup', finger);
        return state.fingers.size;
    }
    case 'cancel': {
        if (pointerId !== undefined && state.fingers.has(pointerId))
            moveTo(x, y);
        let fingers = [...state.fingers.values()];
        if (step.only) {
            const distance = (f) => Math.hypot(f.x - x, f.y - y);
            const theirs = fingers.filter((f) => !f.own).sort((a, b) => distance(a) - distance(b));
            const finger = state.fingers.get(pointerId) || theirs[0];
            if (!finger)
                throw new Error(`no finger down to cancel at ${x}, ${y}`);
            fingers = [finger];
        }
        for (const finger of fingers) {
            state.fingers.delete(finger.pointerId);
            send('pointercancel', finger);
        }
        state.swallow = step.swallowEnds;
        return state.swallow;
    }
    default:
        throw new Error(`no touch step ${step.op}`);
    }
}

// pageTouchesExpression(step): the expression that runs that step in the page.
function pageTouchesExpression(step) {
    return `(${pageTouches})(${JSON.stringify(step)})`;
}

module.exports = { pageTouchesExpression };
