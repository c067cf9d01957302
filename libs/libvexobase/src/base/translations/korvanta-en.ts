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
</context>
</TS>
