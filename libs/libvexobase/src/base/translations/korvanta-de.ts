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
        <source>tr_reduced</source>
        <translation>Reduziert</translation>
    </message>
    <message>
        <source>tr_normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>tr_background_blur_off_title</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>tr_background_blur_medium_title</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>tr_background_blur_strong_title</source>
        <translation>Stark</translation>
    </message>
    <message>
        <source>tr_background_blur_pixel_title</source>
        <translation>Verpixeln</translation>
    </message>
    <message>
        <source>tr_background_blur_full_title</source>
        <translation>Vollständig</translation>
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
    <name>app</name>
    <message>
        <source>tr_terms_appendix2</source>
        <translation>Lizenzen</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_privacy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>tr_terms_of_use</source>
        <translation>Allgemeine Geschäftsbedingungen</translation>
    </message>
</context>
<context>
    <name>device</name>
    <message>
        <source>tr_waiting_for_device</source>
        <translation>Bitte warten Sie einen Moment, bis das Gerät gestartet ist.</translation>
    </message>
</context>
<context>
    <name>chat</name>
    <message>
        <source>tr_characters_count_reach_limit</source>
        <translation>Nur noch wenige Zeichen übrig</translation>
    </message>
    <message>
        <source>tr_no_characters_left</source>
        <translation>Keine Zeichen mehr übrig</translation>
    </message>
    <message>
        <source>tr_message_invalid</source>
        <translation>Die Nachricht ist zu lang</translation>
    </message>
</context>
<context>
    <name>error</name>
    <message>
        <source>tr_breaklines_not_allowed</source>
        <translation>Zeilenumbrüche sind nicht erlaubt</translation>
    </message>
    <message>
        <source>tr_text_update_conflict</source>
        <translation>Während Sie den Text bearbeitet haben, wurde er von einer anderen Person geändert. Klicken Sie auf „Abbrechen“, um deren Änderungen nicht zu überschreiben und sie anzusehen</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>tr_save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>tr_hide_advanced_settings</source>
        <translation>Erweiterte Einstellungen schließen</translation>
    </message>
    <message>
        <source>tr_need_help</source>
        <translation>Benötigen Sie Hilfe?</translation>
    </message>
    <message>
        <source>tr_retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>tr_show_advanced_settings</source>
        <translation>Erweiterte Einstellungen öffnen</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>accessible</name>
    <message>
        <source>tr_connecting</source>
        <translation>Die Verbindung wird hergestellt.</translation>
    </message>
</context>
<context>
    <name>networkerror</name>
    <message>
        <source>tr_network_support</source>
        <translation>Hilfeseite zum Netzwerk öffnen</translation>
    </message>
    <message>
        <source>tr_try_to_connect_anyway</source>
        <translation>Trotzdem verbinden</translation>
    </message>
    <message>
        <source>tr_open_network_settings</source>
        <translation>Netzwerkeinstellungen öffnen</translation>
    </message>
    <message>
        <source>tr_proxy_auth_required_title</source>
        <translation>Proxy-Anmeldung erforderlich</translation>
    </message>
    <message>
        <source>tr_proxy_auth_required_desc</source>
        <translation>Der von Ihnen verwendete Proxy verlangt Anmeldedaten.</translation>
    </message>
    <message>
        <source>tr_checking_network_title</source>
        <translation>Ihre Verbindung wird geprüft</translation>
    </message>
    <message>
        <source>tr_checking_network_desc</source>
        <translation>Wir stellen sicher, dass Ihre Netzwerkkonfiguration unsere Dienste erreichen kann.</translation>
    </message>
    <message>
        <source>tr_network_error_proxy_title</source>
        <translation>Probleme mit dem Proxy erkannt</translation>
    </message>
    <message>
        <source>tr_network_error_proxy_desc</source>
        <translation>Bitte prüfen Sie, ob Ihre Proxy-Konfiguration die Netzwerkanforderungen von korvanta erfüllt.</translation>
    </message>
    <message>
        <source>tr_network_error_direct_title</source>
        <translation>Netzwerkprobleme erkannt</translation>
    </message>
    <message>
        <source>tr_network_error_direct_desc</source>
        <translation>Bitte prüfen Sie, ob Ihre Netzwerkkonfiguration die Netzwerkanforderungen von korvanta erfüllt.</translation>
    </message>
</context>
<context>
    <name>app</name>
    <message>
        <source>tr_connection_timeout_title</source>
        <translation>Das dauert länger
als erwartet</translation>
    </message>
    <message>
        <source>tr_connection_timeout_description</source>
        <translation>Die Verbindung kann anscheinend nicht hergestellt werden. Bitte stellen Sie sicher, dass Sie mit dem Internet verbunden sind.</translation>
    </message>
    <message>
        <source>tr_run_network_check</source>
        <translation>Netzwerkprüfung starten</translation>
    </message>
    <message>
        <source>tr_back_to_home</source>
        <translation>Zurück zur Raumliste</translation>
    </message>
    <message>
        <source>tr_back_to_login</source>
        <translation>Zurück zur Anmeldung</translation>
    </message>
</context>
<context>
    <name>roomerror</name>
    <message>
        <source>tr_other_client_connected_title</source>
        <translation>Von einem anderen Gerät beigetreten</translation>
    </message>
    <message>
        <source>tr_other_client_connected_desc</source>
        <translation>Ihre Verbindung wurde getrennt, weil Sie dem Raum von einem anderen Gerät aus beigetreten sind.</translation>
    </message>
    <message>
        <source>tr_room_quota_exceeded_title</source>
        <translation>Der Raum ist voll</translation>
    </message>
    <message>
        <source>tr_room_quota_exceeded_desc</source>
        <translation>Dieser Raum ist zurzeit voll belegt. Bitte wenden Sie sich an den Besitzer dieses Raums.</translation>
    </message>
    <message>
        <source>tr_insufficient_permissions_title</source>
        <translation>Unzureichende Berechtigungen</translation>
    </message>
    <message>
        <source>tr_insufficient_permissions_desc</source>
        <translation>Sie dürfen diesen Raum nicht betreten. Bitte wenden Sie sich an den Besitzer dieses Raums.</translation>
    </message>
    <message>
        <source>tr_token_outdated_title</source>
        <translation>Raumzugang abgelaufen</translation>
    </message>
    <message>
        <source>tr_token_outdated_desc</source>
        <translation>Bitte betreten Sie diesen Raum erneut mit einem aktuellen Link oder wenden Sie sich an den Besitzer dieses Raums.</translation>
    </message>
    <message>
        <source>tr_meeting_ended_title</source>
        <translation>Meeting beendet</translation>
    </message>
    <message>
        <source>tr_meeting_ended_desc</source>
        <translation>Dieses Meeting ist nicht mehr zugänglich. Bitte wenden Sie sich für weitere Informationen an die Moderation.</translation>
    </message>
    <message>
        <source>tr_room_deleted_title</source>
        <translation>Raum nicht verfügbar</translation>
    </message>
    <message>
        <source>tr_room_deleted_desc</source>
        <translation>Der Raum ist nicht mehr zugänglich. Bitte wenden Sie sich für weitere Informationen an die Administration.</translation>
    </message>
    <message>
        <source>tr_unknown_error_title</source>
        <translation>Ein unerwarteter Fehler ist aufgetreten</translation>
    </message>
    <message>
        <source>tr_unknown_error_desc_%1</source>
        <translation>Bitte starten Sie korvanta neu oder wenden Sie sich an das
korvanta-Supportteam. Fehlercode: %1</translation>
    </message>
    <message>
        <source>tr_open_support_center</source>
        <translation>&lt;u&gt;Hilfecenter öffnen&lt;/u&gt;</translation>
    </message>
</context>
<context>
    <name>app_crash</name>
    <message>
        <source>tr_app_crash_title</source>
        <translation>korvanta wurde unerwartet beendet</translation>
    </message>
    <message>
        <source>tr_app_crash_desc</source>
        <translation>Damit wir das Problem finden und beheben können, wenden Sie sich bitte mit einer kurzen Beschreibung dessen, was Sie vor dem Absturz getan haben, an unser Supportteam.
Vielen Dank für Ihre Hilfe!</translation>
    </message>
    <message>
        <source>tr_contact_support</source>
        <translation>Support kontaktieren</translation>
    </message>
    <message>
        <source>tr_continue</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>entry</name>
    <message>
        <source>tr_join_with_inivitation</source>
        <translation>An einem Meeting teilnehmen</translation>
    </message>
    <message>
        <source>tr_sign_in_with_account</source>
        <translation>Mit korvanta-Konto anmelden</translation>
    </message>
    <message>
        <source>tr_guest_join_info_title</source>
        <translation>Meeting beitreten</translation>
    </message>
    <message>
        <source>tr_guest_join_info_instruction</source>
        <translation>&lt;b&gt;Klicken Sie jetzt auf Ihren Einladungslink, wenn Sie dem Meeting beitreten möchten.&lt;/b&gt;&lt;br&gt;Sie brauchen kein eigenes Konto.</translation>
    </message>
    <message>
        <source>tr_need_help</source>
        <translation>Brauchen Sie Hilfe?</translation>
    </message>
    <message>
        <source>tr_open_support_center</source>
        <translation>&lt;u&gt;Support-Center öffnen&lt;/u&gt;</translation>
    </message>
    <message>
        <source>tr_email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>tr_password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>tr_sign_in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>tr_login_error_provide_credentials</source>
        <translation>&lt;b&gt;Anmeldung fehlgeschlagen&lt;/b&gt; – bitte geben Sie Ihre E-Mail-Adresse und Ihr Passwort ein.</translation>
    </message>
    <message>
        <source>tr_login_error_wrong_credentials</source>
        <translation>&lt;b&gt;Anmeldung fehlgeschlagen&lt;/b&gt; – bitte überprüfen Sie Ihre E-Mail-Adresse und Ihr Passwort.</translation>
    </message>
    <message>
        <source>tr_login_error_refresh_token_expired</source>
        <translation>Ihre Sitzung ist abgelaufen. Bitte melden Sie sich an.</translation>
    </message>
    <message>
        <source>tr_login_error_timeout</source>
        <translation>&lt;b&gt;Anmeldung fehlgeschlagen&lt;/b&gt; – bitte überprüfen Sie Ihre Internetverbindung oder &lt;a href=&quot;network-check&quot;&gt;führen Sie einen Netzwerktest durch&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>tr_login_error_unkown_error</source>
        <translation>&lt;b&gt;Anmeldung fehlgeschlagen&lt;/b&gt; – ein unbekannter Fehler ist aufgetreten! Bitte versuchen Sie es erneut oder &lt;a href=&quot;network-check&quot;&gt;führen Sie einen Netzwerktest durch&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>tr_login_error_timeout_no_network_check</source>
        <translation>&lt;b&gt;Anmeldung fehlgeschlagen&lt;/b&gt; – bitte überprüfen Sie Ihre Internetverbindung.</translation>
    </message>
    <message>
        <source>tr_login_error_unkown_error_no_network_check</source>
        <translation>&lt;b&gt;Anmeldung fehlgeschlagen&lt;/b&gt; – ein unbekannter Fehler ist aufgetreten! Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>tr_forgot_password</source>
        <translation>Passwort vergessen?</translation>
    </message>
    <message>
        <source>tr_login_form_totp_title</source>
        <translation>Zwei-Faktor-Authentifizierung</translation>
    </message>
    <message>
        <source>tr_login_form_totp_description</source>
        <translation>Bitte geben Sie den 6-stelligen Code ein, den Ihre Authentifizierungs-App anzeigt.</translation>
    </message>
    <message>
        <source>tr_verify_code</source>
        <translation>Code bestätigen</translation>
    </message>
    <message>
        <source>tr_use_recovery_code</source>
        <translation>Wiederherstellungscode verwenden</translation>
    </message>
    <message>
        <source>tr_login_form_recovery_code_description</source>
        <translation>Kein Zugriff auf Ihre Authentifizierungs-App?
Verwenden Sie stattdessen einen Ihrer Wiederherstellungscodes.</translation>
    </message>
    <message>
        <source>tr_use_authentication_app</source>
        <translation>Authentifizierungs-App verwenden</translation>
    </message>
    <message>
        <source>tr_totp_error_empty_input</source>
        <translation>Bitte geben Sie Ihren Bestätigungscode ein.</translation>
    </message>
    <message>
        <source>tr_recovery_code_error_empty</source>
        <translation>Bitte geben Sie Ihren Wiederherstellungscode ein.</translation>
    </message>
    <message>
        <source>tr_totp_error_input_characters_missing</source>
        <translation>Ihr Bestätigungscode muss 6 Ziffern haben.</translation>
    </message>
    <message>
        <source>tr_verification_error_provide_valid_code</source>
        <translation>Der eingegebene Code ist ungültig. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>tr_verification_error_timeout</source>
        <translation>Anscheinend sind Sie offline. Bitte überprüfen Sie Ihr Netzwerk und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>tr_verification_error_unknown</source>
        <translation>Bei der Bestätigung ist ein unbekannter Fehler aufgetreten. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>tr_totp_error_expired_session_title</source>
        <translation>Die Authentifizierung ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>tr_totp_error_expired_session_description</source>
        <translation>Sie waren eine Weile inaktiv.
Aus Sicherheitsgründen müssen Sie sich erneut anmelden.</translation>
    </message>
    <message>
        <source>tr_back_to_signin</source>
        <translation>Zurück zur Anmeldung</translation>
    </message>
    <message>
        <source>tr_totp_placeholder</source>
        <translation>Bestätigungscode</translation>
    </message>
    <message>
        <source>tr_recovery_code_placeholder</source>
        <translation>Ihr Wiederherstellungscode</translation>
    </message>
</context>
<context>
    <name>magiclogintokenerror</name>
    <message>
        <source>tr_token_outdated_title</source>
        <translation>Zugang abgelaufen</translation>
    </message>
    <message>
        <source>tr_refresh_token_expired_error_title</source>
        <translation>Ihre Sitzung ist abgelaufen</translation>
    </message>
    <message>
        <source>tr_generic_error_title</source>
        <translation>Etwas ist schiefgelaufen...</translation>
    </message>
    <message>
        <source>tr_generic_error_desc</source>
        <translation>Bitte rufen Sie Ihren Authentifizierungsanbieter erneut auf und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>tr_need_help</source>
        <translation>Brauchen Sie Hilfe?</translation>
    </message>
    <message>
        <source>tr_open_support_center</source>
        <translation>&lt;u&gt;Support-Center öffnen&lt;/u&gt;</translation>
    </message>
    <message>
        <source>tr_visit_authentication_provider</source>
        <translation>Authentifizierungsanbieter aufrufen</translation>
    </message>
    <message>
        <source>tr_login_with_korvanta_account</source>
        <translation>Mit einem korvanta-Konto anmelden</translation>
    </message>
</context>
<context>
    <name>accessible</name>
    <message>
        <source>tr_home_view</source>
        <translation>Startansicht</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>tr_loading_content</source>
        <translation>Inhalte werden geladen.</translation>
    </message>
    <message>
        <source>tr_select</source>
        <translation>Auswählen</translation>
    </message>
</context>
<context>
    <name>app</name>
    <message>
        <source>tr_switch_company</source>
        <translation>Unternehmen wechseln</translation>
    </message>
    <message>
        <source>tr_select_company</source>
        <translation>Unternehmen auswählen</translation>
    </message>
    <message>
        <source>tr_edit_profile</source>
        <translation>Profil bearbeiten</translation>
    </message>
    <message>
        <source>tr_company_general_settings</source>
        <translation>Unternehmenseinstellungen</translation>
    </message>
    <message>
        <source>tr_company_general_settings_title</source>
        <translation>Unternehmenseinstellungen&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>tr_company_management</source>
        <translation>Unternehmensverwaltung</translation>
    </message>
    <message>
        <source>tr_logout</source>
        <translation>Abmelden</translation>
    </message>
</context>
<context>
    <name>dialog</name>
    <message>
        <source>tr_dialog_logout_title</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>tr_dialog_logout_description</source>
        <translation>Sie werden abgemeldet und Ihre Anmeldedaten werden gelöscht.</translation>
    </message>
    <message>
        <source>tr_logout</source>
        <translation>Abmelden</translation>
    </message>
</context>
<context>
    <name>entry</name>
    <message>
        <source>tr_quick_setup_headline</source>
        <translation>Gleich betrittst du</translation>
    </message>
    <message>
        <source>tr_join_room</source>
        <translation>Raum betreten</translation>
    </message>
    <message>
        <source>tr_new_version_available</source>
        <translation>Ein neues Update ist verfügbar</translation>
    </message>
    <message>
        <source>tr_downloading_new_version</source>
        <translation>Neue Version wird heruntergeladen</translation>
    </message>
    <message>
        <source>tr_install_update</source>
        <translation>Update installieren</translation>
    </message>
    <message>
        <source>tr_skip_update</source>
        <translation>Update überspringen</translation>
    </message>
</context>
<context>
    <name>device</name>
    <message>
        <source>tr_camera_disabled</source>
        <translation>Die Kamera ist ausgeschaltet</translation>
    </message>
    <message>
        <source>tr_no_camera_available</source>
        <translation>Keine Kamera angeschlossen</translation>
    </message>
</context>
<context>
    <name>infomessage</name>
    <message>
        <source>tr_camera_access_denied_title</source>
        <translation>korvanta darf nicht auf deine Kamera zugreifen</translation>
    </message>
    <message>
        <source>tr_camera_error_title</source>
        <translation>Die Kamera reagiert nicht</translation>
    </message>
</context>
<context>
    <name>onboarding</name>
    <message>
        <source>tr_welcome_title</source>
        <translation>Willkommen bei korvanta</translation>
    </message>
    <message>
        <source>tr_welcome_description</source>
        <translation>Richte korvanta nach deinen Wünschen ein, bevor es losgeht.</translation>
    </message>
    <message>
        <source>tr_continue</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>update</name>
    <message>
        <source>tr_discover_whats_new</source>
        <translation>Entdecke die Neuerungen</translation>
    </message>
    <message>
        <source>tr_got_it</source>
        <translation>Verstanden</translation>
    </message>
</context>
<context>
    <name>roomerror</name>
    <message>
        <source>tr_version_outdated_title</source>
        <translation>korvanta-Update erforderlich</translation>
    </message>
    <message>
        <source>tr_version_outdated_desc</source>
        <translation>Bitte lade die neueste Version herunter und installiere sie, um korvanta weiter zu nutzen.</translation>
    </message>
    <message>
        <source>tr_get_new_version</source>
        <translation>Neueste Version herunterladen</translation>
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
<context>
    <name>networkerror</name>
    <message>
        <source>tr_port_check_realtime_channel</source>
        <translation>Echtzeitkanal</translation>
    </message>
    <message>
        <source>tr_port_check_video_channel</source>
        <translation>Videokanal</translation>
    </message>
</context>
</TS>
