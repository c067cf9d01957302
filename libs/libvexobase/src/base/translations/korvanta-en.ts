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
        <source>tr_app_corrupted</source>
        <translation>The application seems to be corrupted. Please reinstall or contact support if that does not help</translation>
    </message>
</context>
<context>
    <name>subroom</name>
    <message>
        <source>tr_subroom_format</source>
        <translation>Group %1</translation>
    </message>
</context>
</TS>
