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
        <source>tr_reduced</source>
        <translation>Reduced</translation>
    </message>
    <message>
        <source>tr_normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>tr_background_blur_off_title</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>tr_background_blur_medium_title</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>tr_background_blur_strong_title</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>tr_background_blur_pixel_title</source>
        <translation>Pixelate</translation>
    </message>
    <message>
        <source>tr_background_blur_full_title</source>
        <translation>Full</translation>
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
    <name>app</name>
    <message>
        <source>tr_terms_appendix2</source>
        <translation>Licenses</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_privacy</source>
        <translation>Privacy Policy Statement</translation>
    </message>
    <message>
        <source>tr_terms_of_use</source>
        <translation>Terms and Conditions</translation>
    </message>
</context>
<context>
    <name>device</name>
    <message>
        <source>tr_waiting_for_device</source>
        <translation>Please wait a moment while the device starts.</translation>
    </message>
</context>
<context>
    <name>chat</name>
    <message>
        <source>tr_characters_count_reach_limit</source>
        <translation>A few characters left</translation>
    </message>
    <message>
        <source>tr_no_characters_left</source>
        <translation>No characters left</translation>
    </message>
    <message>
        <source>tr_message_invalid</source>
        <translation>The message is too long</translation>
    </message>
</context>
<context>
    <name>error</name>
    <message>
        <source>tr_breaklines_not_allowed</source>
        <translation>Breaklines are not allowed</translation>
    </message>
    <message>
        <source>tr_text_update_conflict</source>
        <translation>While you were editing, the text was updated by another user. Click "Cancel" to avoid overwriting and review their changes</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>tr_save</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>tr_hide_advanced_settings</source>
        <translation>Close advanced settings</translation>
    </message>
    <message>
        <source>tr_need_help</source>
        <translation>Do you need help?</translation>
    </message>
    <message>
        <source>tr_retry</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>tr_show_advanced_settings</source>
        <translation>Open advanced settings</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_settings</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>accessible</name>
    <message>
        <source>tr_connecting</source>
        <translation>Connection is being established.</translation>
    </message>
</context>
<context>
    <name>networkerror</name>
    <message>
        <source>tr_network_support</source>
        <translation>Open network support page</translation>
    </message>
    <message>
        <source>tr_try_to_connect_anyway</source>
        <translation>Try to connect anyway</translation>
    </message>
    <message>
        <source>tr_open_network_settings</source>
        <translation>Open network settings</translation>
    </message>
    <message>
        <source>tr_proxy_auth_required_title</source>
        <translation>Proxy authentication required</translation>
    </message>
    <message>
        <source>tr_proxy_auth_required_desc</source>
        <translation>The proxy that you are using is requesting authorization credentials.</translation>
    </message>
    <message>
        <source>tr_checking_network_title</source>
        <translation>Your connection is being tested</translation>
    </message>
    <message>
        <source>tr_checking_network_desc</source>
        <translation>We are making sure that your network configuration can access our services.</translation>
    </message>
    <message>
        <source>tr_network_error_proxy_title</source>
        <translation>Proxy problems detected</translation>
    </message>
    <message>
        <source>tr_network_error_proxy_desc</source>
        <translation>Please verify that your proxy configuration meets korvanta network requirements.</translation>
    </message>
    <message>
        <source>tr_network_error_direct_title</source>
        <translation>Network problems detected</translation>
    </message>
    <message>
        <source>tr_network_error_direct_desc</source>
        <translation>Please verify that your network configuration meets the korvanta network requirements.</translation>
    </message>
</context>
<context>
    <name>app</name>
    <message>
        <source>tr_connection_timeout_title</source>
        <translation>This is taking longer
than expected</translation>
    </message>
    <message>
        <source>tr_connection_timeout_description</source>
        <translation>It appears that the connection cannot be established. Please make sure that you are connected to the internet.</translation>
    </message>
    <message>
        <source>tr_run_network_check</source>
        <translation>Run network check</translation>
    </message>
    <message>
        <source>tr_back_to_home</source>
        <translation>Back to room list</translation>
    </message>
    <message>
        <source>tr_back_to_login</source>
        <translation>Back to login</translation>
    </message>
</context>
<context>
    <name>roomerror</name>
    <message>
        <source>tr_other_client_connected_title</source>
        <translation>Joined from another device</translation>
    </message>
    <message>
        <source>tr_other_client_connected_desc</source>
        <translation>You were disconnected because you joined the room from another device.</translation>
    </message>
    <message>
        <source>tr_room_quota_exceeded_title</source>
        <translation>Room is full</translation>
    </message>
    <message>
        <source>tr_room_quota_exceeded_desc</source>
        <translation>This room is currently at maximum capacity. Please contact the owner of this room.</translation>
    </message>
    <message>
        <source>tr_insufficient_permissions_title</source>
        <translation>Insufficient permissions</translation>
    </message>
    <message>
        <source>tr_insufficient_permissions_desc</source>
        <translation>You are not permitted to enter this room. Please contact the owner of this room.</translation>
    </message>
    <message>
        <source>tr_token_outdated_title</source>
        <translation>Room access expired</translation>
    </message>
    <message>
        <source>tr_token_outdated_desc</source>
        <translation>Please enter this room again with a recent link or contact the owner of this room.</translation>
    </message>
    <message>
        <source>tr_meeting_ended_title</source>
        <translation>Meeting ended</translation>
    </message>
    <message>
        <source>tr_meeting_ended_desc</source>
        <translation>This meeting is no longer accessible. Please contact the moderator for further details.</translation>
    </message>
    <message>
        <source>tr_room_deleted_title</source>
        <translation>Room unavailable</translation>
    </message>
    <message>
        <source>tr_room_deleted_desc</source>
        <translation>The room is no longer accessible. Please contact the administrator for further details.</translation>
    </message>
    <message>
        <source>tr_unknown_error_title</source>
        <translation>Unexpected error occurred</translation>
    </message>
    <message>
        <source>tr_unknown_error_desc_%1</source>
        <translation>Please try to restart korvanta or contact the
korvanta support team. Error code: %1</translation>
    </message>
    <message>
        <source>tr_open_support_center</source>
        <translation>&lt;u&gt;Open support center&lt;/u&gt;</translation>
    </message>
</context>
<context>
    <name>app_crash</name>
    <message>
        <source>tr_app_crash_title</source>
        <translation>korvanta Quit Unexpectedly</translation>
    </message>
    <message>
        <source>tr_app_crash_desc</source>
        <translation>To help us identify and fix this issue, please reach out to our support team with a brief description of what you were doing before the crash.
We appreciate your help!</translation>
    </message>
    <message>
        <source>tr_contact_support</source>
        <translation>Contact support</translation>
    </message>
    <message>
        <source>tr_continue</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>entry</name>
    <message>
        <source>tr_join_with_inivitation</source>
        <translation>Join a Meeting</translation>
    </message>
    <message>
        <source>tr_sign_in_with_account</source>
        <translation>Sign in with korvanta account</translation>
    </message>
    <message>
        <source>tr_guest_join_info_title</source>
        <translation>Join meeting</translation>
    </message>
    <message>
        <source>tr_guest_join_info_instruction</source>
        <translation>&lt;b&gt;Click on your invitation link now if you want to join the meeting.&lt;/b&gt;&lt;br&gt;You do not need your own account.</translation>
    </message>
    <message>
        <source>tr_need_help</source>
        <translation>Do you need help?</translation>
    </message>
    <message>
        <source>tr_open_support_center</source>
        <translation>&lt;u&gt;Open support center&lt;/u&gt;</translation>
    </message>
    <message>
        <source>tr_email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>tr_password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>tr_sign_in</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>tr_login_error_provide_credentials</source>
        <translation>&lt;b&gt;Login failed&lt;/b&gt; – please provide your email and password.</translation>
    </message>
    <message>
        <source>tr_login_error_wrong_credentials</source>
        <translation>&lt;b&gt;Login failed&lt;/b&gt; – please check your email and password.</translation>
    </message>
    <message>
        <source>tr_login_error_refresh_token_expired</source>
        <translation>Your session has expired. Please log in.</translation>
    </message>
    <message>
        <source>tr_login_error_timeout</source>
        <translation>&lt;b&gt;Login failed&lt;/b&gt; – please check your internet connection or &lt;a href=&quot;network-check&quot;&gt;run a network check&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>tr_login_error_unkown_error</source>
        <translation>&lt;b&gt;Login failed&lt;/b&gt; – an unknown error occurred! Please try again or &lt;a href=&quot;network-check&quot;&gt;run a network check&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>tr_login_error_timeout_no_network_check</source>
        <translation>&lt;b&gt;Login failed&lt;/b&gt; – please check your internet connection.</translation>
    </message>
    <message>
        <source>tr_login_error_unkown_error_no_network_check</source>
        <translation>&lt;b&gt;Login failed&lt;/b&gt; – an unknown error occurred! Please try again.</translation>
    </message>
    <message>
        <source>tr_forgot_password</source>
        <translation>Forgot password?</translation>
    </message>
    <message>
        <source>tr_login_form_totp_title</source>
        <translation>Two-factor authentication</translation>
    </message>
    <message>
        <source>tr_login_form_totp_description</source>
        <translation>Please enter the 6-digit code that appears in your authentication app.</translation>
    </message>
    <message>
        <source>tr_verify_code</source>
        <translation>Verify code</translation>
    </message>
    <message>
        <source>tr_use_recovery_code</source>
        <translation>Use recovery code</translation>
    </message>
    <message>
        <source>tr_login_form_recovery_code_description</source>
        <translation>Unable to access your authentication app?
Use one of your recovery codes instead.</translation>
    </message>
    <message>
        <source>tr_use_authentication_app</source>
        <translation>Use authentication app</translation>
    </message>
    <message>
        <source>tr_totp_error_empty_input</source>
        <translation>Please enter your verification code.</translation>
    </message>
    <message>
        <source>tr_recovery_code_error_empty</source>
        <translation>Please enter your recovery code.</translation>
    </message>
    <message>
        <source>tr_totp_error_input_characters_missing</source>
        <translation>Your verification code must be 6 digits.</translation>
    </message>
    <message>
        <source>tr_verification_error_provide_valid_code</source>
        <translation>The code entered is invalid. Please try again.</translation>
    </message>
    <message>
        <source>tr_verification_error_timeout</source>
        <translation>It looks like you are offline. Please check your network  and try again.</translation>
    </message>
    <message>
        <source>tr_verification_error_unknown</source>
        <translation>An unknown error occurred during verification. Please try again.</translation>
    </message>
    <message>
        <source>tr_totp_error_expired_session_title</source>
        <translation>Authentication has failed</translation>
    </message>
    <message>
        <source>tr_totp_error_expired_session_description</source>
        <translation>You have been inactive for a while.
For security reasons, you need to sign in again.</translation>
    </message>
    <message>
        <source>tr_back_to_signin</source>
        <translation>Back to sign in</translation>
    </message>
    <message>
        <source>tr_totp_placeholder</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>tr_recovery_code_placeholder</source>
        <translation>Your recovery code</translation>
    </message>
</context>
<context>
    <name>magiclogintokenerror</name>
    <message>
        <source>tr_token_outdated_title</source>
        <translation>Access expired</translation>
    </message>
    <message>
        <source>tr_refresh_token_expired_error_title</source>
        <translation>Your session has expired</translation>
    </message>
    <message>
        <source>tr_generic_error_title</source>
        <translation>Something went wrong...</translation>
    </message>
    <message>
        <source>tr_generic_error_desc</source>
        <translation>Please revisit your authentication provider and try again.</translation>
    </message>
    <message>
        <source>tr_need_help</source>
        <translation>Do you need help?</translation>
    </message>
    <message>
        <source>tr_open_support_center</source>
        <translation>&lt;u&gt;Open support center&lt;/u&gt;</translation>
    </message>
    <message>
        <source>tr_visit_authentication_provider</source>
        <translation>Visit authentication provider</translation>
    </message>
    <message>
        <source>tr_login_with_korvanta_account</source>
        <translation>Log in with an korvanta account</translation>
    </message>
</context>
<context>
    <name>accessible</name>
    <message>
        <source>tr_home_view</source>
        <translation>Home view</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>tr_loading_content</source>
        <translation>Content is being loaded.</translation>
    </message>
    <message>
        <source>tr_select</source>
        <translation>Select</translation>
    </message>
</context>
<context>
    <name>app</name>
    <message>
        <source>tr_switch_company</source>
        <translation>Switch company</translation>
    </message>
    <message>
        <source>tr_select_company</source>
        <translation>Select company</translation>
    </message>
    <message>
        <source>tr_edit_profile</source>
        <translation>Edit profile</translation>
    </message>
    <message>
        <source>tr_company_general_settings</source>
        <translation>Company settings</translation>
    </message>
    <message>
        <source>tr_company_general_settings_title</source>
        <translation>Company settings&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>tr_company_management</source>
        <translation>Company management</translation>
    </message>
    <message>
        <source>tr_logout</source>
        <translation>Logout</translation>
    </message>
</context>
<context>
    <name>dialog</name>
    <message>
        <source>tr_dialog_logout_title</source>
        <translation>Logout</translation>
    </message>
    <message>
        <source>tr_dialog_logout_description</source>
        <translation>You will be logged out and your login information will be deleted.</translation>
    </message>
    <message>
        <source>tr_logout</source>
        <translation>Logout</translation>
    </message>
</context>
<context>
    <name>entry</name>
    <message>
        <source>tr_quick_setup_headline</source>
        <translation>You're about to join</translation>
    </message>
    <message>
        <source>tr_join_room</source>
        <translation>Join room</translation>
    </message>
    <message>
        <source>tr_new_version_available</source>
        <translation>A new update is available</translation>
    </message>
    <message>
        <source>tr_downloading_new_version</source>
        <translation>Downloading new version</translation>
    </message>
    <message>
        <source>tr_install_update</source>
        <translation>Install update</translation>
    </message>
    <message>
        <source>tr_skip_update</source>
        <translation>Skip update</translation>
    </message>
</context>
<context>
    <name>device</name>
    <message>
        <source>tr_camera_disabled</source>
        <translation>Camera is turned off</translation>
    </message>
    <message>
        <source>tr_no_camera_available</source>
        <translation>No camera connected</translation>
    </message>
</context>
<context>
    <name>infomessage</name>
    <message>
        <source>tr_camera_access_denied_title</source>
        <translation>korvanta is not allowed to access your camera</translation>
    </message>
    <message>
        <source>tr_camera_error_title</source>
        <translation>The camera isn't responding</translation>
    </message>
</context>
<context>
    <name>onboarding</name>
    <message>
        <source>tr_welcome_title</source>
        <translation>Welcome to korvanta</translation>
    </message>
    <message>
        <source>tr_welcome_description</source>
        <translation>Personalize your experience before you begin.</translation>
    </message>
    <message>
        <source>tr_continue</source>
        <translation>Continue</translation>
    </message>
</context>
<context>
    <name>update</name>
    <message>
        <source>tr_discover_whats_new</source>
        <translation>Discover what's new</translation>
    </message>
    <message>
        <source>tr_got_it</source>
        <translation>Got it</translation>
    </message>
</context>
<context>
    <name>roomerror</name>
    <message>
        <source>tr_version_outdated_title</source>
        <translation>korvanta update required</translation>
    </message>
    <message>
        <source>tr_version_outdated_desc</source>
        <translation>Please download and install the latest version to continue using korvanta.</translation>
    </message>
    <message>
        <source>tr_get_new_version</source>
        <translation>Download latest version</translation>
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
<context>
    <name>networkerror</name>
    <message>
        <source>tr_port_check_realtime_channel</source>
        <translation>Realtime channel</translation>
    </message>
    <message>
        <source>tr_port_check_video_channel</source>
        <translation>Video channel</translation>
    </message>
</context>
</TS>
