<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>app</name>
    <message>
        <source>tr_error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>tr_app_already_running</source>
        <translation>korvanta is already running.</translation>
    </message>
    <message>
        <source>tr_app_link_not_delivered</source>
        <translation>korvanta is already running but did not take the link. Please try again.</translation>
    </message>
    <message>
        <source>tr_app_corrupted</source>
        <translation>The application seems to be corrupted. Please reinstall or contact support if that does not help</translation>
    </message>
    <message>
        <source>tr_main_window_description</source>
        <translation>Main window</translation>
    </message>
    <message>
        <source>tr_preview_version</source>
        <translation>public preview</translation>
    </message>
    <message>
        <source>tr_name</source>
        <translation>korvanta</translation>
    </message>
</context>
<context>
    <name>infomessage</name>
    <message>
        <source>tr_company_switch_failed</source>
        <translation>Failed to switch company</translation>
    </message>
    <message>
        <source>tr_something_went_wrong</source>
        <translation>Something went wrong</translation>
    </message>
    <message>
        <source>tr_please_try_again</source>
        <translation>Please try again.</translation>
    </message>
    <message>
        <source>tr_group_chat_messages_copied</source>
        <translation>The history of the group chat has been copied to your clipboard</translation>
    </message>
    <message>
        <source>tr_permission_microphone_share_on</source>
        <translation>You have received permission to share your microphone</translation>
    </message>
    <message>
        <source>tr_permission_microphone_share_off</source>
        <translation>You no longer have permission to share your microphone</translation>
    </message>
    <message>
        <source>tr_permission_media_share_on</source>
        <translation>You have received permission to share your screen</translation>
    </message>
    <message>
        <source>tr_permission_media_share_off</source>
        <translation>You no longer have permission to share your screen</translation>
    </message>
    <message>
        <source>tr_permission_group_chat_on</source>
        <translation>You can now write chat messages</translation>
    </message>
    <message>
        <source>tr_permission_group_chat_off</source>
        <translation>You can no longer write chat messages</translation>
    </message>
    <message>
        <source>tr_permission_spectator_on</source>
        <translation>You are now in spectator mode</translation>
    </message>
    <message>
        <source>tr_permission_spectator_off</source>
        <translation>You are no longer in spectator mode</translation>
    </message>
    <message>
        <source>tr_permission_face_camera_share_on</source>
        <translation>You have received permission to share your camera</translation>
    </message>
    <message>
        <source>tr_permission_face_camera_share_off</source>
        <translation>You no longer have permission to share your camera</translation>
    </message>
    <message>
        <source>tr_permission_vip_on</source>
        <translation>You have been marked as VIP</translation>
    </message>
    <message>
        <source>tr_permission_vip_on_description</source>
        <translation>Your camera image is now displayed larger and you have been moved to the top of the participant list.</translation>
    </message>
    <message>
        <source>tr_permission_vip_off</source>
        <translation>Your VIP marker has been removed</translation>
    </message>
    <message>
        <source>tr_hand_lowered_by_mod</source>
        <translation>A moderator lowered your hand</translation>
    </message>
    <message>
        <source>tr_hand_raised</source>
        <translation>You are raising your hand</translation>
    </message>
    <message>
        <source>tr_hand_lowered</source>
        <translation>You lowered your hand</translation>
    </message>
</context>
<context>
    <name>subroom</name>
    <message>
        <source>tr_subroom_format</source>
        <translation>Group %1</translation>
    </message>
    <message>
        <source>tr_waiting_room</source>
        <translation>Waiting room</translation>
    </message>
</context>
<context>
    <name>deploychannel</name>
    <message>
        <source>tr_stable</source>
        <translation>Release</translation>
    </message>
    <message>
        <source>tr_beta</source>
        <translation>Beta</translation>
    </message>
    <message>
        <source>tr_internal</source>
        <translation>Internal</translation>
    </message>
    <message>
        <source>tr_insider</source>
        <translation>Insider</translation>
    </message>
</context>
<context>
    <name>TextField</name>
    <message>
        <source>Placeholder</source>
        <translation>Placeholder</translation>
    </message>
</context>
<context>
    <name>TextFieldMultiline</name>
    <message>
        <source>Placeholder</source>
        <translation>Placeholder</translation>
    </message>
</context>
<context>
    <name>Select</name>
    <message>
        <source>Select</source>
        <translation>Select</translation>
    </message>
</context>
<context>
    <name>Tooltip</name>
    <message>
        <source>Tooltip</source>
        <translation>Tooltip</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_go_back</source>
        <translation>Go back</translation>
    </message>
    <message>
        <source>tr_close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>tr_collapse</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>tr_expand</source>
        <translation>Expand</translation>
    </message>
    <message>
        <source>tr_more_options</source>
        <translation>More options</translation>
    </message>
    <message>
        <source>tr_copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>tr_open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>tr_default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>tr_automatic</source>
        <translation>Automatic</translation>
    </message>
</context>
<context>
    <name>report</name>
    <message>
        <source>tr_headline</source>
        <translation>korvanta meeting attendance list</translation>
    </message>
    <message>
        <source>tr_account</source>
        <translation>Company: %1</translation>
    </message>
    <message>
        <source>tr_room_title</source>
        <translation>Meeting room: %1</translation>
    </message>
    <message>
        <source>tr_subroom_title</source>
        <translation>Group: %1</translation>
    </message>
    <message>
        <source>tr_num_participants</source>
        <translation>Number of attendees: %1</translation>
    </message>
    <message>
        <source>tr_report_time</source>
        <translation>Time of report: %1</translation>
    </message>
    <message>
        <source>tr_admin</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>tr_moderator</source>
        <translation>Moderator</translation>
    </message>
    <message>
        <source>tr_participant</source>
        <translation>Participant</translation>
    </message>
    <message>
        <source>tr_spectator</source>
        <translation>Spectator</translation>
    </message>
    <message>
        <source>tr_vip</source>
        <translation>VIP</translation>
    </message>
</context>
<context>
    <name>device</name>
    <message>
        <source>tr_default_audio_device_name</source>
        <translation>Same as system</translation>
    </message>
    <message>
        <source>tr_type_BLUETOOTH</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>tr_type_EARPIECE</source>
        <translation>Earpiece</translation>
    </message>
    <message>
        <source>tr_type_SPEAKER</source>
        <translation>Speaker</translation>
    </message>
    <message>
        <source>tr_type_USB_DEVICE</source>
        <translation>USB device</translation>
    </message>
    <message>
        <source>tr_type_USB_HEADSET</source>
        <translation>USB headset</translation>
    </message>
    <message>
        <source>tr_type_WIRED_HEADSET</source>
        <translation>Wired headset</translation>
    </message>
    <message>
        <source>tr_type_UNKNOWN</source>
        <translation>Unknown device</translation>
    </message>
    <message>
        <source>tr_select_label_microphone</source>
        <translation>Microphone (%1)</translation>
    </message>
    <message>
        <source>tr_select_label_speaker</source>
        <translation>Speaker (%1)</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_notifications_off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>tr_notifications_discreet</source>
        <translation>Discreet</translation>
    </message>
    <message>
        <source>tr_notifications_normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>tr_language_en</source>
        <translation>English</translation>
    </message>
    <message>
        <source>tr_language_de</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>tr_about_text</source>
        <translation>korvanta is a product of its publisher. All rights reserved. Use of this software is subject to the licence terms that came with it.</translation>
    </message>
    <message>
        <source>tr_license_note_ffmpeg</source>
        <translation>This software uses libraries from the FFmpeg project under the LGPLv2.1</translation>
    </message>
</context>
<context>
    <name>accessible</name>
    <message>
        <source>tr_in_waiting_room</source>
        <translation>You are in the waiting room of</translation>
    </message>
    <message>
        <source>tr_ann_room_joined</source>
        <translation>You are now in %1</translation>
    </message>
    <message>
        <source>tr_room</source>
        <translation>Room</translation>
    </message>
    <message>
        <source>tr_breakout_group</source>
        <translation>Breakout group</translation>
    </message>
    <message>
        <source>tr_ann_alone_in_room</source>
        <translation>you are alone in this room.</translation>
    </message>
    <message>
        <source>tr_ann_there_is_one_participant_online</source>
        <translation>there is one other participant in the room with you.</translation>
    </message>
    <message>
        <source>tr_ann_there_are_participants_online</source>
        <translation>there are %1 other participants in this room with you.</translation>
    </message>
    <message>
        <source>tr_ann_entered_update_available_view</source>
        <translation>There is an update available for korvanta.</translation>
    </message>
    <message>
        <source>tr_ann_entered_room_error</source>
        <translation>Unfortunately this room can not be joined.</translation>
    </message>
    <message>
        <source>tr_ann_entered_network_error</source>
        <translation>A network error has occurred.</translation>
    </message>
    <message>
        <source>tr_ann_entered_home_view</source>
        <translation>You are now on your Home view.</translation>
    </message>
    <message>
        <source>tr_ann_connecting_to_room</source>
        <translation>Connection is being established ...</translation>
    </message>
    <message>
        <source>tr_ann_entered_login_view</source>
        <translation>You are now in the login screen.</translation>
    </message>
    <message>
        <source>tr_ann_entered_coffee_break</source>
        <translation>You have entered the coffee break. No one can hear or see you until you leave the coffee break.</translation>
    </message>
    <message>
        <source>tr_ann_left_coffee_break</source>
        <translation>You have left the coffee break.</translation>
    </message>
    <message>
        <source>tr_ann_user_joined_room</source>
        <translation>%1 has entered your room.</translation>
    </message>
    <message>
        <source>tr_ann_user_left_room</source>
        <translation>%1 has left your room.</translation>
    </message>
    <message>
        <source>tr_ann_private_message_received</source>
        <translation>You have received a direct message from %1.</translation>
    </message>
    <message>
        <source>tr_message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>tr_ann_new_group_chat_message</source>
        <translation>%1 posted a new message in the group chat.</translation>
    </message>
    <message>
        <source>tr_ann_microphone_is_turned_on</source>
        <translation>Your microphone has been turned on. Microphone: %1</translation>
    </message>
    <message>
        <source>tr_ann_microphone_is_turned_off</source>
        <translation>Your microphone has been turned off.</translation>
    </message>
    <message>
        <source>tr_ann_camera_is_turned_on</source>
        <translation>Your camera has been turned on. Camera: %1</translation>
    </message>
    <message>
        <source>tr_ann_camera_is_turned_on_vip</source>
        <translation>Your camera has been turned on, visible only to VIPs. Camera: %1</translation>
    </message>
    <message>
        <source>tr_ann_camera_is_turned_off</source>
        <translation>Your camera has been turned off.</translation>
    </message>
    <message>
        <source>tr_ann_media_share_is_turned_off</source>
        <translation>Your media share has been stopped.</translation>
    </message>
    <message>
        <source>tr_ann_media_share_is_turned_on_screen</source>
        <translation>Your screen is now shared. Screen: %1</translation>
    </message>
    <message>
        <source>tr_ann_media_share_is_turned_on_second_cam</source>
        <translation>Your second camera is now shared. Camera: %1</translation>
    </message>
    <message>
        <source>tr_ann_media_share_is_turned_on_application</source>
        <translation>Your selected application is now shared. Application: %1</translation>
    </message>
    <message>
        <source>tr_ann_users_want_to_join_room</source>
        <translation>Participants are waiting to join</translation>
    </message>
    <message>
        <source>tr_ann_talking_participant</source>
        <translation>%1 is talking</translation>
    </message>
    <message>
        <source>tr_panel</source>
        <translation>Panel</translation>
    </message>
    <message>
        <source>tr_subiew_title</source>
        <translation>Header of %1</translation>
    </message>
    <message>
        <source>tr_press_to_go_back</source>
        <translation>Press to go back</translation>
    </message>
    <message>
        <source>tr_press_to_close_dialog</source>
        <translation>Press Escape to close this dialog.</translation>
    </message>
    <message>
        <source>tr_accordion_menu</source>
        <translation>Accordion menu</translation>
    </message>
    <message>
        <source>tr_context_menu</source>
        <translation>Context menu</translation>
    </message>
</context>
<context>
    <name>waitingroom</name>
    <message>
        <source>tr_waiting_room_description</source>
        <translation>We have informed the moderator that you are waiting</translation>
    </message>
</context>
<context>
    <name>infomessage</name>
    <message>
        <source>tr_hands_raised_message</source>
        <translation>A participant has raised their hand</translation>
    </message>
</context>
<context>
    <name>infomessage</name>
    <message>
        <source>tr_video_device_detected</source>
        <translation>Camera connected</translation>
    </message>
    <message>
        <source>tr_video_device_removed</source>
        <translation>Camera disconnected</translation>
    </message>
</context>
<context>
    <name>app</name>
    <message>
        <source>tr_screen_frame_title</source>
        <translation>korvanta - screen is being shared</translation>
    </message>
</context>
</TS>
