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
        <source>tr_app_corrupted</source>
        <translation>Die Anwendungsdateien sind beschädigt. Bitte installieren Sie korvanta neu. Kontaktieren Sie den Kundendienst, falls dies nicht helfen sollte</translation>
    </message>
</context>
<context>
    <name>subroom</name>
    <message>
        <source>tr_subroom_format</source>
        <translation>Gruppe %1</translation>
    </message>
</context>
</TS>
