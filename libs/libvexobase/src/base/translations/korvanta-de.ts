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
<context>
    <name>info</name>
    <message>
        <source>tr_empty_stage_message</source>
        <translation>Gerade ist niemand online</translation>
    </message>
</context>
<context>
    <name>user</name>
    <message>
        <source>tr_camera_to_vip</source>
        <translation>Sendet das Video nur an VIPs</translation>
    </message>
    <message>
        <source>tr_camera_off</source>
        <translation>Kamera ist ausgeschaltet</translation>
    </message>
    <message>
        <source>tr_left_room</source>
        <translation>Hat den Raum verlassen</translation>
    </message>
    <message>
        <source>tr_audio_only</source>
        <translation>Nur Audio</translation>
    </message>
    <message>
        <source>tr_updating</source>
        <translation>Aktualisiert korvanta®</translation>
    </message>
    <message>
        <source>tr_onbreak</source>
        <translation>Macht eine Pause</translation>
    </message>
    <message>
        <source>tr_timed_out</source>
        <translation>Verbindung verloren</translation>
    </message>
    <message>
        <source>tr_user_context_dialog</source>
        <translation>Teilnehmerrechte</translation>
    </message>
</context>
<context>
    <name>accessible</name>
    <message>
        <source>tr_connecting_video_stream</source>
        <translation>Die Verbindung zum Videostream wird aufgebaut.</translation>
    </message>
</context>
<context>
    <name>reaction</name>
    <message>
        <source>tr_lower_hand</source>
        <translation>Hand senken</translation>
    </message>
</context>
<context>
    <name>reaction</name>
    <message>
        <source>tr_reaction_button_label</source>
        <translation>Konfetti-Effekte</translation>
    </message>
    <message>
        <source>tr_confetti</source>
        <translation>Konfetti</translation>
    </message>
    <message>
        <source>tr_clap</source>
        <translation>Applaus</translation>
    </message>
    <message>
        <source>tr_thumbs_up</source>
        <translation>Daumen hoch</translation>
    </message>
    <message>
        <source>tr_heart</source>
        <translation>Herz</translation>
    </message>
    <message>
        <source>tr_graduation_cap</source>
        <translation>Abschluss</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_host_tools</source>
        <translation>Host-Werkzeuge</translation>
    </message>
    <message>
        <source>tr_room_info</source>
        <translation>Rauminformationen</translation>
    </message>
    <message>
        <source>tr_room_participants</source>
        <translation>Teilnehmende</translation>
    </message>
    <message>
        <source>tr_room_spectators</source>
        <translation>Zuschauende</translation>
    </message>
    <message>
        <source>tr_press_to_open</source>
        <translation>Zum Öffnen drücken</translation>
    </message>
    <message>
        <source>tr_participant_list</source>
        <translation>Liste der Teilnehmenden</translation>
    </message>
    <message>
        <source>tr_switch_to_speaker_view</source>
        <translation>Zur Sprecheransicht wechseln</translation>
    </message>
    <message>
        <source>tr_switch_to_gallery_view</source>
        <translation>Zur Galerieansicht wechseln</translation>
    </message>
    <message>
        <source>tr_raise_hand</source>
        <translation>Hand heben</translation>
    </message>
    <message>
        <source>tr_lower_hand</source>
        <translation>Hand senken</translation>
    </message>
    <message>
        <source>tr_speaker_mute</source>
        <translation>Audioausgabe stummschalten</translation>
    </message>
    <message>
        <source>tr_speaker_unmute</source>
        <translation>Stummschaltung der Audioausgabe aufheben</translation>
    </message>
    <message>
        <source>tr_show_media_share_popout</source>
        <translation>Geteilte Inhalte anzeigen</translation>
    </message>
    <message>
        <source>tr_update</source>
        <translation>Aktualisieren</translation>
    </message>
</context>
<context>
    <name>accessible</name>
    <message>
        <source>tr_tool_menu</source>
        <translation>Statusmenü</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>tr_camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>tr_media_share</source>
        <translation>Inhalte teilen</translation>
    </message>
    <message>
        <source>tr_coffee_break</source>
        <translation>Pause machen</translation>
    </message>
    <message>
        <source>tr_switch_cameras</source>
        <translation>Kamera wechseln</translation>
    </message>
    <message>
        <source>tr_sidebar_participants_list</source>
        <translation>Teilnehmerliste</translation>
    </message>
    <message>
        <source>tr_sidebar_group_chat</source>
        <translation>Gruppenchat</translation>
    </message>
    <message>
        <source>tr_sidebar_transcription</source>
        <translation>Live-Transkription</translation>
    </message>
    <message>
        <source>tr_sidebar_toolbox</source>
        <translation>Werkzeugkasten</translation>
    </message>
    <message>
        <source>tr_sidebar_settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>tr_sidebar_roomlist</source>
        <translation>Raumliste</translation>
    </message>
    <message>
        <source>tr_sidebar_secondary_menu</source>
        <translation>Weitere Optionen</translation>
    </message>
    <message>
        <source>tr_leave_room</source>
        <translation>Raum verlassen</translation>
    </message>
    <message>
        <source>tr_primary_menu</source>
        <translation>Hauptmenü</translation>
    </message>
    <message>
        <source>tr_sidebar_menu</source>
        <translation>Seitenleistenmenü</translation>
    </message>
</context>
<context>
    <name>tooltip</name>
    <message>
        <source>tr_turn_on_microphone</source>
        <translation>Mikrofon einschalten</translation>
    </message>
    <message>
        <source>tr_turn_off_microphone</source>
        <translation>Mikrofon ausschalten</translation>
    </message>
    <message>
        <source>tr_open_camera_controls</source>
        <translation>Kameramenü öffnen</translation>
    </message>
    <message>
        <source>tr_close_camera_controls</source>
        <translation>Kameramenü schließen</translation>
    </message>
    <message>
        <source>tr_share_screen</source>
        <translation>Inhalte teilen</translation>
    </message>
    <message>
        <source>tr_take_break</source>
        <translation>Pause machen</translation>
    </message>
    <message>
        <source>tr_end_break</source>
        <translation>Pause beenden</translation>
    </message>
    <message>
        <source>tr_open_participant_list</source>
        <translation>Teilnehmerliste öffnen</translation>
    </message>
    <message>
        <source>tr_close_participant_list</source>
        <translation>Teilnehmerliste schließen</translation>
    </message>
    <message>
        <source>tr_open_group_chat</source>
        <translation>Gruppenchat öffnen</translation>
    </message>
    <message>
        <source>tr_close_group_chat</source>
        <translation>Gruppenchat schließen</translation>
    </message>
    <message>
        <source>tr_open_live_transcription</source>
        <translation>Live-Transkription öffnen</translation>
    </message>
    <message>
        <source>tr_close_live_transcription</source>
        <translation>Live-Transkription schließen</translation>
    </message>
    <message>
        <source>tr_open_toolbox</source>
        <translation>Werkzeugkasten öffnen</translation>
    </message>
    <message>
        <source>tr_close_toolbox</source>
        <translation>Werkzeugkasten schließen</translation>
    </message>
    <message>
        <source>tr_open_settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>tr_close_settings</source>
        <translation>Einstellungen schließen</translation>
    </message>
    <message>
        <source>tr_open_room_list</source>
        <translation>Raumliste öffnen</translation>
    </message>
    <message>
        <source>tr_close_room_list</source>
        <translation>Raumliste schließen</translation>
    </message>
    <message>
        <source>tr_open_secondary_menu</source>
        <translation>Weitere Optionen öffnen</translation>
    </message>
    <message>
        <source>tr_close_secondary_menu</source>
        <translation>Weitere Optionen schließen</translation>
    </message>
    <message>
        <source>tr_join_with_microphone_turned_on</source>
        <translation>Du trittst mit eingeschaltetem Mikrofon bei</translation>
    </message>
    <message>
        <source>tr_join_with_microphone_turned_off</source>
        <translation>Du trittst mit ausgeschaltetem Mikrofon bei</translation>
    </message>
    <message>
        <source>tr_change_camera_join_state</source>
        <translation>Kamerastatus beim Beitreten anpassen</translation>
    </message>
</context>
<context>
    <name>dialog</name>
    <message>
        <source>tr_camera_on</source>
        <translation>Kamera an</translation>
    </message>
    <message>
        <source>tr_camera_to_vip</source>
        <translation>Kamera nur für VIPs</translation>
    </message>
    <message>
        <source>tr_camera_off</source>
        <translation>Kamera aus</translation>
    </message>
    <message>
        <source>tr_camera_on_description</source>
        <translation>Alle können dich sehen
Du siehst auch alle</translation>
    </message>
    <message>
        <source>tr_camera_to_vip_description</source>
        <translation>Alle VIPs können dich sehen
Du siehst alle VIPs</translation>
    </message>
    <message>
        <source>tr_camera_off_description</source>
        <translation>Du wirst nicht gesehen
Du siehst auch keine Teilnehmer</translation>
    </message>
</context>
<context>
    <name>speakerview</name>
    <message>
        <source>tr_shared_screens</source>
        <translation>Geteilte Inhalte</translation>
    </message>
    <message>
        <source>tr_page_left</source>
        <translation>Nach links blättern</translation>
    </message>
    <message>
        <source>tr_page_right</source>
        <translation>Nach rechts blättern</translation>
    </message>
    <message>
        <source>tr_speaker</source>
        <translation>Sprecher</translation>
    </message>
    <message>
        <source>tr_content</source>
        <translation>Geteilte Inhalte</translation>
    </message>
    <message>
        <source>tr_select_shared_content</source>
        <translation>Geteilten Inhalt auswählen</translation>
    </message>
</context>
<context>
    <name>popout</name>
    <message>
        <source>tr_pop_out</source>
        <translation>Auslagern</translation>
    </message>
    <message>
        <source>tr_pop_in</source>
        <translation>Zurückholen</translation>
    </message>
    <message>
        <source>tr_maximize</source>
        <translation>Maximieren</translation>
    </message>
    <message>
        <source>tr_minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>tr_select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>tr_selected</source>
        <translation>Ausgewählt</translation>
    </message>
    <message>
        <source>tr_popout_window_title</source>
        <translation>Bildschirmfreigabe</translation>
    </message>
    <message>
        <source>tr_no_media_active</source>
        <translation>Keine Medien geteilt</translation>
    </message>
</context>
<context>
    <name>regionwindow</name>
    <message>
        <source>tr_frozen</source>
        <translation>Pausiert</translation>
    </message>
    <message>
        <source>tr_live</source>
        <translation>Bereich wird geteilt</translation>
    </message>
    <message>
        <source>tr_stopped</source>
        <translation>Bildschirmbereich teilen</translation>
    </message>
    <message>
        <source>tr_share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>tr_clear_annotation</source>
        <translation>Zeichnung löschen</translation>
    </message>
    <message>
        <source>tr_annotate</source>
        <translation>Whiteboard-Modus</translation>
    </message>
    <message>
        <source>tr_stop_annotate</source>
        <translation>Whiteboard-Modus beenden</translation>
    </message>
    <message>
        <source>tr_pause</source>
        <translation>Teilen pausieren</translation>
    </message>
    <message>
        <source>tr_unpause</source>
        <translation>Teilen fortsetzen</translation>
    </message>
    <message>
        <source>tr_stop</source>
        <translation>Teilen beenden</translation>
    </message>
</context>
<context>
    <name>dialog</name>
    <message>
        <source>tr_fullscreen_share_sensitive_info_title</source>
        <translation>Ganzen Bildschirm teilen</translation>
    </message>
    <message>
        <source>tr_fullscreen_share_sensitive_info_description</source>
        <translation>Achte darauf, dass du keine vertraulichen Daten teilst.</translation>
    </message>
    <message>
        <source>tr_start_sharing</source>
        <translation>Teilen starten</translation>
    </message>
</context>
<context>
    <name>mediashare</name>
    <message>
        <source>tr_media_share_multiscreen_title</source>
        <translation>Bildschirm %1</translation>
    </message>
    <message>
        <source>tr_media_share_screen_title</source>
        <translation>Bildschirm</translation>
    </message>
    <message>
        <source>tr_media_share_region_title</source>
        <translation>Bildschirmbereich</translation>
    </message>
    <message>
        <source>tr_stop</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>tr_share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>tr_disable_computer_sound</source>
        <translation>Computerton nicht mehr teilen</translation>
    </message>
    <message>
        <source>tr_enable_computer_sound</source>
        <translation>Computerton teilen</translation>
    </message>
    <message>
        <source>tr_list_layout</source>
        <translation>Listenansicht</translation>
    </message>
    <message>
        <source>tr_grid_layout</source>
        <translation>Rasteransicht</translation>
    </message>
    <message>
        <source>tr_share_screen</source>
        <translation>Bildschirm teilen</translation>
    </message>
    <message>
        <source>tr_share_screen_description</source>
        <translation>Wähle den Bildschirm, den du teilen möchtest</translation>
    </message>
    <message>
        <source>tr_share_second_camera</source>
        <translation>Zweite Kamera teilen</translation>
    </message>
    <message>
        <source>tr_share_second_camera_description</source>
        <translation>Wähle die Kamera, die du als Präsentation teilen möchtest</translation>
    </message>
    <message>
        <source>tr_share_application</source>
        <translation>Anwendung teilen</translation>
    </message>
    <message>
        <source>tr_share_application_description</source>
        <translation>Wähle die Anwendung, die du teilen möchtest</translation>
    </message>
    <message>
        <source>tr_selected_application_sound_title</source>
        <translation>Ton der Anwendung teilen</translation>
    </message>
    <message>
        <source>tr_computer_sound_title</source>
        <translation>Computerton teilen</translation>
    </message>
    <message>
        <source>tr_no_sound_title</source>
        <translation>Keinen Ton teilen</translation>
    </message>
    <message>
        <source>tr_info_message_app_share_sound</source>
        <translation>Besteht die geteilte Anwendung aus mehreren Fenstern, etwa ein Webbrowser, wird der Ton aller Fenster dieser Anwendung mitgeteilt.</translation>
    </message>
    <message>
        <source>tr_loading_preview</source>
        <translation>Die Vorschau wird geladen.</translation>
    </message>
</context>
<context>
    <name>device</name>
    <message>
        <source>tr_second_camera</source>
        <translation>Zweite Kamera</translation>
    </message>
    <message>
        <source>tr_application</source>
        <translation>Anwendung</translation>
    </message>
</context>
<context>
    <name>accessible</name>
    <message>
        <source>tr_share_the_whole_screen</source>
        <translation>Den gesamten Bildschirminhalt teilen</translation>
    </message>
    <message>
        <source>tr_share_your_second_camera</source>
        <translation>Deine zweite Kamera teilen</translation>
    </message>
    <message>
        <source>tr_share_an_application</source>
        <translation>Ein Anwendungsfenster teilen</translation>
    </message>
    <message>
        <source>tr_share_region_of_your_screen</source>
        <translation>Einen Bereich deines Bildschirms teilen</translation>
    </message>
    <message>
        <source>tr_share_content_options_list</source>
        <translation>Optionen zum Teilen von Inhalten</translation>
    </message>
</context>
<context>
    <name>infomessage</name>
    <message>
        <source>tr_reconnecting_audio_channel</source>
        <translation>Audio wird verbunden ...</translation>
    </message>
    <message>
        <source>tr_audio_input_user_interaction_required_title</source>
        <translation>Volles Audioerlebnis aktivieren</translation>
    </message>
    <message>
        <source>tr_audio_input_user_interaction_required_description</source>
        <translation>Klicken Sie in das Browserfenster, um die Eingangspegel des Mikrofons zu sehen.</translation>
    </message>
    <message>
        <source>tr_microphone_access_denied_title</source>
        <translation>Erlauben Sie korvanta den Zugriff auf Ihr Mikrofon</translation>
    </message>
    <message>
        <source>tr_microphone_access_denied_description_windows</source>
        <translation>Klicken Sie hier, um den Zugriff in den Mikrofoneinstellungen von Windows zu erlauben.</translation>
    </message>
    <message>
        <source>tr_microphone_access_denied_description_macos</source>
        <translation>Klicken Sie hier, um den Zugriff in den Datenschutzeinstellungen von macOS zu erlauben.</translation>
    </message>
    <message>
        <source>tr_microphone_access_denied_description_android_ios</source>
        <translation>Bitte erlauben Sie den Zugriff auf Ihr Mikrofon in den App-Einstellungen.</translation>
    </message>
    <message>
        <source>tr_microphone_access_denied_description_generic</source>
        <translation>Bitte erlauben Sie den Zugriff auf Ihr Mikrofon in den Systemeinstellungen.</translation>
    </message>
    <message>
        <source>tr_microphone_error_title</source>
        <translation>Beim Einschalten Ihres Mikrofons ist ein Problem aufgetreten</translation>
    </message>
    <message>
        <source>tr_microphone_error_description</source>
        <translation>Bitte wählen Sie in den Mikrofoneinstellungen ein anderes Mikrofon.</translation>
    </message>
    <message>
        <source>tr_speaker_error_title</source>
        <translation>Beim Einschalten Ihres Lautsprechers ist ein Problem aufgetreten</translation>
    </message>
    <message>
        <source>tr_speaker_error_description</source>
        <translation>Bitte wählen Sie in den Lautsprechereinstellungen einen anderen Lautsprecher.</translation>
    </message>
    <message>
        <source>tr_speaker_no_devices_found_title</source>
        <translation>Es sind keine Lautsprecher angeschlossen</translation>
    </message>
    <message>
        <source>tr_speaker_no_devices_found_description</source>
        <translation>Bitte schließen Sie einen Lautsprecher an, um andere Teilnehmende zu hören.</translation>
    </message>
    <message>
        <source>tr_camera_error_description</source>
        <translation>Stellen Sie sicher, dass sie von keiner anderen Anwendung verwendet wird.</translation>
    </message>
    <message>
        <source>tr_second_camera_error_title</source>
        <translation>Beim Einschalten Ihrer zweiten Kamera ist ein Problem aufgetreten</translation>
    </message>
    <message>
        <source>tr_second_camera_error_description</source>
        <translation>Stellen Sie sicher, dass sie von keiner anderen Anwendung verwendet wird.</translation>
    </message>
    <message>
        <source>tr_screenshare_error_title</source>
        <translation>Beim Teilen Ihres Bildschirms ist ein Problem aufgetreten</translation>
    </message>
    <message>
        <source>tr_screenshare_permission_error_wasm</source>
        <translation>Bitte erlauben Sie den Zugriff auf Ihren Bildschirm in den Systemeinstellungen oder in Ihrem Browser.</translation>
    </message>
    <message>
        <source>tr_screenshare_permission_error</source>
        <translation>Bitte erlauben Sie den Zugriff auf Ihren Bildschirm in den Systemeinstellungen.</translation>
    </message>
    <message>
        <source>tr_camera_access_denied_description</source>
        <translation>Klicken Sie hier, um den Kamerazugriff zu erlauben.</translation>
    </message>
    <message>
        <source>tr_camera_access_denied_description_android</source>
        <translation>Erlauben Sie korvanta den Kamerazugriff in den App-Infos von Android. Starten Sie korvanta danach neu.</translation>
    </message>
    <message>
        <source>tr_switch_prompt_audio_device_plugged_in</source>
        <translation>%1 wurde angeschlossen</translation>
    </message>
    <message>
        <source>tr_switch_prompt_audio_device_plugged_in_description</source>
        <translation>Möchten Sie Mikrofon und Lautsprecher auf&lt;br&gt;&lt;b&gt;%1&lt;/b&gt; umstellen?</translation>
    </message>
    <message>
        <source>tr_gpu_drivers_missing_title</source>
        <translation>Hinweis zum Grafiktreiber</translation>
    </message>
    <message>
        <source>tr_gpu_drivers_missing_description</source>
        <translation>Auf Ihrem Computer ist möglicherweise kein eigener Treiber des Grafikkartenherstellers installiert, oder der Treiber fehlt. Das kann die Leistung verringern und dazu führen, dass korvanta nur eingeschränkt oder nicht richtig funktioniert. Bitte installieren Sie den neuesten Treiber des Herstellers, um die beste Leistung zu erhalten.</translation>
    </message>
    <message>
        <source>tr_on_break_title</source>
        <translation>Sie machen gerade eine Pause</translation>
    </message>
    <message>
        <source>tr_on_break_description</source>
        <translation>Klicken Sie hier, um wieder am Meeting teilzunehmen.</translation>
    </message>
    <message>
        <source>tr_spectator_present</source>
        <translation>In diesem Raum sind Zuschauende anwesend.</translation>
    </message>
    <message>
        <source>tr_downgraded_to_spectator_title</source>
        <translation>Sie wurden zum Zuschauenden herabgestuft</translation>
    </message>
    <message>
        <source>tr_downgraded_to_spectator_description</source>
        <translation>Dieser Raum ist voll und lässt keine weiteren aktiven Teilnehmenden zu.</translation>
    </message>
    <message>
        <source>tr_transcription_on_title</source>
        <translation>Die Transkription ist jetzt eingeschaltet</translation>
    </message>
    <message>
        <source>tr_transcription_on_description</source>
        <translation>Bitte sprechen Sie &lt;b&gt;%1&lt;/b&gt; für genaue Ergebnisse</translation>
    </message>
    <message>
        <source>tr_transcription_digital_interpreter_on_title</source>
        <translation>Der digitale Dolmetscher ist jetzt eingeschaltet</translation>
    </message>
    <message>
        <source>tr_transcription_digital_interpreter_on_description</source>
        <translation>Stellen Sie sicher, dass Sie in der Seitenleiste Ihre gesprochene Sprache gewählt haben.</translation>
    </message>
    <message>
        <source>tr_show_transcription</source>
        <translation>Transkription anzeigen</translation>
    </message>
    <message>
        <source>tr_open_sidebar</source>
        <translation>Seitenleiste öffnen</translation>
    </message>
    <message>
        <source>tr_stale_platform_data</source>
        <translation>Die Angaben auf dieser Seite sind wegen Netzwerkproblemen möglicherweise nicht aktuell.</translation>
    </message>
    <message>
        <source>tr_stale_platform_data_desc</source>
        <translation>Klicken Sie hier, um das Netzwerk zu prüfen.</translation>
    </message>
    <message>
        <source>tr_create_meeting_error_title</source>
        <translation>Beim Erstellen Ihres Meetings ist etwas schiefgelaufen</translation>
    </message>
    <message>
        <source>tr_create_meeting_error_description</source>
        <translation>Klicken Sie hier, um es erneut zu versuchen.</translation>
    </message>
    <message numerus="yes">
        <source>tr_x_users_want_to_join</source>
        <translation>
            <numerusform>Eine Person wartet auf Einlass.</numerusform>
            <numerusform>%n Personen warten auf Einlass.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_no</source>
        <translation>Nein, danke</translation>
    </message>
    <message>
        <source>tr_switch_device</source>
        <translation>Gerät verwenden</translation>
    </message>
    <message>
        <source>tr_remind_me_later</source>
        <translation>Später erinnern</translation>
    </message>
    <message>
        <source>tr_understood</source>
        <translation>Verstanden</translation>
    </message>
    <message>
        <source>tr_not_now</source>
        <translation>Nicht jetzt</translation>
    </message>
</context>
<context>
    <name>media</name>
    <message>
        <source>tr_no_media_active</source>
        <translation>Keine Medien geteilt</translation>
    </message>
    <message>
        <source>tr_shared_screens</source>
        <translation>Geteilte Inhalte</translation>
    </message>
</context>
<context>
    <name>miniwindow</name>
    <message>
        <source>tr_hide_mini_window</source>
        <translation>Hauptfenster anzeigen</translation>
    </message>
    <message>
        <source>tr_hide_shared_content</source>
        <translation>Geteilten Inhalt ausblenden</translation>
    </message>
    <message>
        <source>tr_mini_window_title</source>
        <translation>Mini-Fenster</translation>
    </message>
    <message>
        <source>tr_name_camera_device_options</source>
        <translation>Auswahl der Kamerageräte</translation>
    </message>
    <message>
        <source>tr_name_camera_share_options</source>
        <translation>Optionen zum Teilen der Kamera</translation>
    </message>
    <message>
        <source>tr_name_media_share_options</source>
        <translation>Menü zum Teilen von Medien</translation>
    </message>
    <message>
        <source>tr_name_select_shared_media</source>
        <translation>Auswahl geteilter Inhalte</translation>
    </message>
    <message>
        <source>tr_select_shared_content</source>
        <translation>Geteilten Inhalt auswählen</translation>
    </message>
    <message>
        <source>tr_show_mini_window</source>
        <translation>Zum schwebenden Mini-Fenster wechseln</translation>
    </message>
    <message>
        <source>tr_show_shared_content</source>
        <translation>Geteilter Inhalt</translation>
    </message>
</context>
<context>
    <name>app</name>
    <message>
        <source>tr_join</source>
        <translation>Beitreten</translation>
    </message>
    <message>
        <source>tr_locked</source>
        <translation>Gesperrt</translation>
    </message>
    <message>
        <source>tr_open_room_details</source>
        <translation>Rauminformationen öffnen</translation>
    </message>
    <message>
        <source>tr_room_is_locked</source>
        <translation>Raum ist gesperrt</translation>
    </message>
    <message>
        <source>tr_no_users_online</source>
        <translation>Niemand online</translation>
    </message>
    <message numerus="yes">
        <source>tr_x_users_online</source>
        <translation>
            <numerusform>%n Person online</numerusform>
            <numerusform>%n Personen online</numerusform>
        </translation>
    </message>
    <message>
        <source>tr_guest</source>
        <translation>Gast</translation>
    </message>
    <message>
        <source>tr_users_online</source>
        <translation>Teilnehmende online</translation>
    </message>
    <message>
        <source>tr_folder</source>
        <translation>Ordner</translation>
    </message>
</context>
<context>
    <name>waitingroom</name>
    <message>
        <source>tr_waiting_room_title</source>
        <translation>Sie befinden sich im Warteraum von</translation>
    </message>
    <message>
        <source>tr_waiting_for_admission</source>
        <translation>Warten auf Zulassung.</translation>
    </message>
    <message>
        <source>tr_this_person_is_in_support_session</source>
        <translation>Die Person wird gerade unterstützt oder beraten</translation>
    </message>
    <message>
        <source>tr_admit</source>
        <translation>Zulassen</translation>
    </message>
    <message>
        <source>tr_admit_selected</source>
        <translation>Auswahl zulassen</translation>
    </message>
    <message>
        <source>tr_waiting_room_control</source>
        <translation>Warteraum</translation>
    </message>
    <message>
        <source>tr_waiting_room_context_dialog</source>
        <translation>Warteraum-Optionen</translation>
    </message>
    <message>
        <source>tr_waiting_room_empty_disabled_title</source>
        <translation>Warteraum deaktiviert</translation>
    </message>
    <message>
        <source>tr_waiting_room_empty_disabled_description</source>
        <translation>Aktivieren Sie den Warteraum, damit die Moderation bestimmt, wann Teilnehmende beitreten.</translation>
    </message>
    <message>
        <source>tr_waiting_room_empty_enabled_title</source>
        <translation>Warteraum aktiviert</translation>
    </message>
    <message>
        <source>tr_waiting_room_empty_enabled_description</source>
        <translation>Deaktivieren Sie den Warteraum, damit Teilnehmende direkt beitreten können.</translation>
    </message>
    <message>
        <source>tr_select_all</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>tr_sorting</source>
        <translation>Sortierung</translation>
    </message>
    <message>
        <source>tr_sort_arrival_time</source>
        <translation>Nach Ankunftszeit sortieren</translation>
    </message>
    <message>
        <source>tr_sort_alphabetical</source>
        <translation>Nach Name sortieren</translation>
    </message>
    <message>
        <source>tr_edit_welcome_text</source>
        <translation>Begrüßungstext bearbeiten</translation>
    </message>
    <message>
        <source>tr_join_waiting_users</source>
        <translation>Wartenden Teilnehmenden beitreten</translation>
    </message>
    <message>
        <source>tr_waiting_room_join_empty_title</source>
        <translation>Keine wartenden Teilnehmenden</translation>
    </message>
    <message>
        <source>tr_waiting_room_join_empty_description</source>
        <translation>Sobald eine Person den Warteraum betritt, wird sie hier angezeigt.</translation>
    </message>
    <message>
        <source>tr_about_welcome_text</source>
        <translation>Über den Begrüßungstext</translation>
    </message>
    <message>
        <source>tr_welcome_text_description</source>
        <translation>Gestalten Sie den Warteraum mit einem informativen Text. Teilnehmende sehen diesen Text, wenn sie den Warteraum betreten.</translation>
    </message>
    <message>
        <source>tr_welcome_text_placeholder</source>
        <translation>Begrüßungstext schreiben</translation>
    </message>
    <message>
        <source>tr_preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>tr_preview_welcome_note_placeholder</source>
        <translation>(Hier erscheint Ihr Begrüßungstext)</translation>
    </message>
</context>
<context>
    <name>userlist</name>
    <message>
        <source>tr_interpreter</source>
        <translation>Dolmetscher*in</translation>
    </message>
    <message>
        <source>tr_user_context_dialog</source>
        <translation>Berechtigungen</translation>
    </message>
    <message>
        <source>tr_press_to_join</source>
        <translation>Zum Beitreten drücken</translation>
    </message>
    <message>
        <source>tr_breakout_group</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>tr_group_context_dialog</source>
        <translation>Gruppenoptionen</translation>
    </message>
    <message>
        <source>tr_join</source>
        <translation>Beitreten</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_allow_microphone</source>
        <translation>Mikrofon erlauben</translation>
    </message>
    <message>
        <source>tr_disallow_microphone</source>
        <translation>Mikrofon ausschalten</translation>
    </message>
    <message>
        <source>tr_allow_camera</source>
        <translation>Kamera erlauben</translation>
    </message>
    <message>
        <source>tr_disallow_camera</source>
        <translation>Kamera ausschalten</translation>
    </message>
    <message>
        <source>tr_remove_mark_as_vip</source>
        <translation>VIP-Markierung entfernen</translation>
    </message>
    <message>
        <source>tr_mark_as_vip</source>
        <translation>Als VIP markieren</translation>
    </message>
</context>
<context>
    <name>chat</name>
    <message>
        <source>tr_group_chat</source>
        <translation>Gruppenchat</translation>
    </message>
    <message>
        <source>tr_copy_chat_history</source>
        <translation>Chatverlauf kopieren</translation>
    </message>
    <message>
        <source>tr_chat_message_from</source>
        <translation>Chatnachricht von %1 um %2</translation>
    </message>
    <message>
        <source>tr_type_message_to_group</source>
        <translation>Nachricht an die Gruppe schreiben</translation>
    </message>
    <message>
        <source>tr_chat_disabled</source>
        <translation>Der Chat ist deaktiviert</translation>
    </message>
    <message>
        <source>tr_send_message</source>
        <translation>Nachricht senden</translation>
    </message>
    <message>
        <source>tr_send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>tr_short_message_to_user_compose_title</source>
        <translation>Kurznachricht an&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>tr_reply_to</source>
        <translation>Antwort an %1</translation>
    </message>
    <message>
        <source>tr_send_reply</source>
        <translation>Antwort senden</translation>
    </message>
    <message>
        <source>tr_short_message_to_room_compose_title</source>
        <translation>Kurznachricht an &lt;b&gt;alle Gruppen&lt;/b&gt;</translation>
    </message>
    <message>
        <source>tr_short_message_to_group_compose_title</source>
        <translation>Kurznachricht an %1</translation>
    </message>
    <message>
        <source>tr_type_message</source>
        <translation>Kurznachricht schreiben</translation>
    </message>
    <message>
        <source>tr_type_message_to</source>
        <translation>Kurznachricht an %1 schreiben</translation>
    </message>
    <message>
        <source>tr_your_message_was_sent</source>
        <translation>Ihre Nachricht wurde gesendet</translation>
    </message>
    <message>
        <source>tr_your_reply_was_sent</source>
        <translation>Ihre Antwort wurde gesendet</translation>
    </message>
    <message>
        <source>tr_message_preview_from_user_to_group</source>
        <translation>%1 an Ihre Gruppe</translation>
    </message>
    <message>
        <source>tr_message_preview_from_user_to_room</source>
        <translation>%1 an alle Gruppen</translation>
    </message>
    <message>
        <source>tr_reply</source>
        <translation>Antworten</translation>
    </message>
</context>
<context>
    <name>infomessage</name>
    <message>
        <source>tr_message_copied</source>
        <translation>Die ausgewählte Nachricht wurde in Ihre Zwischenablage kopiert</translation>
    </message>
</context>
<context>
    <name>sidebar</name>
    <message>
        <source>tr_sidebar_room_menu</source>
        <translation>Menü der Raum-Seitenleiste</translation>
    </message>
    <message>
        <source>tr_participants_in_room</source>
        <translation>Raum</translation>
    </message>
    <message>
        <source>tr_participants_in_waiting_room</source>
        <translation>Warteraum</translation>
    </message>
    <message>
        <source>tr_rooms</source>
        <translation>Räume</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_category_access</source>
        <translation>Zugang</translation>
    </message>
    <message>
        <source>tr_enable_waiting_room_feature</source>
        <translation>Warteraum</translation>
    </message>
    <message>
        <source>tr_enable_waiting_room_feature_description</source>
        <translation>Öffne den Warteraum, um Personen gezielt in dein Meeting zu holen.</translation>
    </message>
    <message>
        <source>tr_category_moderation</source>
        <translation>Moderation</translation>
    </message>
    <message>
        <source>tr_enable_hand_raise_feature</source>
        <translation>Handheben erlauben</translation>
    </message>
    <message>
        <source>tr_enable_hand_raise_feature_description</source>
        <translation>Teilnehmende können virtuell die Hand heben.</translation>
    </message>
    <message>
        <source>tr_only_show_hand_raise_to_moderators</source>
        <translation>Gehobene Hände nur Moderierenden zeigen</translation>
    </message>
    <message>
        <source>tr_only_show_hand_raise_to_moderators_description</source>
        <translation>Gehobene Hände sehen nur Moderierende.</translation>
    </message>
    <message>
        <source>tr_enable_attendance_list_feature</source>
        <translation>Zugriff auf die Anwesenheitsliste erlauben</translation>
    </message>
    <message>
        <source>tr_enable_attendance_list_feature_description</source>
        <translation>Moderierende können die Teilnehmendenliste in die Zwischenablage kopieren.</translation>
    </message>
    <message>
        <source>tr_disable_join_leave_notifications</source>
        <translation>Benachrichtigungen bei Betreten und Verlassen ausschalten</translation>
    </message>
    <message>
        <source>tr_disable_join_leave_notifications_description</source>
        <translation>Schaltet die Benachrichtigungen aus, wenn Personen den Raum betreten oder verlassen.</translation>
    </message>
    <message>
        <source>tr_disable_mini_window_feature</source>
        <translation>Schwebendes Minifenster ausschalten</translation>
    </message>
    <message>
        <source>tr_disable_mini_window_feature_description</source>
        <translation>Verhindert in den Desktop-Clients das schwebende Minifenster, wenn das korvanta-Fenster minimiert ist.</translation>
    </message>
    <message>
        <source>tr_disable_camera_off_feature</source>
        <translation>Funktion „Kamera aus“ ausschalten</translation>
    </message>
    <message>
        <source>tr_disable_camera_off_feature_description</source>
        <translation>Teilnehmende können ihre Kamera nicht ausschalten.</translation>
    </message>
    <message>
        <source>tr_category_appearance</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>tr_enable_16_9_user_video</source>
        <translation>Videos im Format 16:9 zeigen</translation>
    </message>
    <message>
        <source>tr_enable_16_9_user_video_description</source>
        <translation>Die Videos der Teilnehmenden werden in diesem Raum im Seitenverhältnis 16:9 gezeigt.</translation>
    </message>
    <message>
        <source>tr_participant_sort_alphabetical</source>
        <translation>Videos der Teilnehmenden alphabetisch sortieren</translation>
    </message>
    <message>
        <source>tr_participant_sort_alphabetical_description</source>
        <translation>Die Videos der Teilnehmenden werden alphabetisch sortiert, nicht nach Beitrittszeit.</translation>
    </message>
    <message>
        <source>tr_center_gallery_videos</source>
        <translation>Videos auf der Bühne zentrieren</translation>
    </message>
    <message>
        <source>tr_center_gallery_videos_description</source>
        <translation>Die Videos der Teilnehmenden werden in der Galerieansicht waagerecht zentriert statt linksbündig gezeigt.</translation>
    </message>
    <message>
        <source>tr_manage_room</source>
        <translation>Raum verwalten</translation>
    </message>
    <message>
        <source>tr_manage_guest_links</source>
        <translation>Gästelinks verwalten</translation>
    </message>
    <message>
        <source>tr_manage_group_links</source>
        <translation>Gruppenlinks verwalten</translation>
    </message>
    <message>
        <source>tr_copy_attendance_list</source>
        <translation>Anwesenheitsliste kopieren</translation>
    </message>
    <message>
        <source>tr_toolbox</source>
        <translation>Toolbox</translation>
    </message>
    <message>
        <source>tr_toolbox_empty_state_description</source>
        <translation>Bisher wurde nichts geteilt</translation>
    </message>
    <message>
        <source>tr_tool_manager</source>
        <translation>Tool-Manager</translation>
    </message>
</context>
<context>
    <name>infomessage</name>
    <message>
        <source>tr_attendance_list_copied</source>
        <translation>Die Anwesenheitsliste wurde in die Zwischenablage kopiert.</translation>
    </message>
</context>
<context>
    <name>toolbox</name>
    <message>
        <source>tr_open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>tr_edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>tr_delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>tr_external_tool</source>
        <translation>Externes Tool</translation>
    </message>
    <message>
        <source>tr_whiteboard</source>
        <translation>Whiteboard</translation>
    </message>
    <message>
        <source>tr_poll</source>
        <translation>Umfrage / Abstimmung</translation>
    </message>
</context>
<context>
    <name>transcription</name>
    <message>
        <source>tr_sidebar_transcription</source>
        <translation>Menü der Transkriptionsleiste</translation>
    </message>
    <message>
        <source>tr_transcription</source>
        <translation>Transkription</translation>
    </message>
    <message>
        <source>tr_digital_interpreter</source>
        <translation>Digitaler Dolmetscher</translation>
    </message>
    <message>
        <source>tr_translation</source>
        <translation>Übersetzung</translation>
    </message>
    <message>
        <source>tr_current_meeting_language</source>
        <translation>Meeting-Sprache</translation>
    </message>
    <message>
        <source>tr_transcription_stopped</source>
        <translation>Transkription beendet</translation>
    </message>
    <message>
        <source>tr_translation stopped</source>
        <translation>Übersetzung beendet</translation>
    </message>
    <message>
        <source>tr_translation_options</source>
        <translation>Übersetzungsoptionen</translation>
    </message>
    <message>
        <source>tr_transcription_options</source>
        <translation>Transkriptionsoptionen</translation>
    </message>
    <message>
        <source>tr_transcription_active_moderator</source>
        <translation>Die Live-Transkription ist jetzt aktiviert. Für genaue Ergebnisse sollten alle in der Transkriptionssprache sprechen.</translation>
    </message>
    <message>
        <source>tr_transcription_active_participant</source>
        <translation>Die Live-Transkription ist jetzt aktiviert. Bitte sprechen Sie in der ausgewählten Transkriptionssprache.</translation>
    </message>
    <message>
        <source>tr_transcription_inactive_moderator</source>
        <translation>Drücken Sie „Start“, um die Transkription in diesem Meeting zu aktivieren. Für genaue Ergebnisse sollten alle in der Transkriptionssprache sprechen.</translation>
    </message>
    <message>
        <source>tr_transcription_inactive_participant</source>
        <translation>Die Transkription ist deaktiviert.</translation>
    </message>
    <message>
        <source>tr_dig_interpreter_active_moderator</source>
        <translation>Der digitale Dolmetscher ist aktiviert. Bitten Sie alle, ihre eigene gesprochene Sprache auszuwählen.</translation>
    </message>
    <message>
        <source>tr_dig_interpreter_active_participant</source>
        <translation>Der digitale Dolmetscher ist jetzt aktiviert. Achten Sie darauf, dass Sie Ihre gesprochene Sprache ausgewählt haben.</translation>
    </message>
    <message>
        <source>tr_dig_interpreter_inactive_moderator</source>
        <translation>Drücken Sie „Start“, um den digitalen Dolmetscher in diesem Meeting zu aktivieren. Für genaue Ergebnisse sollten alle in ihrer ausgewählten Sprache sprechen.</translation>
    </message>
    <message>
        <source>tr_dig_interpreter_inactive_participant</source>
        <translation>Der digitale Dolmetscher ist deaktiviert.</translation>
    </message>
    <message>
        <source>tr_translation_active</source>
        <translation>Die Übersetzung ist in diesem Meeting jetzt aktiviert. Bitte wählen Sie Ihre bevorzugte Sprache.</translation>
    </message>
    <message>
        <source>tr_translation_inactive_moderator</source>
        <translation>Drücken Sie „Start“, um die Übersetzung in diesem Meeting zu aktivieren. Die Teilnehmenden können dann ihre bevorzugte Sprache wählen.</translation>
    </message>
    <message>
        <source>tr_translation_inactive_participant</source>
        <translation>Die Übersetzung ist deaktiviert.</translation>
    </message>
    <message>
        <source>tr_transcription_translation_unavailable_in_subrooms</source>
        <translation>Die Transkription ist in Gruppenräumen derzeit nicht verfügbar</translation>
    </message>
    <message>
        <source>tr_transcription_message_from</source>
        <translation>Transkription von %1 um %2</translation>
    </message>
    <message>
        <source>tr_change_font_size</source>
        <translation>Schriftgröße ändern</translation>
    </message>
    <message>
        <source>tr_copy_to_clipboard</source>
        <translation>In die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>tr_messages_copied</source>
        <translation>Alle Nachrichten wurden in die Zwischenablage kopiert.</translation>
    </message>
    <message>
        <source>tr_hide_self_user_text</source>
        <translation>Eigenen Text ausblenden</translation>
    </message>
    <message>
        <source>tr_show_self_user_text</source>
        <translation>Eigenen Text einblenden</translation>
    </message>
    <message>
        <source>tr_start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>tr_stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>tr_meeting_language</source>
        <translation>Meeting-Sprache</translation>
    </message>
    <message>
        <source>tr_digital_interpreter_languages</source>
        <translation>Sprachen des digitalen Dolmetschers</translation>
    </message>
    <message>
        <source>tr_translation_languages</source>
        <translation>Übersetzungssprachen</translation>
    </message>
    <message>
        <source>tr_translation_language</source>
        <translation>Übersetzungssprache</translation>
    </message>
    <message>
        <source>tr_select_language</source>
        <translation>Sprache auswählen</translation>
    </message>
    <message>
        <source>tr_your_spoken_language</source>
        <translation>Ihre gesprochene Sprache</translation>
    </message>
    <message>
        <source>tr_transcription_type</source>
        <translation>Art der Transkription</translation>
    </message>
    <message>
        <source>tr_live_transcription</source>
        <translation>Live-Transkription</translation>
    </message>
    <message>
        <source>tr_transcription_control_description</source>
        <translation>Alle sprechen in einer gemeinsamen Transkriptionssprache</translation>
    </message>
    <message>
        <source>tr_digital_interpreter_control_description</source>
        <translation>Alle können in ihrer selbst gewählten Sprache sprechen</translation>
    </message>
    <message>
        <source>tr_change_room_spoken_language_control</source>
        <translation>Transkriptionssprache ändern</translation>
    </message>
    <message>
        <source>tr_update_available_languages</source>
        <translation>Verfügbare Sprachen anpassen</translation>
    </message>
    <message>
        <source>tr_transcription_language_control_unavailable_description</source>
        <translation>Bitten Sie die Raumadministration, die verfügbaren Sprachen anzupassen</translation>
    </message>
    <message>
        <source>tr_language_unavailable_description_admin</source>
        <translation>Verwalten Sie die verfügbaren Sprachen in den Einstellungen unten</translation>
    </message>
    <message>
        <source>tr_language_unavailable_description_moderator</source>
        <translation>Bitten Sie die Raumadministration, diese Sprache verfügbar zu machen</translation>
    </message>
    <message>
        <source>tr_select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>tr_interpreter</source>
        <translation>Dolmetscher</translation>
    </message>
    <message>
        <source>tr_turn_on</source>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>tr_turn_off</source>
        <translation>Ausschalten</translation>
    </message>
</context>
<context>
    <name>language</name>
    <message>
        <source>tr_en-US</source>
        <translation>Englisch (USA)</translation>
    </message>
    <message>
        <source>tr_de-DE</source>
        <translation>Deutsch (Deutschland)</translation>
    </message>
    <message>
        <source>tr_fr-FR</source>
        <translation>Französisch (Frankreich)</translation>
    </message>
    <message>
        <source>tr_es-ES</source>
        <translation>Spanisch (Spanien)</translation>
    </message>
    <message>
        <source>tr_it-IT</source>
        <translation>Italienisch (Italien)</translation>
    </message>
    <message>
        <source>tr_nl-NL</source>
        <translation>Niederländisch (Niederlande)</translation>
    </message>
</context>
<context>
    <name>app</name>
    <message>
        <source>tr_meetings</source>
        <translation>Meetings</translation>
    </message>
    <message>
        <source>tr_new_meeting</source>
        <translation>Neues Meeting</translation>
    </message>
    <message>
        <source>tr_create_new_meeting</source>
        <translation>Neues Meeting erstellen</translation>
    </message>
    <message>
        <source>tr_favorite_rooms</source>
        <translation>Lieblingsräume</translation>
    </message>
    <message>
        <source>tr_rooms</source>
        <translation>Räume</translation>
    </message>
    <message>
        <source>tr_new_room</source>
        <translation>Neuer Raum</translation>
    </message>
    <message>
        <source>tr_create_new_room</source>
        <translation>Neue Räume und Abteilungen anlegen</translation>
    </message>
    <message>
        <source>tr_no_rooms_found</source>
        <translation>Keine Räume gefunden</translation>
    </message>
    <message>
        <source>tr_no_rooms_found_description</source>
        <translation>Wir finden keine Räume, auf die Sie Zugriff haben.</translation>
    </message>
    <message>
        <source>tr_go_back_to_root</source>
        <translation>Zum Hauptverzeichnis springen</translation>
    </message>
    <message>
        <source>tr_tree_layout</source>
        <translation>Baumansicht</translation>
    </message>
    <message>
        <source>tr_list_layout</source>
        <translation>Listenansicht</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_set_as_active_interpreter</source>
        <translation>Diesen Dolmetscher hören</translation>
    </message>
    <message>
        <source>tr_send_message_to_user</source>
        <translation>Kurznachricht schreiben</translation>
    </message>
    <message>
        <source>tr_allow_screensharing</source>
        <translation>Bildschirmfreigabe erlauben</translation>
    </message>
    <message>
        <source>tr_allow_chat</source>
        <translation>Chat erlauben</translation>
    </message>
    <message>
        <source>tr_locally_mute</source>
        <translation>Für mich stummschalten</translation>
    </message>
    <message>
        <source>tr_remove_from_room</source>
        <translation>Aus diesem Raum entfernen</translation>
    </message>
    <message>
        <source>tr_join_this_group</source>
        <translation>Dieser Gruppe beitreten</translation>
    </message>
    <message>
        <source>tr_short_message_to_this_group</source>
        <translation>Kurznachricht an diese Gruppe</translation>
    </message>
    <message>
        <source>tr_short_message_to_all_groups</source>
        <translation>Kurznachricht an &lt;b&gt;alle Gruppen&lt;b&gt;</translation>
    </message>
    <message>
        <source>tr_show_room_details</source>
        <translation>Raumdetails anzeigen</translation>
    </message>
    <message>
        <source>tr_remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>tr_close_menu</source>
        <translation>Menü schließen</translation>
    </message>
    <message>
        <source>tr_open_menu</source>
        <translation>Menü öffnen</translation>
    </message>
</context>
<context>
    <name>dialog</name>
    <message>
        <source>tr_title_context_menu_user</source>
        <translation>Kontextmenü von Teilnehmer %1</translation>
    </message>
    <message>
        <source>tr_title_context_menu_subroom</source>
        <translation>Kontextmenü der Gruppe %1</translation>
    </message>
    <message>
        <source>tr_remove_user_title</source>
        <translation>„%1“ entfernen?</translation>
    </message>
    <message>
        <source>tr_remove_user_description</source>
        <translation>%1 kann diesem Raum nicht wieder beitreten.</translation>
    </message>
    <message>
        <source>tr_leave_room_title</source>
        <translation>Raum verlassen?</translation>
    </message>
    <message>
        <source>tr_leave_room_description</source>
        <translation>Wenn Sie den Raum verlassen, wird die Verbindung zum Besprechungsraum getrennt.</translation>
    </message>
</context>
<context>
    <name>roomdetail</name>
    <message>
        <source>tr_remove_from_favorites</source>
        <translation>Raum aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>tr_add_to_favorites</source>
        <translation>Raum zu Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>tr_groups</source>
        <translation>Gruppen</translation>
    </message>
    <message>
        <source>tr_participants</source>
        <translation>Teilnehmende</translation>
    </message>
    <message>
        <source>tr_manage_room</source>
        <translation>Raum verwalten</translation>
    </message>
    <message>
        <source>tr_no_groups_available</source>
        <translation>Für diesen Raum gibt es keine Gruppen</translation>
    </message>
    <message>
        <source>tr_nobody_online</source>
        <translation>Der Raum ist gerade leer</translation>
    </message>
    <message>
        <source>tr_nobody_online_description</source>
        <translation>Verbundene Teilnehmende werden hier angezeigt.</translation>
    </message>
    <message>
        <source>tr_open_room_management</source>
        <translation>Raumverwaltung öffnen</translation>
    </message>
</context>
<context>
    <name>search</name>
    <message>
        <source>tr_placeholder_with_groups</source>
        <translation>Nach Personen, Räumen und Gruppen suchen</translation>
    </message>
    <message>
        <source>tr_placeholder</source>
        <translation>Nach Personen und Räumen suchen</translation>
    </message>
    <message>
        <source>tr_clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>tr_users</source>
        <translation>Personen</translation>
    </message>
    <message>
        <source>tr_rooms</source>
        <translation>Räume</translation>
    </message>
    <message>
        <source>tr_groups_in_your_room</source>
        <translation>Gruppen in Ihrem Raum</translation>
    </message>
    <message>
        <source>tr_not_logged_in</source>
        <translation>Sie müssen angemeldet sein, um raumübergreifend zu suchen.</translation>
    </message>
    <message>
        <source>tr_no_results_found</source>
        <translation>Keine Ergebnisse für &lt;b&gt;%1&lt;/b&gt;.</translation>
    </message>
</context>
<context>
    <name>meeting</name>
    <message>
        <source>tr_meeting_options</source>
        <translation>Meeting-Optionen</translation>
    </message>
    <message>
        <source>tr_has_ended</source>
        <translation>Beendet</translation>
    </message>
    <message>
        <source>tr_has_started</source>
        <translation>&lt;b&gt;Hat begonnen&lt;/b&gt; · %1 bis %2</translation>
    </message>
    <message>
        <source>tr_starts_soon</source>
        <translation>&lt;b&gt;Beginnt bald&lt;/b&gt; · %1 bis %2</translation>
    </message>
    <message numerus="yes">
        <source>tr_starts_in_x_minutes</source>
        <translation>
            <numerusform>&lt;b&gt;Beginnt in %n Minute&lt;/b&gt; · %1 bis %2</numerusform>
            <numerusform>&lt;b&gt;Beginnt in %n Minuten&lt;/b&gt; · %1 bis %2</numerusform>
        </translation>
    </message>
    <message>
        <source>tr_scheduled_for_today</source>
        <translation>&lt;b&gt;Heute&lt;/b&gt; · %1 bis %2</translation>
    </message>
    <message>
        <source>tr_scheduled_in_the_future</source>
        <translation>%1 · %2 bis %3</translation>
    </message>
    <message>
        <source>tr_edit_meeting</source>
        <translation>Meeting bearbeiten</translation>
    </message>
    <message>
        <source>tr_show_room_details</source>
        <translation>Raumdetails anzeigen</translation>
    </message>
    <message>
        <source>tr_no_upcoming_meetings</source>
        <translation>Keine anstehenden Meetings</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_show_more</source>
        <translation>Mehr anzeigen</translation>
    </message>
    <message>
        <source>tr_show_less</source>
        <translation>Weniger anzeigen</translation>
    </message>
</context>
<context>
    <name>update</name>
    <message>
        <source>tr_update_available</source>
        <translation>Neues Update verfügbar</translation>
    </message>
    <message>
        <source>tr_learn_more_title</source>
        <translation>Erfahren Sie mehr über das neueste Update</translation>
    </message>
    <message>
        <source>tr_release_notes</source>
        <translation>Versionshinweise</translation>
    </message>
    <message>
        <source>tr_update_info_message</source>
        <translation>Die neue Version kann beim nächsten
Start von korvanta installiert werden.</translation>
    </message>
</context>
<context>
    <name>panel</name>
    <message>
        <source>tr_settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_general_settings</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>tr_feature_previews</source>
        <translation>Funktionsvorschau</translation>
    </message>
    <message>
        <source>tr_open_settings</source>
        <translation>Alle Einstellungen anzeigen</translation>
    </message>
    <message>
        <source>tr_available_shortcuts</source>
        <translation>Verfügbare Tastenkürzel</translation>
    </message>
    <message>
        <source>tr_feature_settings</source>
        <translation>Funktionseinstellungen</translation>
    </message>
    <message>
        <source>tr_reduce_bandwidth_consumption</source>
        <translation>Bandbreitennutzung reduzieren</translation>
    </message>
    <message>
        <source>tr_show_reaction_control_main_menu</source>
        <translation>Hand heben im Hauptmenü</translation>
    </message>
    <message>
        <source>tr_show_reaction_control_main_menu_description</source>
        <translation>Diese Funktion fügt dem Hauptmenü die Option „Hand heben“ hinzu, damit Sie in Meetings oder Veranstaltungen schnell reagieren und sich effizienter beteiligen können.</translation>
    </message>
    <message>
        <source>tr_show_mini_window_if_minimized</source>
        <translation>Mini-Fenster beim Minimieren anzeigen</translation>
    </message>
    <message>
        <source>tr_show_mini_window_if_minimized_description</source>
        <translation>Zeigt das Mini-Fenster an, wenn das Hauptfenster minimiert ist.</translation>
    </message>
    <message>
        <source>tr_reaction_effects</source>
        <translation>Konfetti-Effekte</translation>
    </message>
    <message>
        <source>tr_reaction_effects_description</source>
        <translation>Moderatoren können mit Konfetti-Effekten während des Meetings spielerische Reaktionen geben. Um Reaktionen zu sehen und zu steuern, muss diese Funktion aktiviert sein.</translation>
    </message>
    <message>
        <source>tr_color_code_users</source>
        <translation>Farbliche Kennzeichnung von Teilnehmenden</translation>
    </message>
    <message>
        <source>tr_color_code_users_description</source>
        <translation>Zur schnelleren Erkennung werden die Teilnehmenden eines Meetings bei der Suche zufällig farblich gekennzeichnet.</translation>
    </message>
    <message>
        <source>tr_highlight_on_break_users</source>
        <translation>Teilnehmende in der Pause hervorheben</translation>
    </message>
    <message>
        <source>tr_highlight_on_break_users_description</source>
        <translation>Personen, die eine Pause machen, werden hervorgehoben, damit sie leichter zu erkennen sind.</translation>
    </message>
    <message>
        <source>tr_speaker_view_show_self_first</source>
        <translation>Mich in der Sprecheransicht zuerst anzeigen</translation>
    </message>
    <message>
        <source>tr_speaker_view_show_self_first_description</source>
        <translation>In der Sprecheransicht wird mein Videobild nur für mich am Anfang der Teilnehmervideos angezeigt.</translation>
    </message>
    <message>
        <source>tr_show_spectators_in_user_list</source>
        <translation>Zuschauende in der Teilnehmerliste anzeigen</translation>
    </message>
    <message>
        <source>tr_show_spectators_in_user_list_description</source>
        <translation>Zuschauende werden in der Teilnehmerliste angezeigt. Bei sehr vielen Zuschauenden kann das die Leistung beeinträchtigen.</translation>
    </message>
    <message>
        <source>tr_about_feature_previews_title</source>
        <translation>Über Vorschaufunktionen</translation>
    </message>
    <message>
        <source>tr_about_feature_previews_text</source>
        <translation>Hier erhalten Sie einen Einblick in spannende neue Konzepte und Funktionen, die wir gerade testen. Bitte beachten Sie, dass sich diese Funktionen noch in Entwicklung befinden und künftig möglicherweise nicht mehr verfügbar sind.</translation>
    </message>
    <message>
        <source>tr_next_gen_virtual_backgrounds</source>
        <translation>Virtuelle Hintergründe</translation>
    </message>
    <message>
        <source>tr_next_gen_virtual_backgrounds_description</source>
        <translation>Schützen Sie Ihre Privatsphäre, indem Sie Ihre reale Umgebung mit verbesserter Hintergrundunschärfe oder mit virtuellen Hintergründen verbergen.</translation>
    </message>
    <message>
        <source>tr_platform_roomlist_tree_view</source>
        <translation>Baumansicht der Raumliste</translation>
    </message>
    <message>
        <source>tr_platform_roomlist_tree_view_description</source>
        <translation>Die Baumansicht der Raumliste bietet eine intuitive Navigation durch Abteilungen und Räume.</translation>
    </message>
    <message>
        <source>tr_mac_screen_share_with_audio</source>
        <translation>Bildschirmfreigabe mit Ton</translation>
    </message>
    <message>
        <source>tr_mac_screen_share_with_audio_description</source>
        <translation>Mit dieser neuen Funktion können Sie zusätzlich zu Ihrem freigegebenen Bildschirminhalt auch die Audioausgabe teilen.</translation>
    </message>
    <message>
        <source>tr_theme_dark</source>
        <translation>Dunkles Design</translation>
    </message>
    <message>
        <source>tr_theme_dark_description</source>
        <translation>Ideal für Umgebungen mit wenig Licht oder für die Nacht</translation>
    </message>
    <message>
        <source>tr_theme_light</source>
        <translation>Helles Design</translation>
    </message>
    <message>
        <source>tr_theme_light_description</source>
        <translation>Ideal für helle Umgebungen</translation>
    </message>
    <message>
        <source>tr_theme_only_in_room</source>
        <translation>Nur im Meetingraum</translation>
    </message>
    <message>
        <source>tr_category_appearance</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>tr_language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>tr_notifications_title</source>
        <translation>Benachrichtigungstöne</translation>
    </message>
    <message>
        <source>tr_improvements_analytics</source>
        <translation>Diagnose- und Analysedaten</translation>
    </message>
    <message>
        <source>tr_share_analytics_description</source>
        <translation>korvanta erhebt pseudonymisierte technische Diagnose- und Analysedaten, um die ordnungsgemäße Funktion und Sicherheit der Anwendung sicherzustellen und das Produkt zu verbessern. Sie können der Erhebung dieser Daten widersprechen, indem Sie den Schalter auf „Aus“ (linke Position) stellen. Weitere Informationen finden Sie in unserer Datenschutzerklärung.</translation>
    </message>
    <message>
        <source>tr_share_analytics</source>
        <translation>Diagnosedaten teilen</translation>
    </message>
    <message>
        <source>tr_update_channel</source>
        <translation>Update-Kanal</translation>
    </message>
    <message>
        <source>tr_updates_disabled</source>
        <translation>Updates nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_accessibility</source>
        <translation>Barrierefreiheit</translation>
    </message>
    <message>
        <source>tr_navigation_scheme_title</source>
        <translation>Tastaturnavigation</translation>
    </message>
    <message>
        <source>tr_full_tab_navigation_title</source>
        <translation>Tab-Navigation</translation>
    </message>
    <message>
        <source>tr_full_tab_navigation_description</source>
        <translation>Alle Bedienelemente sind mit der Tabulatortaste erreichbar.</translation>
    </message>
    <message>
        <source>tr_smart_keyboard_navigation_title</source>
        <translation>Tab-Pfeil-Navigation</translation>
    </message>
    <message>
        <source>tr_smart_keyboard_navigation_description</source>
        <translation>Gruppen werden mit der Tabulatortaste fokussiert, Elemente mit den Pfeiltasten angesteuert.</translation>
    </message>
    <message>
        <source>tr_font_size_interface</source>
        <translation>Schriftgröße der Oberfläche</translation>
    </message>
    <message>
        <source>tr_font_size_chat</source>
        <translation>Schriftgröße im Chat</translation>
    </message>
    <message>
        <source>tr_screen_reader_announcements_title</source>
        <translation>Ansagen des Bildschirmlesers</translation>
    </message>
    <message>
        <source>tr_screen_reader_announcements_description</source>
        <translation>Einstellungen der Hinweise während des Meetings</translation>
    </message>
    <message>
        <source>tr_screen_reader_announce_user_join_leave</source>
        <translation>Teilnehmer hat den Raum betreten oder verlassen</translation>
    </message>
    <message>
        <source>tr_screen_reader_include_direct_message_content</source>
        <translation>Inhalt privater Nachrichten vorlesen</translation>
    </message>
    <message>
        <source>tr_screen_reader_hand_raise_readout</source>
        <translation>Teilnehmer hat die Hand gehoben</translation>
    </message>
    <message>
        <source>tr_screen_reader_read_active_speaker_name</source>
        <translation>Namen des aktiven Sprechers vorlesen</translation>
    </message>
    <message>
        <source>tr_screen_reader_include_group_message_content</source>
        <translation>Inhalt von Gruppennachrichten vorlesen</translation>
    </message>
    <message>
        <source>tr_screen_reader_include_transcription_live_readout</source>
        <translation>Inhalt von Transkriptionen fortlaufend vorlesen</translation>
    </message>
    <message>
        <source>tr_accessible_theme</source>
        <translation>Barrierefreies Design</translation>
    </message>
    <message>
        <source>tr_accessible_theme_description</source>
        <translation>Kontrastreiches Design mit reduzierter Bewegung</translation>
    </message>
    <message>
        <source>tr_enable_responsive_tabs_title</source>
        <translation>Responsive Tabs</translation>
    </message>
    <message>
        <source>tr_enable_responsive_tabs_description</source>
        <translation>Responsive Tabs zeigen Inhalte nebeneinander an, wenn genug Platz vorhanden ist.</translation>
    </message>
    <message>
        <source>tr_enable_keyboard_shortcuts</source>
        <translation>Tastenkombinationen</translation>
    </message>
    <message>
        <source>tr_enable_keyboard_shortcuts_description</source>
        <translation>Schalten Sie diese Funktion aus, um Konflikte mit Tastenkombinationen anderer Software zu vermeiden.</translation>
    </message>
    <message>
        <source>tr_shortcuts</source>
        <translation>Tastenkombinationen</translation>
    </message>
</context>
<context>
    <name>shortcut</name>
    <message>
        <source>tr_and</source>
        <translation>und</translation>
    </message>
    <message>
        <source>tr_or</source>
        <translation>oder</translation>
    </message>
    <message>
        <source>tr_cat_stage_primary_menu</source>
        <translation>Hauptmenü</translation>
    </message>
    <message>
        <source>tr_cat_stage_secondary_menu</source>
        <translation>Zweites Menü</translation>
    </message>
    <message>
        <source>tr_cat_stage_tool_menu</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>tr_cat_a11y</source>
        <translation>Barrierefreiheit</translation>
    </message>
    <message>
        <source>tr_cat_window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>tr_cat_extras</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>tr_microphone_mute_toggle</source>
        <translation>Mikrofon an/aus</translation>
    </message>
    <message>
        <source>tr_camera_menu_toggle</source>
        <translation>Kameraoptionen öffnen/schließen</translation>
    </message>
    <message>
        <source>tr_media_share_menu_toggle</source>
        <translation>Menü der Bildschirmfreigabe öffnen/schließen</translation>
    </message>
    <message>
        <source>tr_coffee_break_toggle</source>
        <translation>Pausenmodus starten/beenden</translation>
    </message>
    <message>
        <source>tr_sidebar_participant_toggle</source>
        <translation>Teilnehmerliste ein-/ausblenden</translation>
    </message>
    <message>
        <source>tr_sidebar_group_chat_toggle</source>
        <translation>Gruppenchat ein-/ausblenden</translation>
    </message>
    <message>
        <source>tr_sidebar_transcription_toggle</source>
        <translation>Transkription ein-/ausblenden</translation>
    </message>
    <message>
        <source>tr_sidebar_toolbox_toggle</source>
        <translation>Toolbox ein-/ausblenden</translation>
    </message>
    <message>
        <source>tr_sidebar_settings_toggle</source>
        <translation>Einstellungen ein-/ausblenden</translation>
    </message>
    <message>
        <source>tr_sidebar_roomlist_toggle</source>
        <translation>Raumliste ein-/ausblenden</translation>
    </message>
    <message>
        <source>tr_exit_room</source>
        <translation>Raum verlassen</translation>
    </message>
    <message>
        <source>tr_window_advanced_settings</source>
        <translation>Erweiterte Einstellungen anzeigen</translation>
    </message>
    <message>
        <source>tr_raise_hand_toggle</source>
        <translation>Hand heben/senken</translation>
    </message>
    <message>
        <source>tr_search_toggle</source>
        <translation>Suche ein-/ausblenden</translation>
    </message>
    <message>
        <source>tr_stage_layout_toggle</source>
        <translation>Zwischen Sprecher- und Galerieansicht wechseln</translation>
    </message>
    <message>
        <source>tr_increase_interface_font_size</source>
        <translation>Schrift vergrößern</translation>
    </message>
    <message>
        <source>tr_decrease_interface_font_size</source>
        <translation>Schrift verkleinern</translation>
    </message>
    <message>
        <source>tr_read_active_speaker_name_toggle</source>
        <translation>Ansage des aktiven Sprechers an/aus</translation>
    </message>
    <message>
        <source>tr_toggle_selected_window_fullscreen</source>
        <translation>Ausgewähltes Fenster im Vollbild an/aus</translation>
    </message>
    <message>
        <source>tr_toggle_selected_window_topmost</source>
        <translation>Ausgewähltes Fenster über allen Fenstern an/aus</translation>
    </message>
    <message>
        <source>tr_mini_window_toggle</source>
        <translation>Mini-Fenster immer anzeigen</translation>
    </message>
    <message>
        <source>tr_copy_chat_history</source>
        <translation>Chatverlauf kopieren</translation>
    </message>
    <message>
        <source>tr_region_share_window_toggle</source>
        <translation>Fenster der Bereichsfreigabe öffnen/schließen</translation>
    </message>
    <message>
        <source>tr_toggle_theme</source>
        <translation>Design wechseln</translation>
    </message>
    <message>
        <source>tr_language_togle</source>
        <translation>Sprache wechseln</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_restart</source>
        <translation>Neu starten</translation>
    </message>
    <message>
        <source>tr_host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>tr_port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>tr_username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>tr_password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>tr_revert_changes</source>
        <translation>Änderungen verwerfen</translation>
    </message>
    <message>
        <source>tr_connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>tr_connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>tr_abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>tr_apply_anyway</source>
        <translation>Trotzdem übernehmen</translation>
    </message>
    <message>
        <source>tr_submit</source>
        <translation>Senden</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_advanced_settings_window_title</source>
        <translation>korvanta-Einstellungen</translation>
    </message>
    <message>
        <source>tr_category_network</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>tr_reset_all_settings</source>
        <translation>Alle Einstellungen zurücksetzen</translation>
    </message>
    <message>
        <source>tr_reset_dialog_title</source>
        <translation>Alle Einstellungen zurücksetzen</translation>
    </message>
    <message>
        <source>tr_reset_dialog_description</source>
        <translation>Alle Einstellungen zurücksetzen und korvanta neu starten.</translation>
    </message>
    <message>
        <source>tr_proxy_settings</source>
        <translation>Proxyserver-Konfiguration</translation>
    </message>
    <message>
        <source>tr_proxy_automatic</source>
        <translation>Automatisch erkennen</translation>
    </message>
    <message>
        <source>tr_proxy_automatic_description</source>
        <translation>Die beste Konfiguration automatisch erkennen.</translation>
    </message>
    <message>
        <source>tr_proxy_manual</source>
        <translation>HTTP-Proxy</translation>
    </message>
    <message>
        <source>tr_proxy_manual_description</source>
        <translation>Eine HTTP-Proxy-Konfiguration manuell angeben.</translation>
    </message>
    <message>
        <source>tr_no_proxy</source>
        <translation>Kein Proxy</translation>
    </message>
    <message>
        <source>tr_no_proxy_description</source>
        <translation>Die Proxy-Unterstützung vollständig deaktivieren.</translation>
    </message>
    <message>
        <source>tr_prefer_http_proxy_connections</source>
        <translation>Proxy-Verbindung bevorzugen</translation>
    </message>
    <message>
        <source>tr_proxy_server</source>
        <translation>Proxyserver</translation>
    </message>
    <message>
        <source>tr_manual_proxy_configuration</source>
        <translation>Proxy-Konfiguration</translation>
    </message>
    <message>
        <source>tr_proxy_test_generic_error</source>
        <translation>korvanta konnte sich mit der gewählten Proxy-Konfiguration nicht mit dem Meetingraum verbinden.</translation>
    </message>
    <message>
        <source>tr_proxy_test_user_connecting_error</source>
        <translation>Wenn Sie die gewählte Konfiguration übernehmen, kann nicht garantiert werden, dass alle korvanta-Verbindungen einwandfrei funktionieren.</translation>
    </message>
    <message>
        <source>tr_edit_configuration</source>
        <translation>Konfiguration bearbeiten</translation>
    </message>
    <message>
        <source>tr_proxy_credentials_popup_title</source>
        <translation>Proxy-Authentifizierung erforderlich</translation>
    </message>
    <message>
        <source>tr_proxy_credentials_popup_description</source>
        <translation>Um sich mit korvanta zu verbinden, müssen Sie einen Benutzernamen und ein Passwort für den Proxy &lt;b&gt;%1&lt;/b&gt; eingeben.</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_audio_settings</source>
        <translation>Audio</translation>
    </message>
</context>
<context>
    <name>device</name>
    <message>
        <source>tr_linked_audio_device</source>
        <translation>Headset</translation>
    </message>
    <message>
        <source>tr_no_headset_selected</source>
        <translation>Kein Headset ausgewählt</translation>
    </message>
    <message>
        <source>tr_custom_setup</source>
        <translation>Eigene Zusammenstellung</translation>
    </message>
    <message>
        <source>tr_microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>tr_no_microphone</source>
        <translation>Kein Mikrofon verfügbar</translation>
    </message>
    <message>
        <source>tr_plug_in_microphone</source>
        <translation>Schließen Sie ein Mikrofon an</translation>
    </message>
    <message>
        <source>tr_speaker</source>
        <translation>Lautsprecher</translation>
    </message>
    <message>
        <source>tr_no_speaker</source>
        <translation>Kein Lautsprecher verfügbar</translation>
    </message>
    <message>
        <source>tr_plug_in_speaker</source>
        <translation>Schließen Sie einen Lautsprecher an</translation>
    </message>
    <message>
        <source>tr_speaker_muted</source>
        <translation>Lautsprecher stummgeschaltet</translation>
    </message>
    <message>
        <source>tr_communication_device</source>
        <translation>Kommunikationsgerät</translation>
    </message>
    <message>
        <source>tr_communication_device_auto_connect</source>
        <translation>Bluetooth-Headset automatisch verbinden</translation>
    </message>
    <message>
        <source>tr_stop_test_sound</source>
        <translation>Testton beenden</translation>
    </message>
    <message>
        <source>tr_play_test_sound</source>
        <translation>Lautsprecher testen</translation>
    </message>
    <message>
        <source>tr_echo_cancellation</source>
        <translation>Echounterdrückung</translation>
    </message>
    <message>
        <source>tr_noise_cancellation</source>
        <translation>Rauschunterdrückung</translation>
    </message>
    <message>
        <source>tr_speaker_volume</source>
        <translation>Lautsprecherlautstärke</translation>
    </message>
    <message>
        <source>tr_no_microphone_available</source>
        <translation>Kein Mikrofon angeschlossen</translation>
    </message>
    <message>
        <source>tr_microphone_activation_failed</source>
        <translation>Ihr Mikrofon kann nicht aktiviert werden.</translation>
    </message>
    <message>
        <source>tr_no_speaker_available</source>
        <translation>Keine Lautsprecher angeschlossen</translation>
    </message>
    <message>
        <source>tr_speaker_activation_failed</source>
        <translation>Ihr Lautsprecher kann nicht aktiviert werden.</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>tr_test_mic</source>
        <translation>Mikrofon testen</translation>
    </message>
    <message>
        <source>tr_recording</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>tr_playing</source>
        <translation>Wiedergabe</translation>
    </message>
</context>
<context>
    <name>tooltip</name>
    <message>
        <source>tr_test_mic</source>
        <translation>Sprechen Sie in Ihr Mikrofon. Wenn die Pegelanzeige nicht reagiert, wählen Sie bitte ein anderes Mikrofon.</translation>
    </message>
</context>
<context>
    <name>app</name>
    <message>
        <source>tr_version</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_category_about</source>
        <translation>Über korvanta</translation>
    </message>
    <message>
        <source>tr_accessibility_note</source>
        <translation>Informationen zur Barrierefreiheit</translation>
    </message>
    <message>
        <source>tr_debug_logs</source>
        <translation>Debug-Protokollierung aktivieren</translation>
    </message>
    <message>
        <source>tr_show_log_files</source>
        <translation>Protokolldateien anzeigen</translation>
    </message>
    <message>
        <source>tr_download_logs</source>
        <translation>Protokolle herunterladen</translation>
    </message>
    <message>
        <source>tr_log_files</source>
        <translation>Protokolldateien</translation>
    </message>
    <message>
        <source>tr_filter_log_files</source>
        <translation>%1 Protokolldateien filtern</translation>
    </message>
    <message>
        <source>tr_delete_log_file</source>
        <translation>Protokolldatei vom Datenträger löschen</translation>
    </message>
    <message>
        <source>tr_user_surveys</source>
        <translation>Umfragen</translation>
    </message>
    <message>
        <source>tr_virtual_background_survey</source>
        <translation>Umfrage zu virtuellen Hintergründen</translation>
    </message>
    <message>
        <source>tr_virtual_background_survey_description</source>
        <translation>Ihr Feedback ist entscheidend, um unsere virtuellen Hintergründe zu verbessern.</translation>
    </message>
    <message>
        <source>tr_audio_survey</source>
        <translation>Umfrage zur Audioqualität</translation>
    </message>
    <message>
        <source>tr_audio_survey_description</source>
        <translation>Ihr Feedback ist entscheidend, um unser Audiosystem zu verbessern.</translation>
    </message>
    <message>
        <source>tr_meeting_survey</source>
        <translation>Bewerten Sie die Qualität Ihres Meetings</translation>
    </message>
    <message>
        <source>tr_meeting_survey_description</source>
        <translation>Ihr Feedback hilft uns, korvanta zu verbessern.</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_copy_to_clipboard</source>
        <translation>In die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>tr_visit_support_center</source>
        <translation>Support-Center besuchen</translation>
    </message>
</context>
<context>
    <name>help</name>
    <message>
        <source>tr_technical_support</source>
        <translation>Technischer Support</translation>
    </message>
    <message>
        <source>tr_technical_support_description</source>
        <translation>korvanta speichert auf Ihrem System Protokolldateien, die helfen können, Probleme während Ihres Meetings zu erkennen. Debug-Protokolle sollten nur aktiviert werden, wenn der korvanta-Support darum bittet.</translation>
    </message>
</context>
<context>
    <name>feedback</name>
    <message>
        <source>tr_very_bad</source>
        <translation>Sehr schlecht</translation>
    </message>
    <message>
        <source>tr_bad</source>
        <translation>Schlecht</translation>
    </message>
    <message>
        <source>tr_fair</source>
        <translation>Mittelmäßig</translation>
    </message>
    <message>
        <source>tr_good</source>
        <translation>Gut</translation>
    </message>
    <message>
        <source>tr_excellent</source>
        <translation>Ausgezeichnet</translation>
    </message>
</context>
<context>
    <name>dialog</name>
    <message>
        <source>tr_turn_microphone_on</source>
        <translation>Mein Mikrofon einschalten</translation>
    </message>
    <message>
        <source>tr_configure_ptt</source>
        <translation>Push-to-Talk einrichten</translation>
    </message>
    <message>
        <source>tr_keep_microphone_off</source>
        <translation>Mein Mikrofon ausgeschaltet lassen</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_none</source>
        <translation>Keine</translation>
    </message>
</context>
<context>
    <name>device</name>
    <message>
        <source>tr_camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>tr_no_camera</source>
        <translation>Keine Kamera angeschlossen</translation>
    </message>
    <message>
        <source>tr_plug_in_camera</source>
        <translation>Schließe eine Kamera an</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_video_settings</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>tr_mirror_local_video</source>
        <translation>Mein Video für mich spiegeln</translation>
    </message>
    <message>
        <source>tr_improve_video_quality</source>
        <translation>Videoqualität verbessern</translation>
    </message>
    <message>
        <source>tr_improve_video_quality_description</source>
        <translation>Verbessert die Qualität von Videos durch Anpassen von Farbe und Schärfe.</translation>
    </message>
    <message>
        <source>tr_legacy_camera_api</source>
        <translation>Kamera-Kompatibilitätsmodus</translation>
    </message>
    <message>
        <source>tr_legacy_camera_api_description</source>
        <translation>Verbessert die Kompatibilität mit mehr Geräten durch den älteren Kamerazugriff. Kann bei manchen Kameras zu Aufnahmeproblemen führen.</translation>
    </message>
    <message>
        <source>tr_graphics_settings</source>
        <translation>Grafikeinstellungen</translation>
    </message>
    <message>
        <source>tr_restart_to_apply_graphics_settings</source>
        <translation>Um die Änderungen der Grafikeinstellungen zu übernehmen, musst du korvanta neu starten!</translation>
    </message>
    <message>
        <source>tr_render_backend</source>
        <translation>Rendering-Backend</translation>
    </message>
    <message>
        <source>tr_graphics_vsync</source>
        <translation>Vertikale Synchronisation</translation>
    </message>
    <message>
        <source>tr_graphics_vsync_description</source>
        <translation>Begrenzt die Bildrate auf die Bildwiederholrate deines Monitors, um Bildrisse zu vermeiden.</translation>
    </message>
    <message>
        <source>tr_graphics_bitblt</source>
        <translation>Kompatibler Grafikmodus</translation>
    </message>
    <message>
        <source>tr_graphics_bitblt_description</source>
        <translation>Kompatibles Rendering für Geräte mit geringer Grafikleistung. Kann in manchen Konfigurationen Bildfehler oder Darstellungsprobleme verursachen.</translation>
    </message>
    <message>
        <source>tr_graphics_fps_monitor</source>
        <translation>FPS-Anzeige</translation>
    </message>
    <message>
        <source>tr_graphics_fps_monitor_description</source>
        <translation>Nutze diese Option nur vorübergehend, um die Leistung deiner Grafikkarte zu prüfen. Sie ist nur für Fälle des technischen Supports gedacht.</translation>
    </message>
    <message>
        <source>tr_virtual_backgrounds</source>
        <translation>Virtuelle Hintergründe</translation>
    </message>
    <message>
        <source>tr_virtual_backgrounds_categories</source>
        <translation>Kategorien virtueller Hintergründe</translation>
    </message>
    <message>
        <source>tr_virtual_backgrounds_color</source>
        <translation>Farbhintergründe</translation>
    </message>
    <message>
        <source>tr_virtual_backgrounds_default</source>
        <translation>Standardhintergründe</translation>
    </message>
    <message>
        <source>tr_virtual_backgrounds_study</source>
        <translation>Arbeitszimmer-Hintergründe</translation>
    </message>
    <message>
        <source>tr_virtual_backgrounds_custom</source>
        <translation>Eigene Hintergründe</translation>
    </message>
    <message>
        <source>tr_blur</source>
        <translation>Weichzeichnen</translation>
    </message>
    <message>
        <source>tr_blur_strength</source>
        <translation>Stärke der Unschärfe</translation>
    </message>
    <message>
        <source>tr_drop_virtual_background_files</source>
        <translation>Bilder für virtuelle Hintergründe hier ablegen</translation>
    </message>
    <message>
        <source>tr_category_background_blur</source>
        <translation>Umgebung weichzeichnen</translation>
    </message>
    <message>
        <source>tr_background_blur_size</source>
        <translation>Fokusbereich</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_category_general</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>tr_category_accessibility</source>
        <translation>Barrierefreiheit</translation>
    </message>
    <message>
        <source>tr_category_help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>tr_enable_experimental_features</source>
        <translation>Experimentelle Funktionen aktivieren</translation>
    </message>
    <message>
        <source>tr_autostart</source>
        <translation>korvanta beim Systemstart öffnen</translation>
    </message>
</context>
<context>
    <name>help</name>
    <message>
        <source>tr_knowledge_base</source>
        <translation>Wissensdatenbank</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_select_audio_device_speaker</source>
        <translation>Lautsprecher auswählen</translation>
    </message>
    <message>
        <source>tr_select_audio_device_microphone</source>
        <translation>Mikrofon auswählen</translation>
    </message>
    <message>
        <source>tr_select_audio_device_linked</source>
        <translation>Headset auswählen</translation>
    </message>
</context>
<context>
    <name>accessible</name>
    <message>
        <source>tr_menu_type_select_audio_device</source>
        <translation>Menü zur Auswahl unter den angeschlossenen Audiogeräten wie Headsets, Lautsprechern und Mikrofonen.</translation>
    </message>
</context>
<context>
    <name>device</name>
    <message>
        <source>tr_no_audio_device</source>
        <translation>Keine Audiogeräte gefunden</translation>
    </message>
    <message>
        <source>tr_linked_audio_device_activation_failed</source>
        <translation>Ihr Headset kann nicht aktiviert werden</translation>
    </message>
</context>
<context>
    <name>info</name>
    <message>
        <source>tr_degraded_experience_plug_in_microphone</source>
        <translation>Schließen Sie ein Mikrofon an, wenn Sie im Konferenzraum sprechen möchten.</translation>
    </message>
    <message>
        <source>tr_degraded_experience_plug_in_speaker</source>
        <translation>Schließen Sie einen Lautsprecher an, wenn Sie die Teilnehmenden im Konferenzraum hören möchten.</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_authorize</source>
        <translation>Autorisieren</translation>
    </message>
    <message>
        <source>tr_edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>tr_vad_wizard</source>
        <translation>Optimierungsassistent</translation>
    </message>
    <message>
        <source>tr_vad_wizard_run</source>
        <translation>Starten</translation>
    </message>
</context>
<context>
    <name>device</name>
    <message>
        <source>tr_help_voice_activation_level_description_1</source>
        <translation>Achte darauf, dass der Anzeigebalken blau wird und sich beim Sprechen nach rechts über den Regler hinaus bewegt. Wenn du nicht sprichst, sollte er orange oder unsichtbar sein.</translation>
    </message>
    <message>
        <source>tr_help_voice_activation_level_hint_distance</source>
        <translation>Für eine optimale Audioqualität empfehlen wir, einen gleichbleibenden Abstand zum Mikrofon einzuhalten.</translation>
    </message>
    <message>
        <source>tr_help_voice_activation_level_hint_nc</source>
        <translation>Bitte beachte, dass das Aktivieren der Geräuschunterdrückung meist wirksamer ist als manuelle Anpassungen.</translation>
    </message>
    <message>
        <source>tr_help_voice_activation_level_title</source>
        <translation>Manuelle Optimierung des Mikrofons</translation>
    </message>
    <message>
        <source>tr_manual_microphone_optimization_description</source>
        <translation>Manuelle Anpassung</translation>
    </message>
    <message>
        <source>tr_microphone_optimization</source>
        <translation>Mikrofonoptimierung</translation>
    </message>
    <message>
        <source>tr_voice_activation_level</source>
        <translation>Mikrofonaktivierung</translation>
    </message>
</context>
<context>
    <name>help</name>
    <message>
        <source>tr_learn_more</source>
        <translation>Mehr erfahren</translation>
    </message>
    <message>
        <source>tr_vad_wizard_calibration_text_1</source>
        <translation>Früh am Morgen begann ich meine Wanderung auf einem sonnigen Bergpfad.</translation>
    </message>
    <message>
        <source>tr_vad_wizard_calibration_text_2</source>
        <translation>Der klare Himmel bot eine perfekte Sicht auf die umliegenden Gipfel.</translation>
    </message>
    <message>
        <source>tr_vad_wizard_hint_rerun</source>
        <translation>Führe die Optimierung erneut aus, nachdem du dein Mikrofon angepasst hast.</translation>
    </message>
    <message>
        <source>tr_vad_wizard_read_out_aloud</source>
        <translation>&lt;b&gt;Bitte lies in normaler Lautstärke vor:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>tr_vad_wizard_result_adjustment_needed</source>
        <translation>&lt;b&gt;Optimierung nicht möglich&lt;/b&gt;
&lt;br&gt;&lt;br&gt;&lt;b&gt;Schritt 1:&lt;/b&gt; Lies den vorgegebenen Satz laut vor oder sprich einen Satz deiner Wahl.
&lt;br&gt;&lt;br&gt;&lt;b&gt;Schritt 2:&lt;/b&gt; Prüfe und verändere die Position deines Mikrofons oder versuche es mit einem anderen Mikrofon.
&lt;br&gt;&lt;br&gt;&lt;b&gt;Schritt 3:&lt;/b&gt; Sorge für einen ruhigen Raum, damit Hintergrundgeräusche nicht stören.</translation>
    </message>
    <message>
        <source>tr_vad_wizard_result_good</source>
        <translation>&lt;b&gt;Optimierung abgeschlossen 👍&lt;/b&gt;</translation>
    </message>
    <message>
        <source>tr_vad_wizard_result_low_snr</source>
        <translation>&lt;b&gt;Fast geschafft&lt;/b&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;Dein Mikrofon scheint etwas leise zu sein&lt;/b&gt; oder es gibt &lt;b&gt;viele Geräusche in deinem Raum&lt;/b&gt;. Rücke es etwas näher, um die Verständlichkeit zu verbessern.</translation>
    </message>
</context>
<context>
    <name>infomessage</name>
    <message>
        <source>tr_current_audio_devices_default_settings_loaded</source>
        <translation>Die Standardeinstellungen der aktuellen Audiogeräte wurden wiederhergestellt.</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_accessibility_warning_message</source>
        <translation>korvanta benötigt deine Erlaubnis, Tastatureingaben deines Computers zu empfangen. Wenn du Push-to-talk nutzen möchtest, autorisiere korvanta bitte in den Sicherheits- und Datenschutzeinstellungen deines Systems.</translation>
    </message>
    <message>
        <source>tr_always_show_speaker_status</source>
        <translation>Sprecherstatus anzeigen</translation>
    </message>
    <message>
        <source>tr_current_audio_devices</source>
        <translation>Aktuelle Audiogeräte</translation>
    </message>
    <message>
        <source>tr_diagnostics</source>
        <translation>Diagnose</translation>
    </message>
    <message>
        <source>tr_enable_microphone_on_join</source>
        <translation>Mikrofon beim Betreten einschalten</translation>
    </message>
    <message>
        <source>tr_enable_push_to_talk</source>
        <translation>Push-to-talk aktivieren</translation>
    </message>
    <message>
        <source>tr_expert_audio_settings</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
    <message>
        <source>tr_load_default_settings</source>
        <translation>Standardwerte setzen</translation>
    </message>
    <message>
        <source>tr_noise_suppression</source>
        <translation>Rauschunterdrückung</translation>
    </message>
    <message>
        <source>tr_noise_suppression_level_low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>tr_noise_suppression_level_moderate</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>tr_noise_suppression_level_high</source>
        <translation>Stark</translation>
    </message>
    <message>
        <source>tr_noise_suppression_level_veryhigh</source>
        <translation>Sehr stark</translation>
    </message>
    <message>
        <source>tr_ptt_app_shortcuts_disabled</source>
        <translation>Hinweis: Die Tastenkürzel der Anwendung sind deaktiviert, solange das Kürzel bearbeitet wird.</translation>
    </message>
    <message>
        <source>tr_treat_current_device_set_is_headset</source>
        <translation>Aktuelle Geräte als Headset behandeln</translation>
    </message>
    <message>
        <source>tr_treat_current_device_set_is_headset_description</source>
        <translation>Headset-spezifische Optimierungen auf das gewählte Mikrofon und den gewählten Lautsprecher anwenden.</translation>
    </message>
</context>
<context>
    <name>setting_expert</name>
    <message>
        <source>tr_about_audio_processing_text</source>
        <translation>In diesem Menü stehen professionelle Einstellungen zur Verfügung, die Standardeinstellungen sind aber für die meisten Fälle bereits optimal.</translation>
    </message>
    <message>
        <source>tr_advanced_voice_detection</source>
        <translation>Intelligente Spracherkennung</translation>
    </message>
    <message>
        <source>tr_advanced_voice_detection_description</source>
        <translation>Intelligente Spracherkennung mit lokaler KI sorgt für eine schnelle, sichere Mikrofonaktivierung direkt auf deinem Gerät.</translation>
    </message>
    <message>
        <source>tr_audio_processing</source>
        <translation>Signalverarbeitung</translation>
    </message>
    <message>
        <source>tr_audio_processing_description</source>
        <translation>Manuelle Anpassung der Signalverarbeitung.</translation>
    </message>
    <message>
        <source>tr_echo_cancellation</source>
        <translation>Echounterdrückung</translation>
    </message>
    <message>
        <source>tr_echo_cancellation_description</source>
        <translation>Unterdrückt akustische Echos in Freisprech-Meetings und offenen Aufbauten wie Laptop-Mikrofon und -Lautsprechern sowie unerwünschte Tonübertragung zwischen Lautsprechern und Mikrofonen.</translation>
    </message>
    <message>
        <source>tr_enhanced_filtering</source>
        <translation>Erweiterte Filterung</translation>
    </message>
    <message>
        <source>tr_enhanced_filtering_description</source>
        <translation>Nutzt eine kurze Vorverarbeitung für die Spracherkennung, was zu einer leichten Audioverzögerung führt. Diese Filterung hilft, störende Aktivierungen zu vermeiden.</translation>
    </message>
    <message>
        <source>tr_hold</source>
        <translation>Sprachhaltemodus</translation>
    </message>
    <message>
        <source>tr_hold_description</source>
        <translation>Hält das Mikrofon nach dem Sprechen kurz aktiv, um unnatürliche Abbrüche zu vermeiden; die Übertragung kann sich dadurch leicht verlängern.</translation>
    </message>
    <message>
        <source>tr_noise_removal</source>
        <translation>Geräuschentfernung</translation>
    </message>
    <message>
        <source>tr_noise_removal_description</source>
        <translation>Entfernt Hintergrundgeräusche wie Tastaturklicks oder andere Störungen, kann aber etwa bei Live-Musik auch erwünschte Klänge unterdrücken.</translation>
    </message>
    <message>
        <source>tr_noise_suppression</source>
        <translation>Rauschunterdrückung</translation>
    </message>
    <message>
        <source>tr_noise_suppression_description</source>
        <translation>Verringert Brummen und Lüftergeräusche, kann gefiltert klingen.</translation>
    </message>
    <message>
        <source>tr_voice_activation_level</source>
        <translation>Sprachaktivierungspegel</translation>
    </message>
    <message>
        <source>tr_voice_activation_level_description</source>
        <translation>Der Aktivierungspegel bestimmt, ab welcher Lautstärke Sprache übertragen wird.</translation>
    </message>
</context>
<context>
    <name>device</name>
    <message>
        <source>tr_no_audio_devices_attached</source>
        <translation>Keine Audiogeräte angeschlossen</translation>
    </message>
    <message>
        <source>tr_no_microphone_attached</source>
        <translation>Kein Mikrofon angeschlossen</translation>
    </message>
    <message>
        <source>tr_no_speaker_attached</source>
        <translation>Kein Lautsprecher angeschlossen</translation>
    </message>
</context>
<context>
    <name>miniwindow</name>
    <message>
        <source>tr_name_audio_device_options</source>
        <translation>Auswahl für Audiogeräte</translation>
    </message>
</context>
<context>
    <name>control</name>
    <message>
        <source>tr_muted</source>
        <translation>(stumm)</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_category_audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>tr_category_video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>tr_push_to_talk_shortcut</source>
        <translation>Push-to-talk-Tastenkombination</translation>
    </message>
    <message>
        <source>tr_disable_ptt</source>
        <translation>Push-to-talk deaktivieren</translation>
    </message>
    <message>
        <source>tr_screen_share_bandwidth</source>
        <translation>Bandbreitennutzung der Bildschirmfreigabe</translation>
    </message>
    <message>
        <source>tr_action_cam_quality</source>
        <translation>Qualität der zweiten Kamera</translation>
    </message>
</context>
<context>
    <name>help</name>
    <message>
        <source>tr_first_steps</source>
        <translation>Erste Schritte</translation>
    </message>
    <message>
        <source>tr_first_steps_description</source>
        <translation>Alles, was Sie wissen müssen, um an einem Meeting teilzunehmen.</translation>
    </message>
    <message>
        <source>tr_korvanta_in_detail</source>
        <translation>korvanta im Detail</translation>
    </message>
    <message>
        <source>tr_korvanta_in_detail_description</source>
        <translation>Alles über die Funktionen und Einstellungen der Software.</translation>
    </message>
</context>
<context>
    <name>setting</name>
    <message>
        <source>tr_camera_effects</source>
        <translation>Kameraeffekte</translation>
    </message>
    <message>
        <source>tr_background_blur</source>
        <translation>Umgebung weichzeichnen</translation>
    </message>
    <message>
        <source>tr_reduce_video_capture_quality</source>
        <translation>Ressourcensparmodus</translation>
    </message>
    <message>
        <source>tr_reduce_video_capture_quality_description</source>
        <translation>Verringert die Videoauflösung, um das System zu entlasten.</translation>
    </message>
</context>
</TS>
