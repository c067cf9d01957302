import QtQuick
import QtTest
import qtvexo 1.0
import Quintel
import Korvanta.Util

TestCase {
    id: testCase
    name: "UtilUsers"

    // Stands in for the main window's current room and waiting-user groups.
    Item {
        id: app
        property QtObject currentRoom: null
        property QtObject waitingUserSubroomModel: QtObject {
            signal usersChanged()
            property var assignment: ({})
            function getUsersForSubroomId(subroomId) {
                return assignment[subroomId] !== undefined ? assignment[subroomId] : null
            }
        }
    }

    function cleanup() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        app.currentRoom = null
        app.waitingUserSubroomModel.assignment = {}
    }

    Component {
        id: speakerSettings
        SpeakerViewSettings {}
    }

    function test_speaker_view_settings_data() {
        return [
            { tag: "desktop", web: false, crossfade: true, thumbs: -1, media: true },
            { tag: "web", web: true, crossfade: false, thumbs: 13, media: false }
        ]
    }

    function test_speaker_view_settings(data) {
        if (data.web)
            Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformWasm
        const settings = createTemporaryObject(speakerSettings, testCase)
        compare(settings.enableSpeakerVideoCrossfade, data.crossfade)
        compare(settings.maxFaceVideoThumbVideoCount, data.thumbs)
        compare(settings.showMediaThumbnails, data.media)
        compare([settings.promotionTimerInterval, settings.activeContributorThresholdTime,
                 settings.activeContributorCooldownTime, settings.minThresholdTime, settings.maxThresholdTime,
                 settings.importanceDeterminatorTimerInterval], [1200, 1500, 20000, 1200, 1500, 1000])
        compare([settings.decayFactor, settings.growthFactor, settings.downstreamCutoffImportanceThreshold],
                [0.05, 0.5, 0.5])
        compare([settings.mediaSplitLayoutLeftMinWidth, settings.mediaSplitLayoutLeftMaxWidth,
                 settings.mediaSplitLayoutLeftPhoneWidth, settings.mediaSplitLayoutLeftTabletWidth,
                 settings.participantThumbVideosMaxAutoHeight, settings.participantThumbVideosMinHeight,
                 settings.participantThumbVideosPhoneLandscapeHeight,
                 settings.participantThumbVideosPhonePortraitHeight], [216, 864, 230, 320, 144, 64, 56, 96])
        settings.promotionTimerInterval = 800
        compare(settings.promotionTimerInterval, 800, "the selection's values can be tuned at run time")
    }

    Component {
        id: spectatorComponent
        SpectatorUtilities {}
    }

    function test_spectators_outside_a_live_room_data() {
        return [
            { tag: "no room", room: null, enabled: false },
            { tag: "room without spectators", room: { allowSpectators: false }, enabled: false },
            { tag: "room with spectators", room: { allowSpectators: true }, enabled: true }
        ]
    }

    function test_spectators_outside_a_live_room(data) {
        const utilities = createTemporaryObject(spectatorComponent, testCase)
        app.currentRoom = data.room ? roomComponent.createObject(testCase, data.room) : null
        compare(utilities.spectatorFeatureEnabledInRoom, data.enabled)
        verify(utilities.spectators.sourceModel === (data.enabled ? App.userModel : null),
               "the user list is fed only while the room allows spectators")
        compare(utilities.spectators.filterFlagsUserType, UserProxyModel.FilterFlagsUserTypeSpectator)
        verify(utilities.spectators.excludeSelf)
        compare(utilities.spectatorCountWithoutSelf, 0)
        compare(utilities.spectatorCount, 0)
    }

    Component {
        id: roomComponent
        QtObject { property bool allowSpectators: false }
    }

    Component {
        id: selfUserInfo
        PlatformSelfUserInfo {}
    }

    Component {
        id: directoryModel
        QtObject { property QtObject selfUser: null }
    }

    Component {
        id: directoryUser
        QtObject {
            property string name
            property string email
            property string initials
            property string city
        }
    }

    function user(name, city) {
        return directoryUser.createObject(testCase, { name: name, email: name.toLowerCase() + "@example.com",
                                                      initials: name.slice(0, 2).toUpperCase(), city: city })
    }

    function fields(info) {
        return [info.name, info.email, info.initials, info.city]
    }

    function test_self_user_kept_while_the_directory_reloads() {
        const model = directoryModel.createObject(testCase)
        const info = createTemporaryObject(selfUserInfo, testCase, { userModel: model })
        compare(fields(info), ["", "", "", ""])
        model.selfUser = user("Ada", "London")
        compare(fields(info), ["Ada", "ada@example.com", "AD", "London"])
        model.selfUser.city = "Paris"
        compare(info.city, "Paris", "the entry is read while it is there")
        model.selfUser = null
        compare(fields(info), ["Ada", "ada@example.com", "AD", "London"], "the values copied at the change")
        model.selfUser = user("Grace", "Arlington")
        compare(fields(info), ["Grace", "grace@example.com", "GR", "Arlington"])
        model.selfUser = null
        compare(fields(info), ["Grace", "grace@example.com", "GR", "Arlington"])
    }

    function test_self_user_present_before_is_not_cached() {
        const model = directoryModel.createObject(testCase, { selfUser: user("Ada", "London") })
        const info = createTemporaryObject(selfUserInfo, testCase, { userModel: model })
        compare(fields(info), ["Ada", "ada@example.com", "AD", "London"])
        model.selfUser = null
        compare(fields(info), ["", "", "", ""])
    }

    function test_self_user_without_directory() {
        const info = createTemporaryObject(selfUserInfo, testCase, { userModel: null })
        compare(fields(info), ["", "", "", ""])
    }

    function test_self_user_reads_the_company_directory() {
        const info = createTemporaryObject(selfUserInfo, testCase)
        verify(App.platformManager.userModel !== null)
        verify(info.userModel === App.platformManager.userModel)
        const entry = App.platformManager.userModel.selfUser
        compare(fields(info), entry ? [entry.name, entry.email, entry.initials, entry.city] : ["", "", "", ""])
    }

    Component {
        id: waitingCount
        WaitingUserSubroomUserCountHelper {}
    }

    function test_waiting_user_count() {
        const model = app.waitingUserSubroomModel
        model.assignment = { "group-1": ["u1", "u2"], "group-2": ["u3"] }
        const helper = createTemporaryObject(waitingCount, testCase, { subroomId: "group-1" })
        verify(helper.model === model)
        compare(helper.userCount, 2)
        helper.subroomId = "group-2"
        compare(helper.userCount, 1)
        model.assignment = { "group-2": ["u3", "u4", "u5"] }
        compare(helper.userCount, 1, "counted again only on the model's signal")
        model.usersChanged()
        compare(helper.userCount, 3)
        helper.subroomId = "group-9"
        compare(helper.userCount, 0, "a group nobody waits for")
        helper.subroomId = "group-2"
        compare(helper.userCount, 3)
        helper.subroomId = ""
        compare(helper.userCount, 3, "clearing the group keeps the count")
        model.usersChanged()
        compare(helper.userCount, 3)
    }
}
