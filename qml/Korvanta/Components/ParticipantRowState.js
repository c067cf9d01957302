.pragma library

// What a person row of the participant list shows of the person's state, shared by the full row
// and the light row that stands in for it until it is used. The callers pass the enums and icons
// they see, so that both rows read the same values.

// Whether each state icon shows for `user` (null: none). `activeInterpreter` is the id of the
// interpreter heard now; `enums` holds UserState, UserBandwidthMode and UserSource.
function speakerOffShown(user, activeInterpreter) {
    if (!user)
        return false
    const interpreter = user.interpreter === true
    return (user.locallyMuted === true && !interpreter)
            || (interpreter && user.self !== true && activeInterpreter !== user.id)
}

function microphoneOffShown(user) {
    return !!user && user.audioAllowed !== true
}

function cameraOffShown(user) {
    return !!user && user.videoAllowed !== true
}

function mediaShareShown(user) {
    return !!user && user.screensharing === true
}

function minimumBandwidthShown(user, enums) {
    return !!user && user.videoAllowed === true && user.state === enums.UserState.Connected
            && user.bandwidthMode === enums.UserBandwidthMode.Minimum
}

function stateShown(user, enums) {
    return !!user && user.state !== enums.UserState.Connected
}

function dialInShown(user, enums) {
    return !!user && user.userSource === enums.UserSource.DialIn
}

function flags(user, activeInterpreter, enums) {
    return {
        speakerOff: speakerOffShown(user, activeInterpreter),
        microphoneOff: microphoneOffShown(user),
        cameraOff: cameraOffShown(user),
        mediaShare: mediaShareShown(user),
        minimumBandwidth: minimumBandwidthShown(user, enums),
        vip: !!user && user.vip === true,
        state: stateShown(user, enums),
        dialIn: dialInShown(user, enums)
    }
}

// The state icons in the order a row shows them.
const stateIconOrder = ["speakerOff", "microphoneOff", "cameraOff", "mediaShare", "minimumBandwidth", "vip", "state",
                        "dialIn"]

// The names of the shown state icons, in their order, from the row's flags.
function shownStateIcons(flags) {
    return stateIconOrder.filter(name => flags[name] === true)
}

// The icon for a person's state other than connected.
function stateIcon(state, userStates, icons) {
    switch (state) {
    case userStates.TimedOut:
    case userStates.UserError:
    case userStates.SystemError:
        return icons.iconWarning
    case userStates.LeftRoom:
    case userStates.Quit:
    case userStates.Kicked:
    case userStates.Unknown:
        return icons.iconExitToApp
    case userStates.Updating:
        return icons.iconRefresh
    default:
        return icons.iconCoffee
    }
}

// The icon of one state icon by its name; `state` is the person's state for the "state" icon.
function iconSource(name, state, userStates, icons) {
    switch (name) {
    case "speakerOff":
        return icons.iconVolumeOff
    case "microphoneOff":
        return icons.iconMicOff
    case "cameraOff":
    case "minimumBandwidth":
        return icons.iconVideocamOff
    case "mediaShare":
        return icons.iconMediaShare
    case "vip":
        return icons.iconGrade
    case "state":
        return stateIcon(state, userStates, icons)
    case "dialIn":
        return icons.iconPhone
    }
    return ""
}

// Whether the icon shows in the danger colour.
function iconDanger(name) {
    return name === "speakerOff" || name === "microphoneOff" || name === "cameraOff"
}
