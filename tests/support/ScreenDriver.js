// Drives a real screen from a Qt Quick test: finds items by object name or shown text,
// clicks and types as a person would, waits for the navigation path, and grabs pictures.
// Every function takes the TestCase first, for its mouse, keyboard and wait functions.
.pragma library

function children(item) {
    const list = []
    if (!item)
        return list
    if (item.children)
        for (let i = 0; i < item.children.length; ++i)
            list.push(item.children[i])
    // Popups, dialogs and list delegates hang off these rather than off children.
    if (item.contentItem && list.indexOf(item.contentItem) < 0)
        list.push(item.contentItem)
    // Popups declared inside an item hang off its resources.
    if (item.resources)
        for (let i = 0; i < item.resources.length; ++i)
            if (item.resources[i].opened !== undefined && list.indexOf(item.resources[i]) < 0)
                list.push(item.resources[i])
    if (item.contentChildren)
        for (let i = 0; i < item.contentChildren.length; ++i)
            if (list.indexOf(item.contentChildren[i]) < 0)
                list.push(item.contentChildren[i])
    return list
}

function isShown(item) {
    for (let it = item; it; it = it.parent)
        if (it.visible === false || it.opacity === 0)
            return false
    return true
}

// The first shown item below root (root included) for which test(item) holds, depth first.
function findWhere(root, test) {
    const stack = [root]
    const seen = []
    while (stack.length > 0) {
        const item = stack.shift()
        if (!item || seen.indexOf(item) >= 0)
            continue
        seen.push(item)
        if (item.visible === false)
            continue
        if (test(item) && isShown(item))
            return item
        const kids = children(item)
        for (let i = kids.length - 1; i >= 0; --i)
            stack.unshift(kids[i])
    }
    return null
}

function findNamed(root, objectName) {
    return findWhere(root, function (item) { return item.objectName === objectName })
}

function findText(root, text) {
    return findWhere(root, function (item) {
        return item.text === text || (item.Accessible && item.Accessible.name === text
                                      && item.objectName !== "")
    })
}

function findAccessible(root, name) {
    return findWhere(root, function (item) { return item.Accessible && item.Accessible.name === name })
}

// Waits until an item named objectName is shown below root and returns it.
function named(tc, root, objectName, timeout) {
    let found = null
    tc.tryVerify(function () { found = findNamed(root, objectName); return found !== null },
                 timeout || 3000, "no shown item named " + objectName)
    return found
}

function withText(tc, root, text, timeout) {
    let found = null
    tc.tryVerify(function () { found = findText(root, text); return found !== null },
                 timeout || 3000, "no shown item with the text " + text)
    return found
}

function accessible(tc, root, name, timeout) {
    let found = null
    tc.tryVerify(function () { found = findAccessible(root, name); return found !== null },
                 timeout || 3000, "no shown item with the accessible name " + name)
    return found
}

// Lets the layouts that place the item run before it is used: a positioner or layout
// places its children when the window polishes, before its next frame. Waits only for a
// polish that is due.
function settle(tc, item) {
    for (let it = item; it; it = it.parent)
        if (tc.isPolishScheduled(it))
            tc.waitForItemPolished(it, 5000)
}

// Clicks the centre of an item (scrolling a Flickable ancestor to it first), after it is
// enabled.
function click(tc, item) {
    tc.verify(item !== null, "nothing to click")
    tc.tryVerify(function () { return item.enabled !== false }, 3000, "disabled: " + item)
    tc.tryVerify(function () { return overlayIsUp(item) }, 3000,
                 "the overlay holding " + item + " never came fully up")
    revealInFlickable(item)
    settle(tc, item)
    tc.mouseClick(item)
}

// Whether the overlay holding the item, if any, is fully up: neither coming nor going. A
// person clicks into an overlay once it is there.
function overlayIsUp(item) {
    for (let it = item; it; it = it.parent)
        if (it.overlay !== undefined && it.overlay !== null && it.overlay.opened !== undefined)
            return it.overlay.opened
    return true
}

function clickNamed(tc, root, objectName) { click(tc, named(tc, root, objectName)) }
function clickText(tc, root, text) { click(tc, withText(tc, root, text)) }
function clickAccessible(tc, root, name) { click(tc, accessible(tc, root, name)) }

function revealInFlickable(item) {
    for (let it = item.parent; it; it = it.parent) {
        if (it.contentY !== undefined && it.contentHeight !== undefined && it.flick !== undefined) {
            const pos = item.mapToItem(it.contentItem, 0, 0)
            const bottom = pos.y + item.height
            if (pos.y < it.contentY)
                it.contentY = pos.y
            else if (bottom > it.contentY + it.height)
                it.contentY = Math.min(bottom - it.height, Math.max(0, it.contentHeight - it.height))
            return
        }
    }
}

// Types into a text field as a person would: focus it, select what is there, type the text
// key by key (an empty text clears the field).
function type(tc, field, text) {
    click(tc, field)
    field.forceActiveFocus()
    if (field.selectAll)
        field.selectAll()
    if (text === "") {
        tc.keyClick(Qt.Key_Backspace)
        return
    }
    tc.keyClick(Qt.Key_Backspace)
    for (let i = 0; i < text.length; ++i) {
        const ch = text.charAt(i)
        if (ch === "\n")
            tc.keyClick(Qt.Key_Return)
        else if (ch.charCodeAt(0) < 128)
            tc.keyClick(ch)
        else {
            // No key for it: put it in as an input method would, and tell the field it was
            // edited (insert() alone counts as a change by the program).
            field.insert(field.cursorPosition, ch)
            if (typeof field.textEdited === "function")
                field.textEdited()
        }
    }
}

function typeNamed(tc, root, objectName, text) { type(tc, named(tc, root, objectName), text) }

// Waits until the top of the navigation path is the screen with the id.
function waitForTop(tc, coordinator, id, timeout) {
    tc.tryVerify(function () {
        const ids = coordinator.pathIds
        return ids.length > 0 && ids[ids.length - 1] === id
    }, timeout || 5000, "the top screen is not " + id + " (path: " + coordinator.pathIds + ")")
}

// Waits until the item's picture holds still: no push, fade or slide still running, so two
// pictures a poll apart are the same. A screen that never holds still (a pulsing button, a
// spinner) is taken as it is after `timeout` ms, with a warning. Returns whether it held.
function waitForStillPicture(tc, item, timeout) {
    const polls = Math.ceil((timeout || 2000) / 50)
    let last = tc.grabImage(item)
    for (let i = 0; i < polls; ++i) {
        tc.wait(50) // the poll interval of tryVerify
        const picture = tc.grabImage(item)
        if (picture.equals(last))
            return true
        last = picture
    }
    console.warn("the picture of " + item + " did not hold still")
    return false
}

// Grabs an item to <dir>/<name>.png once its picture holds still; a screen with an endless
// animation (moving === true) is taken at once, its caller having waited for what matters.
function grab(tc, item, dir, name, moving) {
    settle(tc, item)
    if (moving !== true)
        waitForStillPicture(tc, item)
    const image = tc.grabImage(item)
    const path = dir + "/" + name + ".png"
    tc.verify(image.save(path) !== false, "could not save " + path)
    return path
}

// Turns the mouse wheel one notch down over a scrolling view, then one notch back up: the
// content moves by about three lines (55 to 100 pixels) and returns to where it was.
function wheelNotchDownAndUp(tc, view) {
    const start = view.contentY
    tc.mouseWheel(view, view.width / 2, view.height / 3, 0, -120)
    tc.tryVerify(function () { return view.contentY - start >= 55 }, 2000,
                 "a notch down moved the view by less than 55 pixels")
    tc.tryVerify(function () { return !view.moving })
    tc.verify(view.contentY - start <= 100, "a notch down moved the view by " + (view.contentY - start))
    tc.mouseWheel(view, view.width / 2, view.height / 3, 0, 120)
    tc.tryVerify(function () { return Math.abs(view.contentY - start) < 1 }, 2000,
                 "a notch up did not bring the view back")
}
