// The stage's pure arithmetic: sizes, paging, speaker choice, menu overflow, widths, pop-up
// placement, capture areas and stroke smoothing. No item, no binding, no App: every function
// takes plain numbers, arrays and objects and returns the same, so tests drive it with tables.
// Documents import it by its resource path:
//   import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic
.pragma library

// Waits of 5 s and more are the product's values times this factor; tests lower it before they
// create the documents that read it.
var timeFactor = 1.0

function setTimeFactor(factor) {
    timeFactor = (typeof factor === "number" && isFinite(factor) && factor > 0) ? factor : 1.0
}

// An interval in milliseconds, scaled by the factor, never below one millisecond.
function scaledInterval(milliseconds) {
    return Math.max(1, Math.round(milliseconds * timeFactor))
}

// A number read from storage or a peer: the value when it is a finite number, else the fallback.
function finiteOr(value, fallback) {
    return (typeof value === "number" && isFinite(value)) ? value : fallback
}

// ---- Stage frame and layouts ----

// The stage content's layout, first matching rule wins: the empty-room notice only while users
// on a break are hidden (only then can an occupied room have an empty stage), then the active
// layout. A layout outside the known ones (a damaged or newer settings file) shows the gallery;
// `known` says whether it was one of them, so the caller can log the stray value.
// layouts: { waitingRoom, speakerView, galleryView } (the StageLayout values).
function stageLayoutChoice(noUserOrMediaPresent, hideOnBreakUsers, activeLayout, layouts) {
    if (noUserOrMediaPresent && hideOnBreakUsers)
        return { shown: "empty", known: true }
    if (activeLayout === layouts.waitingRoom)
        return { shown: "waiting", known: true }
    if (activeLayout === layouts.speakerView)
        return { shown: "speaker", known: true }
    return { shown: "gallery", known: activeLayout === layouts.galleryView }
}

// The content's margin on each side: none where the safe area already keeps a margin there.
// safe: { left, top, right, bottom } (the safe area's own margins).
function stageSideMargins(contentMargin, safe) {
    const side = m => (finiteOr(m, 0) > 0 ? 0 : contentMargin)
    return { left: side(safe.left), top: side(safe.top), right: side(safe.right), bottom: side(safe.bottom) }
}

// Where the stage content sits inside the safe area, between header, tool menu and sidebar.
// g: { margins (from stageSideMargins), headerHeight, contentTopMargin, footerHeight,
//      spacingXSmall, displacement }
function stageContentMargins(g) {
    const displacement = finiteOr(g.displacement, 0)
    return {
        left: g.margins.left,
        top: g.margins.top + g.headerHeight + g.contentTopMargin,
        bottom: g.margins.bottom + g.footerHeight + g.spacingXSmall,
        right: g.margins.right + (displacement > 0 ? displacement + g.spacingXSmall : 0)
    }
}

// The sidebar floats over the content when the window minus the stored sidebar width is below
// the SM breakpoint, on a tablet held upright, and always on phones.
function sidebarFloats(windowWidth, sidebarWidth, breakpointSM, device) {
    if (device.phone)
        return true
    if (device.tablet && !device.landscape)
        return true
    return windowWidth - finiteOr(sidebarWidth, 0) < breakpointSM
}

// The header's shift left, so that it stays centred over the content beside a docked sidebar.
function headerShift(displacement, floating) {
    return floating ? 0 : -Math.round(finiteOr(displacement, 0) / 2)
}

// The snackbars' bottom inset: above the tool menu while their area is narrower than 900 pixels,
// else at the bottom edge; below the edge while there is nothing to show.
function snackbarBottomInset(areaWidth, hasMessages, toolMenuHeight, spacingXSmall, spacingLarge) {
    if (!hasMessages)
        return -spacingLarge
    return areaWidth < 900 ? toolMenuHeight + spacingXSmall : 0
}

// ---- Gallery, waiting room and media view ----

// The unclamped straight line through (fromA, toA) and (fromB, toB), read at value.
function mapLinear(value, fromA, fromB, toA, toB) {
    return toA + (toB - toA) * (value - fromA) / (fromB - fromA)
}

// The grid spacing for n stage users: loose for few users, one pixel from maxUsers on.
function videoGridSpacing(n, spacingFew, maxUsers) {
    return Math.trunc(Math.max(mapLinear(n, 1, maxUsers, spacingFew, 1), 1))
}

// The tile radius for n stage users: rounded for few users, square beyond the threshold.
function videoGridRadius(n, radiusFew, threshold) {
    if (n > threshold)
        return 0
    return Math.floor(mapLinear(n, 1, threshold, radiusFew, 0))
}

// The gallery's layout state, the first rule that applies: "slimLimited", "slim", "embedded",
// "limited" or "full". `p` holds desktop, slimWindowMode, limitGridSize and embedMediaView.
function galleryLayoutState(p) {
    if (p.desktop && p.slimWindowMode && p.limitGridSize)
        return "slimLimited"
    if (p.desktop && p.slimWindowMode)
        return "slim"
    if (p.embedMediaView)
        return "embedded"
    if (p.limitGridSize)
        return "limited"
    return "full"
}

// Where the grid and the embedded media view go in a layout of width × height for a state:
// { grid: {x, y, width, height}, media: {x, width} or null }. `gap` lies between the two.
function galleryGeometry(state, width, height, gap) {
    if (state === "embedded") {
        var column = width * 0.2
        return {
            grid: { x: 0, y: 0, width: column, height: height },
            media: { x: column + gap, width: Math.max(0, width - column - gap) }
        }
    }
    if (state === "slimLimited" || state === "limited")
        return { grid: { x: 0, y: height * 0.1, width: width, height: height * 0.8 }, media: null }
    return { grid: { x: 0, y: 0, width: width, height: height }, media: null }
}

// How far the embedded media view reaches down into the footer beside the tool menu: only with
// two media or more and room for the tool menu left of the media selector.
function galleryMediaBottomMargin(mediaCount, layoutWidth, selectorWidth, toolMenuWidth, toolMenuHeight, gap) {
    if (mediaCount >= 2 && layoutWidth - selectorWidth >= toolMenuWidth + gap)
        return -(toolMenuHeight + gap)
    return 0
}

// The waiting room's card layout. `p` holds: availableWidth, availableHeight, aspectRatio,
// itemSpacing, cameraShown, spacingSmall, spacingMedium, radiusSmall, radiusMedium.
// Returns { itemHeightRatio, itemHeight, itemWidth, horizontallySqueezed, verticallySqueezed,
// columns, width, height, radius }.
function waitingLayout(p) {
    var H = p.availableHeight
    var W = p.availableWidth
    var a = p.aspectRatio
    var s = p.itemSpacing
    var ratio = H < 900 ? 0.8 : 0.6
    var h = Math.ceil(H * ratio)
    var itemWidth = Math.ceil(a * h)
    var horizontal = itemWidth > W - p.spacingSmall
    var vertical = s + 2 * h > H - p.spacingSmall
    var result = {
        itemHeightRatio: ratio,
        itemHeight: h,
        itemWidth: itemWidth,
        horizontallySqueezed: horizontal,
        verticallySqueezed: vertical,
        columns: horizontal ? 1 : 2,
        radius: p.radiusMedium
    }
    if (!p.cameraShown) {
        var half = Math.max(450, H / 2)
        result.height = Math.min(half, H)
        result.width = Math.min(a * half, W)
    } else if (horizontal && vertical) {
        result.height = h
        result.width = Math.min(((h - s) / 2) * a, W)
        result.radius = p.radiusSmall
    } else if (horizontal) {
        var tall = Math.max(H - p.spacingMedium, 450)
        result.height = tall
        result.width = Math.min(((tall - s) / 2) * a, W)
    } else if (vertical) {
        var low = Math.min(H - p.spacingMedium, 450)
        result.height = low
        result.width = Math.min(low * a * 2 + s, W)
    } else {
        result.height = h
        result.width = s + 2 * Math.ceil(a * h)
    }
    return result
}

// The aspect ratio of a size, 0 when it has no area.
function aspectOf(width, height) {
    return (width > 0 && height > 0) ? width / height : 0
}

// Whether a video output crops its picture: allowed at all, and forced or close enough in shape.
function videoCrops(allowCrop, forceCrop, pictureAspect, outputAspect, maxDiffRatio) {
    return allowCrop && (forceCrop || Math.abs(pictureAspect - outputAspect) < maxDiffRatio)
}

// Whether a new capture's frames match the output's shape (its first frames come at a wrong scale).
function captureReadyToShow(frameWidth, frameHeight, contentWidth, contentHeight) {
    var frame = aspectOf(frameWidth, frameHeight)
    var content = aspectOf(contentWidth, contentHeight)
    return frame > 0 && content > 0 && Math.abs(frame - content) < 0.1
}

// The name label's height and margin for the height of the whole video.
function videoNameLabelLayout(referenceHeight) {
    if (referenceHeight < 75)
        return { height: 13, margin: 2 }
    if (referenceHeight < 100)
        return { height: 18, margin: 2 }
    if (referenceHeight < 170)
        return { height: 20, margin: 4 }
    if (referenceHeight < 350)
        return { height: 28, margin: 4 }
    return { height: 30, margin: 6 }
}

// The name label's corner radius: square on low tiles.
function videoNameLabelRadius(elementHeight, labelHeight, radiusFactor) {
    return elementHeight < 70 ? 0 : labelHeight * radiusFactor
}

// Sizes of a tile's centre: the person icon, the initials, the busy indicator and the state icon.
// State texts show only on tiles wider than 160 pixels.
function tileCentreSizes(width, height, maxStateIconSize, iconXSmall, iconXLarge) {
    var textsAllowed = width > 160
    return {
        personIcon: Math.min(Math.round(width * 0.3), 128),
        initials: Math.min(Math.round(width * 0.2), 128),
        busyIndicator: Math.round(Math.max(Math.min(iconXLarge, height * 0.3), iconXSmall)),
        stateTextAllowed: textsAllowed,
        stateIcon: Math.min(Math.max(width * (textsAllowed ? 0.15 : 0.25), iconXSmall), maxStateIconSize)
    }
}

// The raised hand on a tile: smaller while other hands queue before it.
function raisedHandGeometry(width, hasQueue, isNext) {
    var k = (hasQueue && !isNext) ? 0.7 : 1
    return {
        x: Math.round(width * 0.01),
        y: Math.round(width * 0.02),
        size: Math.max(Math.min(64, width * 0.15 * k), 32)
    }
}

// The post-processing shader's parameters. `p` holds the settings (sharpness, allowSharpening,
// allowBilinear, vibrance, allowVibrance, zoomFactor), styleAllowsVibrance, styleAllowsSharpening
// and the sizes elementWidth, elementHeight, pictureWidth, pictureHeight, and `rendered` (the
// stream shows, fully faded in).
function videoShaderParameters(p) {
    var pictureSum = p.pictureWidth + p.pictureHeight
    var strength = (p.styleAllowsSharpening && pictureSum > 0
                    && (p.elementWidth + p.elementHeight) / pictureSum > 0.4) ? p.sharpness : 0
    var sharpness = p.allowSharpening ? strength : 0
    var shapeMatches = Math.abs(aspectOf(p.pictureWidth, p.pictureHeight)
                                - aspectOf(p.elementWidth, p.elementHeight)) < 0.4
    return {
        sharpness: sharpness,
        bilinearFilterAlpha: p.allowBilinear ? (sharpness > 0 ? 0.5 : 1) : 0,
        vibrance: (p.allowVibrance && p.styleAllowsVibrance) ? p.vibrance : 0,
        zoomFactor: p.zoomFactor,
        blending: !(p.rendered && shapeMatches)
    }
}

// media view: shared media and their selector

// The rectangle the overlays of a shared medium follow: the picture's content rectangle, clamped
// to the element's own bounds when `restrict` is set.
function mediaMaskRect(content, width, height, restrict) {
    if (!restrict)
        return { x: content.x, y: content.y, width: content.width, height: content.height }
    const x = Math.max(0, content.x)
    const y = Math.max(0, content.y)
    return {
        x: x,
        y: y,
        width: Math.max(0, Math.min(content.x + content.width, width) - x),
        height: Math.max(0, Math.min(content.y + content.height, height) - y)
    }
}

// The border around a shared medium's picture, in whole pixels: one border width outside the
// picture when `outside`, its radius grown by twice that offset; with `restrict` it starts no
// further left or up than minus the offset and is no larger than the element plus twice the offset.
function mediaBorderRect(mask, borderWidth, radius, outside, restrict, width, height) {
    const offset = outside ? borderWidth : 0
    let x = Math.round(mask.x - offset)
    let y = Math.round(mask.y - offset)
    let w = Math.round(mask.width + 2 * offset)
    let h = Math.round(mask.height + 2 * offset)
    if (restrict) {
        x = Math.max(x, -offset)
        y = Math.max(y, -offset)
        w = Math.min(w, width + 2 * offset)
        h = Math.min(h, height + 2 * offset)
    }
    return { x: x, y: y, width: w, height: h, radius: radius + 2 * offset }
}

// The media view's state from the selector: media present, solo (fewer than two rows) and
// several (present and not solo).
function mediaViewState(mediaAvailable, rowCount) {
    const present = mediaAvailable === true
    const solo = !(rowCount >= 2)
    return { present: present, solo: solo, several: present && !solo }
}

// ---- Speaker view ----

// Whether a participant may be chosen as the speaker. `user` holds plain facts: exists, self,
// vip, interpreter, spectator, inSameSubroom; `room` holds vipCount, modelSize and
// spectatorFeature (spectators are excluded only while the room uses the feature).
function speakerEligible(user, room) {
    if (!user || !user.exists || !user.inSameSubroom)
        return false
    if (user.interpreter && !user.vip)
        return false
    if (user.spectator && room.spectatorFeature)
        return false
    // The self user is shown only as the one VIP, or when there is nobody else.
    if (user.self && !((room.vipCount === 1 && user.vip) || room.modelSize === 1))
        return false
    // With VIPs in the room only VIPs rotate.
    return room.vipCount < 1 || !!user.vip
}

// How strongly a participant claims the speaker place: -1 for nobody, 0 for someone not
// connected, else 2 plus 4 while talking and 1 each for VIP, allowed video and a decoded camera.
function speakerScore(user) {
    if (!user || !user.exists)
        return -1
    if (!user.connected)
        return 0
    return 2 + (user.talking ? 4 : 0) + (user.vip ? 1 : 0) + (user.videoAllowed ? 1 : 0)
            + (user.faceDecoder ? 1 : 0)
}

// The row of the next speaker among rows given in model order, each null (no delegate yet or not
// eligible) or { score, current } where current marks the present speaker. The present speaker
// is given up at the first eligible row visited; a strictly better score wins and ties keep the
// earlier row. -1: no eligible row was visited, the present speaker stays.
function nextSpeakerRow(rows) {
    let candidate = -1
    let candidateScore = -1
    let candidateIsCurrent = true
    for (let row = 0; row < rows.length; ++row) {
        const entry = rows[row]
        if (!entry)
            continue
        if (candidateIsCurrent) {
            candidate = -1
            candidateScore = -1
            candidateIsCurrent = false
        }
        if (entry.score > candidateScore) {
            candidate = row
            candidateScore = entry.score
            candidateIsCurrent = !!entry.current
        }
    }
    return candidate
}

// One period of the importance update: growth while an active contributor talks, decay otherwise,
// kept within 0 … 1.
function nextImportance(importance, talking, activeContributor, growthFactor, decayFactor) {
    if (talking && activeContributor)
        return Math.min(importance * (1 + growthFactor), 1)
    return Math.max(importance * (1 - decayFactor), 0)
}

// The promotion threshold in whole milliseconds: the maximum at importance 0, the minimum at 1.
function speakerThresholdTime(importance, minThresholdTime, maxThresholdTime) {
    return Math.trunc(maxThresholdTime + importance * (minThresholdTime - maxThresholdTime))
}

// The thumbnails' aspect ratio: square on phones or when forced, else 16:9 rooms get the widest
// supported ratio and the others 4:3.
function thumbAspectRatio(phone, forceSquare, sixteenByNine, maxSupportedAspectRatio) {
    if (phone || forceSquare)
        return 1
    return sixteenByNine ? maxSupportedAspectRatio : 4 / 3
}

// The width the thumbnail row may use: the container's, or with a thumbnail limit the width of
// that many thumbnails at the minimum height, whole pixels.
function thumbRowAvailableWidth(containerWidth, minHeight, aspectRatio, spacing, maxThumbCount) {
    if (maxThumbCount > 0)
        return Math.trunc(Math.min((minHeight * aspectRatio + spacing) * maxThumbCount - spacing, containerWidth))
    return Math.trunc(containerWidth)
}

// Every thumbnail of the row side by side, whatever room the list has.
function thumbRowTotalWidth(itemWidth, spacing, count) {
    return count > 0 ? (itemWidth + spacing) * count - spacing : 0
}

// The row's geometry for a list height: item width, the content's total width, the list's width
// and whether it can be flicked (only when the content is wider than the room it has).
function thumbRowGeometry(listHeight, aspectRatio, availableWidth, spacing, count) {
    const itemWidth = Math.trunc(listHeight * aspectRatio)
    const totalWidth = thumbRowTotalWidth(itemWidth, spacing, count)
    return {
        "itemWidth": itemWidth,
        "totalWidth": totalWidth,
        "listWidth": Math.min(totalWidth, availableWidth),
        "interactive": totalWidth > availableWidth
    }
}

// The row's automatic height for n thumbnails: as high as n thumbnails fill the width, between the
// minimum and the maximum height; 0 without thumbnails.
function thumbRowAutoHeight(count, availableWidth, spacing, aspectRatio, minHeight, maxAutoHeight) {
    if (count < 1)
        return 0
    const free = Math.max(availableWidth - spacing * (count - 1), 0)
    return Math.min(Math.max(free / (aspectRatio * count), minHeight), maxAutoHeight)
}

// Where one page step moves the row (direction 0 left, 1 right): the target index and whether it
// is aligned with the list's end; null while everything fits.
function thumbPageTarget(contentX, listWidth, contentWidth, itemWidth, spacing, count, direction) {
    if (count < 1 || itemWidth <= 0 || contentWidth <= listWidth)
        return null
    const pitch = itemWidth + spacing
    const visible = Math.ceil(listWidth / pitch)
    let leftmost = Math.floor(contentX / pitch)
    // A scroll position in the gap between two items counts as the next item.
    if (contentX - leftmost * pitch >= itemWidth)
        leftmost = Math.floor((contentX + spacing + 1) / pitch)
    leftmost = Math.max(0, Math.min(leftmost, count - 1))
    const partlyHidden = leftmost * pitch < contentX
    const step = direction === 1 ? visible : -visible + (partlyHidden ? 1 : 0)
    const target = Math.max(0, Math.min(leftmost + step, count - 1))
    // A list narrower than one item takes one last step to show the rest of a wide item.
    const alignEnd = listWidth < itemWidth && direction === 1 && target === leftmost
    return { "index": target, "alignEnd": alignEnd }
}

// The speaker layout's left column while the grip is dragged: the width at the drag's start plus
// the offset, within the column's limits.
function speakerColumnWidth(startWidth, offset, minWidth, maxWidth) {
    return Math.max(Math.min(startWidth + offset, maxWidth), minWidth)
}

// A stored column width as the layout uses it: within the limits, the default when it is no
// number. `valid` tells whether the stored value was usable as it was.
function storedSpeakerColumnWidth(stored, defaultWidth, minWidth, maxWidth) {
    const value = finiteOr(stored, defaultWidth)
    const width = Math.max(Math.min(value, maxWidth), minWidth)
    return { "width": width, "valid": width === stored }
}

// The speaker layout's main stage, first matching rule: "media" (the medium alone), "speaker"
// (the speaker picture), "split" (the left column beside the medium), and whether the layout
// control stands above it. `centred` tells whether the thumbnails are centred.
// p: { embeddedMedia, modelEmpty, layoutControl, speakerSelected }
function speakerLayoutChoice(p) {
    if (p.embeddedMedia && p.modelEmpty)
        return { "shown": "media", "control": false, "centred": false }
    if (p.layoutControl && p.speakerSelected)
        return { "shown": "speaker", "control": true, "centred": true }
    if (p.layoutControl)
        return { "shown": "media", "control": true, "centred": true }
    if (p.embeddedMedia)
        return { "shown": "split", "control": false, "centred": false }
    return { "shown": "speaker", "control": false, "centred": true }
}

// The split's columns: the width less the gap shared 2 : 3, the left one at most `leftLimit`.
function speakerSplitWidths(width, gap, leftLimit) {
    const free = Math.max(width - gap, 0)
    const left = Math.max(Math.min(free * 2 / 5, leftLimit), 0)
    return { "left": left, "right": free - left }
}

// The speaker picture without a split: full height, no wider than 16 : 9 or the room it has.
function speakerPictureWidth(height, availableWidth, maxAspectRatio) {
    return Math.max(Math.min(height * maxAspectRatio, availableWidth), 0)
}

// ---- Header and menus ----

// How many buttons the secondary menu's row must give up: `count` buttons in the row plus
// `extra` outside it (leave room), each `itemSize` wide with `spacing` between, in `width`.
function headerHideCount(count, extra, itemSize, spacing, width) {
    const slot = itemSize + spacing
    if (!(slot > 0))
        return 0
    const total = (count + extra) * slot - spacing
    const free = width - total
    if (!(free < 0))
        return 0
    return 1 + Math.trunc(-free / slot)
}

// The priority of the offered button at `index` among `count` offered ones: the last two share
// priority 2, the ones before count down from the first, so buttons leave from the right end.
function headerButtonPriority(index, count) {
    if (index < 0 || index >= count)
        return -1
    return index >= count - 2 ? 2 : count - (index + 1)
}

// Which buttons of the secondary menu stay in the row. `available` lists the row's buttons in
// order, the dialog button last, true where the function is offered; the leave-room button sits
// outside the row. Returns the hide count, one shown flag per row button, whether the dialog
// button and the leave-room button show, and which row buttons the dialog holds instead.
function secondaryMenuLayout(available, itemSize, spacing, width) {
    const count = available.filter(function (offered) { return offered }).length
    const hideCount = headerHideCount(count, 1, itemSize, spacing, width)
    const shown = []
    const inDialog = []
    let position = 0
    for (let i = 0; i < available.length; ++i) {
        const priority = available[i] ? headerButtonPriority(position++, count) : -1
        const visible = priority >= 0 && hideCount < priority
        shown.push(visible)
        inDialog.push(available[i] && !visible)
    }
    const dialogButtonShown = hideCount >= 2
    if (shown.length > 0) {
        // The dialog button follows its own rule and is never part of its dialog.
        shown[shown.length - 1] = dialogButtonShown
        inDialog[inDialog.length - 1] = false
    }
    const leaveRoomShown = hideCount < count
    return { hideCount: hideCount, shown: shown, inDialog: inDialog, dialogButtonShown: dialogButtonShown,
             leaveRoomShown: leaveRoomShown, leaveRoomInDialog: !leaveRoomShown }
}

// The secondary dialog's grid: three columns for more than five buttons, else one per button.
function secondaryDialogColumns(visibleCount) {
    return visibleCount > 5 ? 3 : Math.max(0, visibleCount)
}

function secondaryDialogWidth(visibleCount, itemSize, spacing, padding) {
    const columns = secondaryDialogColumns(visibleCount)
    return columns * itemSize + Math.max(0, columns - 1) * spacing + 2 * padding
}

// The header's three parts: the left part ends where the centre row starts (less the spacing),
// the right part takes what is right of the centre row (less the spacing), at least its minimum;
// the dense layout gives the right part just its minimum.
function headerLeftX(maximumWidth, centreWidth, horizontalOffset) {
    return Math.trunc((maximumWidth - centreWidth) / 2 + horizontalOffset)
}

function headerLeftWidth(maximumWidth, centreWidth, horizontalOffset, defaultSpacing) {
    return Math.round(headerLeftX(maximumWidth, centreWidth, horizontalOffset) - defaultSpacing)
}

function headerRightWidth(maximumWidth, centreX, centreWidth, spacing, rightMinimumWidth, dense) {
    if (dense)
        return rightMinimumWidth
    const rightX = Math.trunc(maximumWidth - (centreX + centreWidth))
    return Math.round(Math.max(rightX - spacing, rightMinimumWidth))
}

// The camera a switch moves to: the index of the first camera in `cameras` (entries with
// `position`) that is not the selected one; on a desktop any other camera qualifies, elsewhere
// one facing another way and not of unknown position. -1 when none qualifies.
function switchCameraIndex(cameras, selectedIndex, desktop, unspecifiedPosition) {
    const selected = selectedIndex >= 0 && selectedIndex < cameras.length ? cameras[selectedIndex] : null
    for (let i = 0; i < cameras.length; ++i) {
        if (i === selectedIndex)
            continue
        if (desktop)
            return i
        const position = cameras[i].position
        if (position !== unspecifiedPosition && (!selected || position !== selected.position))
            return i
    }
    return -1
}

// Whether a click at `now` may switch again after the switch at `last` (-1: none yet).
function switchCameraAllowed(now, last, guardMs) {
    return last < 0 || now - last >= guardMs
}

// ---- Media share ----

// The number a screen entry carries: index + 1 when there is more than one screen, else 0 (the
// entry then reads plain "Screen").
function screenEntryNumber(index, screenCount) {
    return (screenCount > 1 && index >= 0) ? index + 1 : 0
}

// Columns of a device page: the preferred count is the maximum, or fewer when the model holds
// fewer devices (a missing model, size < 0, keeps the maximum); the grid never has more columns
// than devices.
function deviceGridColumns(maxColumns, modelSize) {
    const hasModel = typeof modelSize === "number" && modelSize >= 0
    const preferred = hasModel ? Math.min(maxColumns, modelSize) : maxColumns
    return { preferred: preferred, columns: hasModel ? Math.min(preferred, modelSize) : preferred }
}

// A device counts as shared only 100 ms after it became the selected one, so that the entry does
// not flash to its shared colours while the menu closes.
function activelyShared(selected, shareRunning, msSinceSelected) {
    return !!selected && !!shareRunning && msSinceSelected >= 100
}

// The application sound choice before an application is shared: the sound of one application is
// only kept for a new window whose process may share its sound and mixes no other process's in.
// `types` names the SystemAudioCapture values { none, single }.
function applicationSoundChoice(current, types, sameAsSelected, allowedToShareAudio, mayMixOthers) {
    if (current === types.single && !sameAsSelected && (!allowedToShareAudio || mayMixOthers))
        return types.none
    return current
}

// The sound choice a region or screen entry's loudspeaker button writes: off when all computer
// sound is shared, all computer sound otherwise.
function toggledAreaSoundChoice(current, types) {
    return current === types.all ? types.none : types.all
}

// ---- Region window ----

// Distances of the captured area from the window's edges: the 3-pixel frame and the 7-pixel
// transparent padding, and at the top the title bar (or the frame where it is hidden).
function regionCaptureOffsets(titleBarHeight) {
    const side = 3 + 7
    const top = (titleBarHeight > 0 ? titleBarHeight : 3) + 7
    return { left: side, right: side, top: top, bottom: side }
}

// The captured area in global coordinates for a window at (x, y) of width × height. On a screen
// with a device pixel ratio above 1 each side moves in by one more pixel, so that a frame placed
// between logical pixels is never captured. Never negative.
function regionCaptureArea(x, y, width, height, titleBarHeight, devicePixelRatio) {
    const o = regionCaptureOffsets(titleBarHeight)
    const safe = devicePixelRatio > 1 ? 1 : 0
    return {
        x: x + o.left + safe,
        y: y + o.top + safe,
        width: Math.max(0, width - o.left - o.right - 2 * safe),
        height: Math.max(0, height - o.top - o.bottom - 2 * safe)
    }
}

// The window's capture state, first match: "paused" (sharing and moved, resized or paused by the
// user), "started" (sharing), "stopped".
function regionShareState(sharing, geometryChanging, captureFrozen) {
    if (sharing && (geometryChanging || captureFrozen))
        return "paused"
    return sharing ? "started" : "stopped"
}

// Where a region window goes: the stored rectangle when it is a finite, non-empty rectangle that
// keeps at least `keepOnScreen` pixels on one of `screens` (rectangles in virtual coordinates),
// grown to the minimum size; else 0.4 × 0.4 of the first screen, centred. `fromStore` tells which.
function regionWindowGeometry(stored, screens, minWidth, minHeight, keepOnScreen) {
    const list = screens && screens.length > 0 ? screens : [{ x: 0, y: 0, width: 1024, height: 768 }]
    const finite = function (v) { return typeof v === "number" && isFinite(v) }
    if (stored && finite(stored.x) && finite(stored.y) && finite(stored.width) && finite(stored.height)
            && stored.width > 0 && stored.height > 0) {
        const rect = { x: Math.round(stored.x), y: Math.round(stored.y),
                       width: Math.max(minWidth, Math.round(stored.width)),
                       height: Math.max(minHeight, Math.round(stored.height)) }
        for (let i = 0; i < list.length; ++i) {
            const s = list[i]
            const overlapX = Math.min(rect.x + rect.width, s.x + s.width) - Math.max(rect.x, s.x)
            const overlapY = Math.min(rect.y + rect.height, s.y + s.height) - Math.max(rect.y, s.y)
            if (overlapX >= keepOnScreen && overlapY >= keepOnScreen)
                return { x: rect.x, y: rect.y, width: rect.width, height: rect.height, fromStore: true }
        }
    }
    const screen = list[0]
    const width = Math.max(minWidth, Math.round(screen.width * 0.4))
    const height = Math.max(minHeight, Math.round(screen.height * 0.4))
    return { x: Math.round(screen.x + (screen.width - width) / 2), y: Math.round(screen.y + (screen.height - height) / 2),
             width: width, height: height, fromStore: false }
}

// A whiteboard stroke, smoothed: the recorded points averaged in consecutive chunks of three (the
// last may hold fewer). Fewer than three averaged points draw a dot of half the line width at the
// first; more draw quadratic curves through the midpoints, the last ending at the last point.
//   { dot: { x, y, radius } }  or  { start: { x, y }, curves: [{ cx, cy, x, y }, ...] }
function smoothStroke(points, lineWidth) {
    const averaged = []
    for (let i = 0; i < points.length; i += 3) {
        const chunk = points.slice(i, i + 3)
        let sx = 0
        let sy = 0
        for (let j = 0; j < chunk.length; ++j) {
            sx += chunk[j].x
            sy += chunk[j].y
        }
        averaged.push({ x: sx / chunk.length, y: sy / chunk.length })
    }
    if (averaged.length === 0)
        return null
    if (averaged.length < 3)
        return { dot: { x: averaged[0].x, y: averaged[0].y, radius: lineWidth / 2 } }
    const curves = []
    for (let k = 1; k <= averaged.length - 3; ++k) {
        curves.push({ cx: averaged[k].x, cy: averaged[k].y,
                      x: (averaged[k].x + averaged[k + 1].x) / 2, y: (averaged[k].y + averaged[k + 1].y) / 2 })
    }
    const control = averaged[averaged.length - 2]
    const last = averaged[averaged.length - 1]
    curves.push({ cx: control.x, cy: control.y, x: last.x, y: last.y })
    return { start: averaged[0], curves: curves }
}

// ---- Reactions and raised hands ----

// The reaction codes as a stage reaction's text carries them, and the effect each one plays.
var reactionEffects = {
    "\u{1F389}": "confetti",
    "\u{1F44F}": "clappingHands",
    "\u{1F44D}": "thumbsUp",
    "\u2764\uFE0F": "heart",
    "\u{1F393}": "graduationCap",
    "\u{1F3C6}": "trophy",
    "\u{1F602}": "joy",
    "\u{1F632}": "astonished",
    "korvanta": "korvanta"
}

// The entries of the reaction menu, in order: the code each sends, the hidden one sent while
// Shift is held (confetti has none), and the name of its emoji picture.
var reactionEntries = [
    { name: "confetti", key: "tr_confetti", code: "\u{1F389}", shiftCode: "\u{1F389}", asset: "assetConfetti" },
    { name: "clap", key: "tr_clap", code: "\u{1F44F}", shiftCode: "\u{1F602}", asset: "assetApplause" },
    { name: "thumbsUp", key: "tr_thumbs_up", code: "\u{1F44D}", shiftCode: "\u{1F632}", asset: "assetLike" },
    { name: "heart", key: "tr_heart", code: "\u2764\uFE0F", shiftCode: "korvanta", asset: "assetLove" },
    { name: "graduationCap", key: "tr_graduation_cap", code: "\u{1F393}", shiftCode: "\u{1F3C6}",
      asset: "assetGraduation" }
]

// The effect a received reaction text plays, or "" for any text that is not exactly a known code
// (blanks around a code, a longer text or an empty one included). Only the table's own entries
// count: names every object has ("constructor", "__proto__") are no codes.
function reactionEffect(text) {
    if (typeof text !== "string" || !Object.prototype.hasOwnProperty.call(reactionEffects, text))
        return ""
    return reactionEffects[text]
}

// The code the menu entry `name` sends, its hidden variant while Shift is held; "" for no entry.
function reactionCode(name, shift) {
    for (var i = 0; i < reactionEntries.length; ++i) {
        if (reactionEntries[i].name === name)
            return shift ? reactionEntries[i].shiftCode : reactionEntries[i].code
    }
    return ""
}

// The share of raised hands among the room's users in whole percent; 0 while no user is counted
// (an empty or absent user list) or no hand is raised.
function raisedHandsPercent(raisedHands, users) {
    var hands = finiteOr(raisedHands, 0)
    var count = finiteOr(users, 0)
    if (count <= 0 || hands <= 0)
        return 0
    return Math.round(hands / count * 100)
}

// ---- Mini window ----

// The floating window's limits: its first size, the smallest and the largest.
var miniWindowDefaultSize = { width: 384, height: 230 }
var miniWindowMinimumSize = { width: 384, height: 112 }
var miniWindowMaximumSize = { width: 1920, height: 1080 }

// Narrower than 480 and lower than 168, the window shows only its title bar with the controls.
function miniWindowControlOnly(width, height) {
    return finiteOr(width, 0) < 480 && finiteOr(height, 0) < 168
}

// Where a window without a stored place opens: the default size, `spacing` from the top-left
// corner of the available area `area` ({ x, y, width, height }).
function miniWindowInitialGeometry(area, spacing) {
    var a = area || { x: 0, y: 0 }
    var inset = finiteOr(spacing, 0)
    return { x: Math.round(finiteOr(a.x, 0) + inset), y: Math.round(finiteOr(a.y, 0) + inset),
             width: miniWindowDefaultSize.width, height: miniWindowDefaultSize.height }
}

// How many users the gallery holds before its spacing shrinks: 12 at the smallest window, 32
// at 0.4 of the largest, in between by the window's width plus height.
function miniWindowGridMaxUsers(width, height) {
    var from = miniWindowMinimumSize.width + miniWindowMinimumSize.height
    var to = 0.4 * (miniWindowMaximumSize.width + miniWindowMaximumSize.height)
    var value = finiteOr(width, 0) + finiteOr(height, 0)
    return Math.round(Math.max(12, Math.min(32, 12 + (32 - 12) * (value - from) / (to - from))))
}

// The gallery's VIP factor: 1 in a window lower than 216, else 3 with more than 40 videos, 2
// with more than 2, else 1.
function miniWindowVipFactor(height, videoCount) {
    if (finiteOr(height, 0) < 216)
        return 1
    var count = finiteOr(videoCount, 0)
    return count > 40 ? 3 : count > 2 ? 2 : 1
}

// The speaker's square thumbnail over the mini window's medium: its side, a fifth of the window's
// height but at least 32, and its corner radius, a tenth of the side.
function miniWindowSpeakerThumb(height) {
    var side = Math.max(0.2 * Math.max(finiteOr(height, 0), 0), 32)
    return { side: side, radius: 0.1 * side }
}

// A menu's pop-up window for the button at `target` (global { x, y, width, height }) on the
// available area `area`: centred 8 pixels below the button, above it when it does not fit below,
// always 8 pixels inside the area. `valid` is false for a size below one pixel or without an area.
function miniWindowPopupGeometry(target, preferredWidth, preferredHeight, area) {
    var margin = 8
    var width = Math.round(finiteOr(preferredWidth, 0))
    var height = Math.round(finiteOr(preferredHeight, 0))
    if (!target || !area || width < 1 || height < 1)
        return { x: 0, y: 0, width: width, height: height, valid: false }
    var tx = finiteOr(target.x, 0)
    var ty = finiteOr(target.y, 0)
    var tw = finiteOr(target.width, 0)
    var th = finiteOr(target.height, 0)
    var left = finiteOr(area.x, 0)
    var top = finiteOr(area.y, 0)
    var right = left + finiteOr(area.width, 0)
    var bottom = top + finiteOr(area.height, 0)
    var x = tx + tw / 2 - width / 2
    var y = ty + th + margin
    x = Math.max(left + margin, Math.min(x, right - width - margin))
    if (y > bottom - height - margin)
        y = ty - height - margin
    y = Math.max(top + margin, Math.min(y, bottom - height - margin))
    return { x: Math.round(x), y: Math.round(y), width: width, height: height, valid: true }
}

// ---- Chips and snackbars ----

// chips

// The loudspeaker chip of the tool menu: shown while the setting asks for it, and always while the
// output is muted or silent (open at or below the lowest volume); a click acts only while the
// output is open.
function speakerChipState(alwaysShow, muted, outputOpen, volumeModifier, volumeModifierMin) {
    var silent = outputOpen && finiteOr(volumeModifier, 1) <= finiteOr(volumeModifierMin, 0)
    return {
        show: alwaysShow || muted || silent,
        checked: muted,
        iconOff: muted || silent,
        warning: muted,
        clickable: outputOpen
    }
}

// The popped-out media chip: where several windows exist, while the media window is popped out,
// or while the gallery shows with media available in a slim window.
function poppedOutMediaChipShown(multipleWindows, poppedOut, galleryShown, mediaAvailable, slimWindow) {
    return multipleWindows && (poppedOut || (galleryShown && mediaAvailable && slimWindow))
}
