<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>app</name>
    <message>
        <source>tr_error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>tr_app_already_running</source>
        <translation>korvanta läuft bereits.</translation>
    </message>
    <message>
        <source>tr_app_link_not_delivered</source>
        <translation>korvanta läuft bereits, hat den Link aber nicht angenommen. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>tr_app_corrupted</source>
        <translation>Die Anwendungsdateien sind beschädigt. Bitte installieren Sie korvanta neu. Kontaktieren Sie den Kundendienst, falls dies nicht helfen sollte</translation>
    </message>
    <message>
        <source>tr_main_window_description</source>
        <translation>Hauptfenster</translation>
    </message>
    <message>
        <source>tr_preview_version</source>
        <translation>öffentliche Vorschau</translation>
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
        <translation>Der Wechsel des Unternehmens ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>tr_something_went_wrong</source>
        <translation>Etwas ist schiefgelaufen</translation>
    </message>
    <message>
        <source>tr_please_try_again</source>
        <translation>Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>tr_group_chat_messages_copied</source>
        <translation>Der Verlauf des Gruppenchats wurde in Ihre Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>tr_permission_microphone_share_on</source>
        <translation>Du hast die Berechtigung erhalten, dein Mikrofon freizugeben</translation>
    </message>
    <message>
        <source>tr_permission_microphone_share_off</source>
        <translation>Du hast keine Berechtigung mehr, dein Mikrofon freizugeben</translation>
    </message>
    <message>
        <source>tr_permission_media_share_on</source>
        <translation>Du hast die Berechtigung erhalten, deinen Bildschirm zu teilen</translation>
    </message>
    <message>
        <source>tr_permission_media_share_off</source>
        <translation>Du hast keine Berechtigung mehr, deinen Bildschirm zu teilen</translation>
    </message>
    <message>
        <source>tr_permission_group_chat_on</source>
        <translation>Du kannst jetzt Chatnachrichten schreiben</translation>
    </message>
    <message>
        <source>tr_permission_group_chat_off</source>
        <translation>Du kannst keine Chatnachrichten mehr schreiben</translation>
    </message>
    <message>
        <source>tr_permission_spectator_on</source>
        <translation>Du bist jetzt im Zuschauermodus</translation>
    </message>
    <message>
        <source>tr_permission_spectator_off</source>
        <translation>Du bist nicht mehr im Zuschauermodus</translation>
    </message>
    <message>
        <source>tr_permission_face_camera_share_on</source>
        <translation>Du hast die Berechtigung erhalten, deine Kamera freizugeben</translation>
    </message>
    <message>
        <source>tr_permission_face_camera_share_off</source>
        <translation>Du hast keine Berechtigung mehr, deine Kamera freizugeben</translation>
    </message>
    <message>
        <source>tr_permission_vip_on</source>
        <translation>Du wurdest als VIP markiert</translation>
    </message>
    <message>
        <source>tr_permission_vip_on_description</source>
        <translation>Dein Kamerabild wird jetzt größer angezeigt, und du stehst jetzt ganz oben in der Teilnehmerliste.</translation>
    </message>
    <message>
        <source>tr_permission_vip_off</source>
        <translation>Deine VIP-Markierung wurde entfernt</translation>
    </message>
    <message>
        <source>tr_hand_lowered_by_mod</source>
        <translation>Ein Moderator hat deine Hand gesenkt</translation>
    </message>
    <message>
        <source>tr_hand_raised</source>
        <translation>Du hebst deine Hand</translation>
    </message>
    <message>
        <source>tr_hand_lowered</source>
        <translation>Du hast deine Hand gesenkt</translation>
    </message>
</context>
<context>
    <name>subroom</name>
    <message>
        <source>tr_subroom_format</source>
        <translation>Gruppe %1</translation>
    </message>
    <message>
        <source>tr_waiting_room</source>
        <translation>Warteraum</translation>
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
        <translation>Platzhalter</translation>
    </message>
</context>
<context>
    <name>TextFieldMultiline</name>
    <message>
        <source>Placeholder</source>
        <translation>Platzhalter</translation>
    </message>
</context>
<context>
    <name>Select</name>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
</context>
<context>
    <name>Tooltip</name>
    <message>
        <source>Tooltip</source>
        <translation>Kurzinfo</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_go_back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>tr_close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>tr_collapse</source>
        <translation>Einklappen</translation>
    </message>
    <message>
        <source>tr_expand</source>
        <translation>Ausklappen</translation>
    </message>
    <message>
        <source>tr_more_options</source>
        <translation>Weitere Optionen</translation>
    </message>
    <message>
        <source>tr_copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>tr_open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>tr_default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>tr_automatic</source>
        <translation>Automatisch</translation>
    </message>
</context>
<context>
    <name>report</name>
    <message>
        <source>tr_headline</source>
        <translation>korvanta Meeting Anwesenheitsliste</translation>
    </message>
    <message>
        <source>tr_account</source>
        <translation>Company: %1</translation>
    </message>
    <message>
        <source>tr_room_title</source>
        <translation>Meetingraum: %1</translation>
    </message>
    <message>
        <source>tr_subroom_title</source>
        <translation>Gruppe: %1</translation>
    </message>
    <message>
        <source>tr_num_participants</source>
        <translation>Anzahl der Anwesenden: %1</translation>
    </message>
    <message>
        <source>tr_report_time</source>
        <translation>Zeitpunkt des Berichts: %1</translation>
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
        <translation>Teilnehmender</translation>
    </message>
    <message>
        <source>tr_spectator</source>
        <translation>Zuschauer</translation>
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
        <translation>Wie System</translation>
    </message>
    <message>
        <source>tr_type_BLUETOOTH</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>tr_type_EARPIECE</source>
        <translation>Hörmuschel</translation>
    </message>
    <message>
        <source>tr_type_SPEAKER</source>
        <translation>Lautsprecher</translation>
    </message>
    <message>
        <source>tr_type_USB_DEVICE</source>
        <translation>USB-Gerät</translation>
    </message>
    <message>
        <source>tr_type_USB_HEADSET</source>
        <translation>USB-Headset</translation>
    </message>
    <message>
        <source>tr_type_WIRED_HEADSET</source>
        <translation>Kabel-Headset</translation>
    </message>
    <message>
        <source>tr_type_UNKNOWN</source>
        <translation>Unbekanntes Gerät</translation>
    </message>
    <message>
        <source>tr_select_label_microphone</source>
        <translation>Mikrofon (%1)</translation>
    </message>
    <message>
        <source>tr_select_label_speaker</source>
        <translation>Lautsprecher (%1)</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_notifications_off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>tr_notifications_discreet</source>
        <translation>Dezent</translation>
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
        <translation>korvanta ist ein Produkt seines Herausgebers. Alle Rechte vorbehalten. Für die Nutzung dieser Software gelten die mitgelieferten Lizenzbedingungen.</translation>
    </message>
    <message>
        <source>tr_license_note_ffmpeg</source>
        <translation>Diese Software verwendet Bibliotheken des FFmpeg-Projekts unter der LGPLv2.1</translation>
    </message>
</context>
<context>
    <name>accessible</name>
    <message>
        <source>tr_in_waiting_room</source>
        <translation>Sie befinden sich im Warteraum von</translation>
    </message>
    <message>
        <source>tr_ann_room_joined</source>
        <translation>Sie sind jetzt in %1</translation>
    </message>
    <message>
        <source>tr_room</source>
        <translation>Raum</translation>
    </message>
    <message>
        <source>tr_breakout_group</source>
        <translation>Gruppenraum</translation>
    </message>
    <message>
        <source>tr_ann_alone_in_room</source>
        <translation>Sie sind allein in diesem Raum.</translation>
    </message>
    <message>
        <source>tr_ann_there_is_one_participant_online</source>
        <translation>außer Ihnen ist noch eine weitere Person im Raum.</translation>
    </message>
    <message>
        <source>tr_ann_there_are_participants_online</source>
        <translation>außer Ihnen sind noch %1 weitere Personen in diesem Raum.</translation>
    </message>
    <message>
        <source>tr_ann_entered_update_available_view</source>
        <translation>Für korvanta ist ein Update verfügbar.</translation>
    </message>
    <message>
        <source>tr_ann_entered_room_error</source>
        <translation>Diesem Raum kann leider nicht beigetreten werden.</translation>
    </message>
    <message>
        <source>tr_ann_entered_network_error</source>
        <translation>Ein Netzwerkfehler ist aufgetreten.</translation>
    </message>
    <message>
        <source>tr_ann_entered_home_view</source>
        <translation>Sie sind jetzt auf Ihrer Startseite.</translation>
    </message>
    <message>
        <source>tr_ann_connecting_to_room</source>
        <translation>Die Verbindung wird hergestellt ...</translation>
    </message>
    <message>
        <source>tr_ann_entered_login_view</source>
        <translation>Sie sind jetzt auf der Anmeldeseite.</translation>
    </message>
    <message>
        <source>tr_ann_entered_coffee_break</source>
        <translation>Sie sind jetzt in der Kaffeepause. Niemand kann Sie hören oder sehen, bis Sie die Kaffeepause verlassen.</translation>
    </message>
    <message>
        <source>tr_ann_left_coffee_break</source>
        <translation>Sie haben die Kaffeepause verlassen.</translation>
    </message>
    <message>
        <source>tr_ann_user_joined_room</source>
        <translation>%1 hat Ihren Raum betreten.</translation>
    </message>
    <message>
        <source>tr_ann_user_left_room</source>
        <translation>%1 hat Ihren Raum verlassen.</translation>
    </message>
    <message>
        <source>tr_ann_private_message_received</source>
        <translation>Sie haben eine Direktnachricht von %1 erhalten.</translation>
    </message>
    <message>
        <source>tr_message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>tr_ann_new_group_chat_message</source>
        <translation>%1 hat eine neue Nachricht im Gruppenchat geschrieben.</translation>
    </message>
    <message>
        <source>tr_ann_microphone_is_turned_on</source>
        <translation>Ihr Mikrofon wurde eingeschaltet. Mikrofon: %1</translation>
    </message>
    <message>
        <source>tr_ann_microphone_is_turned_off</source>
        <translation>Ihr Mikrofon wurde ausgeschaltet.</translation>
    </message>
    <message>
        <source>tr_ann_camera_is_turned_on</source>
        <translation>Ihre Kamera wurde eingeschaltet. Kamera: %1</translation>
    </message>
    <message>
        <source>tr_ann_camera_is_turned_on_vip</source>
        <translation>Ihre Kamera wurde eingeschaltet und ist nur für VIPs sichtbar. Kamera: %1</translation>
    </message>
    <message>
        <source>tr_ann_camera_is_turned_off</source>
        <translation>Ihre Kamera wurde ausgeschaltet.</translation>
    </message>
    <message>
        <source>tr_ann_media_share_is_turned_off</source>
        <translation>Ihre Medienfreigabe wurde beendet.</translation>
    </message>
    <message>
        <source>tr_ann_media_share_is_turned_on_screen</source>
        <translation>Ihr Bildschirm wird jetzt geteilt. Bildschirm: %1</translation>
    </message>
    <message>
        <source>tr_ann_media_share_is_turned_on_second_cam</source>
        <translation>Ihre zweite Kamera wird jetzt geteilt. Kamera: %1</translation>
    </message>
    <message>
        <source>tr_ann_media_share_is_turned_on_application</source>
        <translation>Die ausgewählte Anwendung wird jetzt geteilt. Anwendung: %1</translation>
    </message>
    <message>
        <source>tr_ann_users_want_to_join_room</source>
        <translation>Teilnehmende warten auf Einlass</translation>
    </message>
    <message>
        <source>tr_ann_talking_participant</source>
        <translation>%1 spricht</translation>
    </message>
    <message>
        <source>tr_panel</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>tr_subiew_title</source>
        <translation>Kopfzeile von %1</translation>
    </message>
    <message>
        <source>tr_press_to_go_back</source>
        <translation>Drücken, um zurückzugehen</translation>
    </message>
    <message>
        <source>tr_press_to_close_dialog</source>
        <translation>Drücken Sie Escape, um diesen Dialog zu schließen.</translation>
    </message>
    <message>
        <source>tr_accordion_menu</source>
        <translation>Aufklappmenü</translation>
    </message>
    <message>
        <source>tr_context_menu</source>
        <translation>Kontextmenü</translation>
    </message>
</context>
<context>
    <name>waitingroom</name>
    <message>
        <source>tr_waiting_room_description</source>
        <translation>Wir haben die Moderation informiert, dass Sie warten</translation>
    </message>
</context>
<context>
    <name>infomessage</name>
    <message>
        <source>tr_hands_raised_message</source>
        <translation>Eine Person hat die Hand gehoben</translation>
    </message>
</context>
<context>
    <name>infomessage</name>
    <message>
        <source>tr_video_device_detected</source>
        <translation>Kamera verbunden</translation>
    </message>
    <message>
        <source>tr_video_device_removed</source>
        <translation>Kamera getrennt</translation>
    </message>
</context>
<context>
    <name>app</name>
    <message>
        <source>tr_screen_frame_title</source>
        <translation>korvanta - Bildschirm wird geteilt</translation>
    </message>
</context>
</TS>
