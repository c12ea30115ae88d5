<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>ConversionEngine</name>
    <message>
        <source>The start %1 is past the end of the input (%2): nothing was converted.</source>
        <translation>Der Anfang %1 liegt hinter dem Ende der Eingabe (%2): nichts wurde umgewandelt.</translation>
    </message>
    <message>
        <source>The output is named %1, as %2 is the output of task %3 of this run.</source>
        <translation>Die Ausgabe heißt %1, da %2 die Ausgabe von Aufgabe %3 dieses Laufs ist.</translation>
    </message>
    <message>
        <source>The output is named %1, as %2 is the input of task %3 of this run.</source>
        <translation>Die Ausgabe heißt %1, da %2 die Eingabe von Aufgabe %3 dieses Laufs ist.</translation>
    </message>
    <message>
        <source>it could not be tested</source>
        <translation>er konnte nicht getestet werden</translation>
    </message>
    <message>
        <source>The loudness could not be measured (the sound may be silent): converted without changing it.</source>
        <translation>Die Lautheit konnte nicht gemessen werden (der Ton ist vielleicht still): ohne Änderung umgewandelt.</translation>
    </message>
    <message>
        <source>The output came out at %1 % of the target size, over it, and is not kept.</source>
        <translation>Die Ausgabe erreichte %1 % der Zielgröße, liegt darüber und wird nicht behalten.</translation>
    </message>
    <message>
        <source>The output came out at %1 % of the target size: the encoder found no use for more bits in this video.</source>
        <translation>Die Ausgabe erreichte %1 % der Zielgröße: der Encoder konnte in diesem Video nicht mehr Bits nutzen.</translation>
    </message>
    <message>
        <source>The output came out at %1 % of the target size: encoding once more at %2 kb/s.</source>
        <translation>Die Ausgabe erreichte %1 % der Zielgröße: erneute Kodierung mit %2 kb/s.</translation>
    </message>
    <message>
        <source>The second pass could not spend %1 kb/s on this video: encoding once more in one pass.</source>
        <translation>Der zweite Durchgang konnte %1 kb/s für dieses Video nicht nutzen: erneute Kodierung in einem Durchgang.</translation>
    </message>
    <message>
        <source>The second pass ended abnormally: encoding once more in one pass.</source>
        <translation>Der zweite Durchgang endete abnormal: erneute Kodierung in einem Durchgang.</translation>
    </message>
    <message>
        <source>The input ends early: %1 of %2 converted</source>
        <translation>Die Eingabe endet früh: %1 von %2 umgewandelt</translation>
    </message>
    <message>
        <source>The input&apos;s modification time could not be given to the output: %1</source>
        <translation>Die Änderungszeit der Eingabe konnte nicht auf die Ausgabe übertragen werden: %1</translation>
    </message>
    <message>
        <source>The input has no picture: only its sound was converted.</source>
        <translation>Die Eingabe hat kein Bild: nur der Ton wurde umgewandelt.</translation>
    </message>
    <message>
        <source>The video is copied without re-encoding: %1 left out</source>
        <translation>Das Video wird ohne Neukodierung kopiert: %1 weggelassen</translation>
    </message>
    <message>
        <source>The sound is copied without re-encoding: %1 left out</source>
        <translation>Der Ton wird ohne Neukodierung kopiert: %1 weggelassen</translation>
    </message>
    <message>
        <source>The transcoder ended abnormally.</source>
        <translation>Der Transcoder endete abnormal.</translation>
    </message>
    <message>
        <source>The transcoder ended with exit status %1.</source>
        <translation>Der Transcoder endete mit dem Status %1.</translation>
    </message>
    <message>
        <source>The output file could not be checked.</source>
        <translation>Die Ausgabedatei konnte nicht geprüft werden.</translation>
    </message>
    <message>
        <source>The output file could not be checked: the transcoder did not answer within %1 s.</source>
        <translation>Die Ausgabedatei konnte nicht geprüft werden: der Transcoder antwortete nicht innerhalb von %1 s.</translation>
    </message>
    <message>
        <source>The output file is incomplete: %1</source>
        <translation>Die Ausgabedatei ist unvollständig: %1</translation>
    </message>
    <message>
        <source>The output file could not be written: %1</source>
        <translation>Die Ausgabedatei konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>%1 cannot be read</source>
        <translation>%1 kann nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>EncodePasses</name>
    <message>
        <source>Target Size does not apply when the video is copied or left out: converted without it.</source>
        <translation>Die Zielgröße gilt nicht, wenn das Video kopiert oder weggelassen wird: ohne sie umgewandelt.</translation>
    </message>
    <message>
        <source>Loudness does not apply when the audio is copied or left out: converted without it.</source>
        <translation>Die Lautheit gilt nicht, wenn der Ton kopiert oder weggelassen wird: ohne sie umgewandelt.</translation>
    </message>
    <message>
        <source>A target size needs the length of what is converted, which is not known.</source>
        <translation>Eine Zielgröße braucht die Länge des Umgewandelten, die nicht bekannt ist.</translation>
    </message>
    <message>
        <source>The target size of %1 is too small for %2 s: it leaves %3 kb/s for the video, and at least %4 kb/s are needed.</source>
        <translation>Die Zielgröße %1 ist zu klein für %2 s: sie lässt %3 kb/s für das Video, und mindestens %4 kb/s sind nötig.</translation>
    </message>
    <message>
        <source>%1 has no two-pass mode here: converted in one pass at %2 kb/s.</source>
        <translation>%1 hat hier keinen Zwei-Durchgang-Modus: in einem Durchgang mit %2 kb/s umgewandelt.</translation>
    </message>
    <message>
        <source>The target size of %1 is too large for %2 s: it asks for %3 kb/s of video, and %4 takes at most %5 kb/s.</source>
        <translation>Die Zielgröße %1 ist zu groß für %2 s: sie verlangt %3 kb/s für das Video, und %4 nimmt höchstens %5 kb/s.</translation>
    </message>
    <message>
        <source>The target size of %1 is too small for %2 s: it leaves %3 kb/s for the sound, and %4 takes at least %5 kb/s.</source>
        <translation>Die Zielgröße %1 ist zu klein für %2 s: sie lässt %3 kb/s für den Ton, und %4 nimmt mindestens %5 kb/s.</translation>
    </message>
    <message>
        <source>The target size of %1 is too large for %2 s: it asks for %3 kb/s of sound, and %4 writes at most %5 kb/s.</source>
        <translation>Die Zielgröße %1 ist zu groß für %2 s: sie verlangt %3 kb/s für den Ton, und %4 schreibt höchstens %5 kb/s.</translation>
    </message>
    <message>
        <source>The output came out at %1 % of the target size: %3 has no bit rate nearer to it than %2 kb/s, so it is not encoded once more.</source>
        <translation>Die Ausgabe erreichte %1 % der Zielgröße: %3 hat keine Bitrate, die ihr näher kommt als %2 kb/s, daher wird nicht noch einmal kodiert.</translation>
    </message>
    <message>
        <source>The output came out at %1 % of the target size: %3 left most of the bits unspent, and %2 kb/s would not be spent either, so it is not encoded once more.</source>
        <translation>Die Ausgabe erreichte %1 % der Zielgröße: %3 hat die meisten Bits nicht genutzt und würde auch %2 kb/s nicht nutzen, daher wird nicht noch einmal kodiert.</translation>
    </message>
    <message>
        <source>The output came out at %1 % of the target size: another pass would ask for %2 kb/s, and %3 takes at most %4 kb/s, so it is not encoded once more.</source>
        <translation>Die Ausgabe erreichte %1 % der Zielgröße: ein weiterer Durchgang verlangte %2 kb/s, und %3 nimmt höchstens %4 kb/s, daher wird nicht noch einmal kodiert.</translation>
    </message>
</context>
<context>
    <name>HardwareEncoderCheck</name>
    <message>
        <source>the test encode did not end within %1 s</source>
        <translation>die Testkodierung endete nicht innerhalb von %1 s</translation>
    </message>
    <message>
        <source>the test encode ended with exit status %1</source>
        <translation>die Testkodierung endete mit dem Status %1</translation>
    </message>
    <message>
        <source>the test encode ended abnormally</source>
        <translation>die Testkodierung endete abnormal</translation>
    </message>
</context>
<context>
    <name>HardwareEncoders</name>
    <message>
        <source>%1 is not usable here: %2; converted with %3</source>
        <translation>%1 ist hier nicht nutzbar: %2; mit %3 umgewandelt</translation>
    </message>
</context>
<context>
    <name>InputList</name>
    <message>
        <source>It is not a regular file.</source>
        <translation>Es ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>The list file &quot;%1&quot; is too long: a list of inputs may hold at most %2 lines and %3 MB.</source>
        <translation>Die Listendatei „%1“ ist zu lang: eine Liste von Eingaben darf höchstens %2 Zeilen und %3 MB umfassen.</translation>
    </message>
    <message>
        <source>These files were not added to the Task List:
</source>
        <translation>Diese Dateien wurden nicht zur Aufgabenliste hinzugefügt:
</translation>
    </message>
    <message>
        <source> (not found)</source>
        <translation> (nicht gefunden)</translation>
    </message>
    <message>
        <source> (not a supported video file)</source>
        <translation> (keine unterstützte Videodatei)</translation>
    </message>
    <message>
        <source>
... and %1 more.</source>
        <translation>
... und %1 weitere.</translation>
    </message>
</context>
<context>
    <name>LogindSleepInhibitor</name>
    <message>
        <source>Converting videos</source>
        <translation>Videos werden umgewandelt</translation>
    </message>
</context>
<context>
    <name>OutputFolderPicker</name>
    <message>
        <source>The path &quot;%1&quot; cannot be stored: its name holds a line break. Choose another folder.</source>
        <translation>Der Pfad „%1“ kann nicht gespeichert werden: sein Name enthält einen Zeilenumbruch. Wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>Select the output directory.</source>
        <translation>Wählen Sie den Ausgabeordner.</translation>
    </message>
    <message>
        <source>Output Path</source>
        <translation>Zielordner</translation>
    </message>
</context>
<context>
    <name>ProbeDetails</name>
    <message>
        <source>%1ch</source>
        <translation>%1 Kan.</translation>
    </message>
    <message>
        <source>Audio: %1</source>
        <translation>Audio: %1</translation>
    </message>
    <message>
        <source>Subtitles: %1</source>
        <translation>Untertitel: %1</translation>
    </message>
    <message>
        <source>1 chapter</source>
        <translation>1 Kapitel</translation>
    </message>
    <message>
        <source>%1 chapters</source>
        <translation>%1 Kapitel</translation>
    </message>
    <message>
        <source>1 attachment</source>
        <translation>1 Anhang</translation>
    </message>
    <message>
        <source>%1 attachments</source>
        <translation>%1 Anhänge</translation>
    </message>
</context>
<context>
    <name>RunDesktopHooks</name>
    <message>
        <source>Conversion stopped</source>
        <translation>Umwandlung angehalten</translation>
    </message>
    <message>
        <source>Conversion finished</source>
        <translation>Umwandlung beendet</translation>
    </message>
    <message>
        <source>Completed: %1, failed: %2</source>
        <translation>Fertig: %1, fehlgeschlagen: %2</translation>
    </message>
</context>
<context>
    <name>StreamMapping</name>
    <message>
        <source>Audio %1 (%2) cannot be stored in %3: left out</source>
        <translation>Tonspur %1 (%2) kann in %3 nicht gespeichert werden: weggelassen</translation>
    </message>
    <message>
        <source>Subtitle %1 (%2) cannot be stored in %3: left out</source>
        <translation>Untertitel %1 (%2) kann in %3 nicht gespeichert werden: weggelassen</translation>
    </message>
    <message>
        <source>Attachment %1 (%2) cannot be stored in %3: left out</source>
        <translation>Anhang %1 (%2) kann in %3 nicht gespeichert werden: weggelassen</translation>
    </message>
    <message>
        <source>Stream %1 (%2) cannot be stored in %3: left out</source>
        <translation>Datenstrom %1 (%2) kann in %3 nicht gespeichert werden: weggelassen</translation>
    </message>
    <message>
        <source>The %1 chapters cannot be stored in %2: left out</source>
        <translation>Die %1 Kapitel können in %2 nicht gespeichert werden: weggelassen</translation>
    </message>
    <message>
        <source>Video %1 (%2) cannot be copied into %3 as it is: pick another Video Codec than &quot;Copy (no re-encoding)&quot;.</source>
        <translation>Video %1 (%2) kann nicht unverändert in %3 kopiert werden: Wählen Sie als Video Codec etwas anderes als &quot;Copy (no re-encoding)&quot;.</translation>
    </message>
    <message>
        <source>Audio %1 (%2) cannot be copied into %3 as it is: pick another Audio Codec than &quot;Copy (no re-encoding)&quot;.</source>
        <translation>Tonspur %1 (%2) kann nicht unverändert in %3 kopiert werden: Wählen Sie als Audio Codec etwas anderes als &quot;Copy (no re-encoding)&quot;.</translation>
    </message>
    <message>
        <source>Video %1 is shown turned by %2 degrees, which %3 cannot keep when the video is copied: it plays as it is stored</source>
        <translation>Video %1 wird um %2 Grad gedreht angezeigt, was %3 beim Kopieren des Videos nicht beibehalten kann: Es wird so abgespielt, wie es gespeichert ist</translation>
    </message>
    <message>
        <source>Stream %1 (timecode) is not copied: %2 writes a timecode track of its own from the video&apos;s timecode</source>
        <translation>Stream %1 (Timecode) wird nicht kopiert: %2 schreibt aus dem Timecode des Videos eine eigene Timecode-Spur</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>Copyright (C) %1 %2</source>
        <translation>Copyright (C) %1 %2</translation>
    </message>
    <message>
        <source>Released under the MIT License.</source>
        <translation>Veröffentlicht unter der MIT-Lizenz.</translation>
    </message>
    <message>
        <source>Other products</source>
        <translation>Weitere Produkte</translation>
    </message>
    <message>
        <source>Support: </source>
        <translation>Hilfe: </translation>
    </message>
    <message>
        <source>Sales: </source>
        <translation>Vertrieb: </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TConversionRun</name>
    <message>
        <source>Output path does not exist</source>
        <translation>Zielordner existiert nicht</translation>
    </message>
    <message>
        <source>The output path does not exist. Please specify another one.</source>
        <translation>Der Zielordner existiert nicht. Bitte geben Sie einen anderen an.</translation>
    </message>
    <message>
        <source>%1, %2 %</source>
        <comment>a converting task&apos;s status and percentage</comment>
        <translation>%1, %2 %</translation>
    </message>
    <message numerus="yes">
        <source>%n files: %1</source>
        <comment>the files converting at once</comment>
        <translation>
            <numerusform>%n Datei: %1</numerusform>
            <numerusform>%n Dateien: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Input streams: %1</source>
        <translation>Eingabeströme: %1</translation>
    </message>
    <message>
        <source>Error On CreatePipe()</source>
        <translation>Fehler bei CreatePipe()</translation>
    </message>
    <message>
        <source>Error on CreateProcess()</source>
        <translation>Fehler bei CreateProcess()</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The Coversion is canceled.</source>
        <translation>Die Umwandlung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>The coversion is completed successfully.</source>
        <translation>Die Umwandlung wurde erfolgreich abgeschlossen.</translation>
    </message>
    <message>
        <source>The coversion is completed, but %1 of %2 tasks failed.</source>
        <translation>Die Umwandlung ist abgeschlossen, aber %1 von %2 Aufgaben sind fehlgeschlagen.</translation>
    </message>
</context>
<context>
    <name>TLogForm</name>
    <message>
        <source>Log</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Log - </source>
        <translation>Protokoll - </translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source> Files (*</source>
        <translation>-Dateien (*</translation>
    </message>
    <message>
        <source>All Support Files(</source>
        <translation>Alle unterstützten Dateien(</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2. Settings changed now are not kept.</source>
        <translation>Die Datei „%1“ kann nicht angelegt werden. %2. Jetzt geänderte Einstellungen werden nicht behalten.</translation>
    </message>
    <message>
        <source>Transcoder</source>
        <translation>Transcoder</translation>
    </message>
    <message>
        <source>The transcoder &quot;%1&quot; is missing or cannot be run. Install ffmpeg (apt-get install ffmpeg) and link it there; until then files are added without their length and size, and nothing can be converted.</source>
        <translation>Der Transcoder „%1“ fehlt oder lässt sich nicht starten. Installieren Sie ffmpeg (apt-get install ffmpeg) und verknüpfen Sie es dort; bis dahin werden Dateien ohne Länge und Größe hinzugefügt, und nichts kann umgewandelt werden.</translation>
    </message>
    <message>
        <source>Add Video Files</source>
        <translation>Videodateien hinzufügen</translation>
    </message>
    <message>
        <source>Add Directory</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Profile Detail</source>
        <translation>Profildetails</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Task List</source>
        <translation>Aufgabenliste</translation>
    </message>
    <message>
        <source>Input File</source>
        <translation>Eingabedatei</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>Profil:</translation>
    </message>
    <message>
        <source>&amp;Setting</source>
        <translation>&amp;Einstellung</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Einstellung</translation>
    </message>
    <message>
        <source>Output Path:</source>
        <translation>Zielordner:</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>&amp;Durchsuchen</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Converting:</source>
        <translation>Umwandlung:</translation>
    </message>
    <message>
        <source>No File</source>
        <translation>Keine Datei</translation>
    </message>
    <message>
        <source>Time Elapsed:</source>
        <translation>Vergangen:</translation>
    </message>
    <message>
        <source>Time Remaining:</source>
        <translation>Verbleibend:</translation>
    </message>
    <message>
        <source>Current Progress:</source>
        <translation>Aktuell:</translation>
    </message>
    <message>
        <source>Total Progress:</source>
        <translation>Gesamt:</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>Umwandlung</translation>
    </message>
    <message>
        <source>Time Elapsed</source>
        <translation>Vergangen</translation>
    </message>
    <message>
        <source>Time Remaining</source>
        <translation>Verbleibend</translation>
    </message>
    <message>
        <source>Current Progress</source>
        <translation>Aktuell</translation>
    </message>
    <message>
        <source>Total Progress</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Abspieler</translation>
    </message>
    <message>
        <source>Getting Start:</source>
        <translation>Erste Schritte:</translation>
    </message>
    <message>
        <source>1. Add multiple videos to the Task List.</source>
        <translation>1. Fügen Sie Videos zur Aufgabenliste hinzu.</translation>
    </message>
    <message>
        <source>2. Select a profile and output path.</source>
        <translation>2. Wählen Sie ein Profil und einen Zielordner.</translation>
    </message>
    <message>
        <source>3. Click on the &quot;Start&quot; button.</source>
        <translation>3. Klicken Sie auf „Starten“.</translation>
    </message>
    <message>
        <source>Show Log</source>
        <translation>Protokoll anzeigen</translation>
    </message>
    <message>
        <source>Add Files...</source>
        <translation>Dateien hinzufügen...</translation>
    </message>
    <message>
        <source>Add Directorys...</source>
        <translation>Ordner hinzufügen...</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Files Not Added</source>
        <translation>Dateien nicht hinzugefügt</translation>
    </message>
    <message>
        <source>Add a directory to the Task List</source>
        <translation>Einen Ordner zur Aufgabenliste hinzufügen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Tip:&lt;/b&gt;&lt;br&gt;Please select a file in Task List.</source>
        <translation>&lt;b&gt;Tipp:&lt;/b&gt;&lt;br&gt;Bitte wählen Sie eine Datei in der Aufgabenliste.</translation>
    </message>
</context>
<context>
    <name>TNewInifile</name>
    <message>
        <source>The value of &quot;%1&quot; holds a line break.</source>
        <translation>Der Wert von „%1“ enthält einen Zeilenumbruch.</translation>
    </message>
</context>
<context>
    <name>TPreviewPanel</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Pause / Resume</source>
        <translation>Pause / Fortsetzen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Preview Time</source>
        <translation>Vorschauzeit</translation>
    </message>
</context>
<context>
    <name>TPreviewTrackBar</name>
    <message>
        <source>Seek Bar</source>
        <translation>Suchleiste</translation>
    </message>
</context>
<context>
    <name>TProfilePanel</name>
    <message>
        <source>Profile Detail</source>
        <translation>Profildetails</translation>
    </message>
    <message>
        <source>      Output</source>
        <translation>      Ausgabe</translation>
    </message>
    <message>
        <source>      Video</source>
        <translation>      Video</translation>
    </message>
    <message>
        <source>      Audio</source>
        <translation>      Audio</translation>
    </message>
    <message>
        <source>      Advanced</source>
        <translation>      Erweitert</translation>
    </message>
    <message>
        <source>(not available here)</source>
        <translation>(hier nicht verfügbar)</translation>
    </message>
    <message>
        <source>New Filename</source>
        <translation>Neuer Dateiname</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Startzeit</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Endzeit</translation>
    </message>
</context>
<context>
    <name>TSettingForm</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Profiles</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>     General     </source>
        <translation>     Allgemein     </translation>
    </message>
    <message>
        <source>     Profiles     </source>
        <translation>     Profile     </translation>
    </message>
    <message>
        <source>&amp;Load Default</source>
        <translation>&amp;Standard laden</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Default Output Path:</source>
        <translation>Standardordner:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Synchronization Mode:</source>
        <translation>Synchronisierung:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Force Mode</source>
        <translation>Erzwungen</translation>
    </message>
    <message>
        <source>Progressive Mode</source>
        <translation>Progressiv</translation>
    </message>
    <message>
        <source>Open the output directory when the task is completed. </source>
        <translation>Ausgabeordner öffnen, wenn die Aufgabe erledigt ist. </translation>
    </message>
    <message>
        <source>Exit the program when the task is completed.</source>
        <translation>Programm beenden, wenn die Aufgabe erledigt ist.</translation>
    </message>
    <message>
        <source>Turn off the computer when the task is completed.</source>
        <translation>Computer ausschalten, wenn die Aufgabe erledigt ist.</translation>
    </message>
    <message>
        <source>Output File Overwrite</source>
        <translation>Überschreiben von Ausgabedateien</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Not overwrite (Rename to &lt;Filename&gt; + Index</source>
        <translation>Nicht überschreiben (&lt;Dateiname&gt; + Nummer</translation>
    </message>
    <message>
        <source>Simultaneous conversions:</source>
        <translation>Gleichzeitige Umwandlungen:</translation>
    </message>
    <message>
        <source>Keep the task list between starts</source>
        <translation>Aufgabenliste zwischen Starts behalten</translation>
    </message>
    <message>
        <source>Keep the input&apos;s file date</source>
        <translation>Dateidatum der Eingabe behalten</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>&amp;Save as...</source>
        <translation>&amp;Speichern unter...</translation>
    </message>
    <message>
        <source>Load Default</source>
        <translation>Standard laden</translation>
    </message>
    <message>
        <source>Are you sure to load the default preferences?</source>
        <translation>Möchten Sie wirklich die Standardeinstellungen laden?</translation>
    </message>
    <message>
        <source>Profiles (*.apf)</source>
        <translation>Profile (*.apf)</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
</context>
<context>
    <name>TSizeForm</name>
    <message>
        <source>Video Size of output files</source>
        <translation>Videogröße der Ausgabedateien</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Incorrect Width</source>
        <translation>Ungültige Breite</translation>
    </message>
    <message>
        <source>Please specify a proper width for output videos.</source>
        <translation>Bitte geben Sie eine gültige Breite für die Ausgabevideos an.</translation>
    </message>
    <message>
        <source>Incorrect Height</source>
        <translation>Ungültige Höhe</translation>
    </message>
    <message>
        <source>Please specify a proper height for output videos.</source>
        <translation>Bitte geben Sie eine gültige Höhe für die Ausgabevideos an.</translation>
    </message>
</context>
<context>
    <name>TTargetSizeForm</name>
    <message>
        <source>Target Size of output files</source>
        <translation>Zielgröße der Ausgabedateien</translation>
    </message>
    <message>
        <source>Target size:</source>
        <translation>Zielgröße:</translation>
    </message>
    <message>
        <source>e.g. 30M, 1.5G, 800k</source>
        <translation>z. B. 30M, 1.5G, 800k</translation>
    </message>
    <message>
        <source>Why the size was not taken</source>
        <translation>Warum die Größe nicht übernommen wurde</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Not a size: type one such as 30M, 1.5G or 800k.</source>
        <translation>Keine Größe: geben Sie eine wie 30M, 1.5G oder 800k ein.</translation>
    </message>
</context>
<context>
    <name>TaskAdder</name>
    <message>
        <source>Adding files</source>
        <translation>Dateien werden hinzugefügt</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Adding files to the Task List: %1 of %2</source>
        <translation>Dateien werden zur Aufgabenliste hinzugefügt: %1 von %2</translation>
    </message>
    <message>
        <source>Not probed: its probe ran out of time.</source>
        <translation>Nicht untersucht: die Untersuchung hat zu lange gedauert.</translation>
    </message>
    <message>
        <source>Not probed: the probe ended twice while reading this file.</source>
        <translation>Nicht untersucht: die Untersuchung brach beim Lesen dieser Datei zweimal ab.</translation>
    </message>
    <message>
        <source>Not probed: the file needs more memory than a probe may take.</source>
        <translation>Nicht untersucht: die Datei braucht mehr Speicher, als eine Untersuchung belegen darf.</translation>
    </message>
</context>
<context>
    <name>TaskQueueFile</name>
    <message>
        <source>A text of the task list is longer than %1 bytes, more than a path can be.</source>
        <translation>Ein Text der Aufgabenliste ist länger als %1 Bytes, mehr als ein Pfad sein kann.</translation>
    </message>
    <message>
        <source>The file cannot be removed.</source>
        <translation>Die Datei kann nicht entfernt werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a task list.</source>
        <translation>„%1“ ist keine Aufgabenliste.</translation>
    </message>
</context>
<context>
    <name>TaskQueueKeeper</name>
    <message>
        <source>The task list kept from the last time could not be read.
%1
</source>
        <translation>Die vom letzten Mal behaltene Aufgabenliste konnte nicht gelesen werden.
%1
</translation>
    </message>
    <message>
        <source>It has been set aside as &quot;%1&quot;.</source>
        <translation>Sie wurde als „%1“ beiseitegelegt.</translation>
    </message>
    <message>
        <source>It has been removed.</source>
        <translation>Sie wurde entfernt.</translation>
    </message>
    <message>
        <source>Restore the 1 task from the last time Tessivo ran?</source>
        <translation>Die 1 Aufgabe vom letzten Lauf von Tessivo wiederherstellen?</translation>
    </message>
    <message numerus="yes">
        <source>Restore the %n tasks from the last time Tessivo ran?</source>
        <translation>
            <numerusform>Die %n Aufgabe vom letzten Lauf von Tessivo wiederherstellen?</numerusform>
            <numerusform>Die %n Aufgaben vom letzten Lauf von Tessivo wiederherstellen?</numerusform>
        </translation>
    </message>
    <message>
        <source>These settings of that run could not be read, so the current ones are used: %1.</source>
        <translation>Diese Einstellungen jenes Laufs konnten nicht gelesen werden, daher gelten die aktuellen: %1.</translation>
    </message>
    <message>
        <source>The file cannot be removed.</source>
        <translation>Die Datei kann nicht entfernt werden.</translation>
    </message>
</context>
<context>
    <name>TessivoError</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht angelegt werden. %2</translation>
    </message>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Listenindex außerhalb der Grenzen (%1)</translation>
    </message>
</context>
<context>
    <name>TranscoderArgumentCheck</name>
    <message>
        <source>The profile &quot;%1&quot; is not used: in its parameter &quot;%2&quot;, &quot;%3&quot; holds &quot;%4&quot;, which the transcoder would take as a file to write.</source>
        <translation>Das Profil „%1“ wird nicht verwendet: In seinem Parameter „%2“ enthält „%3“ das Wort „%4“, das der Transcoder als zu schreibende Datei nähme.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; is not used: in its parameter &quot;%2&quot;, &quot;%3&quot; holds &quot;%4&quot;, which would make the transcoder take the words after it as files.</source>
        <translation>Das Profil „%1“ wird nicht verwendet: In seinem Parameter „%2“ enthält „%3“ das Wort „%4“, durch das der Transcoder die Wörter danach als Dateien nähme.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; is not used: in its parameter &quot;%2&quot;, &quot;%3&quot; holds &quot;%4&quot;, an option without its value.</source>
        <translation>Das Profil „%1“ wird nicht verwendet: In seinem Parameter „%2“ enthält „%3“ das Wort „%4“, eine Option ohne ihren Wert.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; is not used: in its parameter &quot;%2&quot;, &quot;%3&quot; holds &quot;%4&quot;, an option that reads or writes files.</source>
        <translation>Das Profil „%1“ wird nicht verwendet: In seinem Parameter „%2“ enthält „%3“ das Wort „%4“, eine Option, die Dateien liest oder schreibt.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; is not used: in its parameter &quot;%2&quot;, &quot;%3&quot; holds &quot;%4&quot;, a format that writes files beside the output.</source>
        <translation>Das Profil „%1“ wird nicht verwendet: In seinem Parameter „%2“ enthält „%3“ das Wort „%4“, ein Format, das neben der Ausgabe weitere Dateien schreibt.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; is not used: in its parameter &quot;%2&quot;, &quot;%3&quot; holds &quot;%4&quot;, a filter that reads or writes files or loads code.</source>
        <translation>Das Profil „%1“ wird nicht verwendet: In seinem Parameter „%2“ enthält „%3“ das Wort „%4“, ein Filter, der Dateien liest oder schreibt oder Code lädt.</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; is not used: in its parameter &quot;%2&quot;, &quot;%3&quot; holds &quot;%4&quot;, a setting that names a file.</source>
        <translation>Das Profil „%1“ wird nicht verwendet: In seinem Parameter „%2“ enthält „%3“ das Wort „%4“, eine Einstellung, die eine Datei nennt.</translation>
    </message>
    <message>
        <source>a frame size such as 1280x720</source>
        <translation>eine Bildgröße wie 1280x720</translation>
    </message>
    <message>
        <source>a frame rate such as 25 or 30000/1001</source>
        <translation>eine Bildrate wie 25 oder 30000/1001</translation>
    </message>
    <message>
        <source>a bit rate such as 2500k or 2M</source>
        <translation>eine Bitrate wie 2500k oder 2M</translation>
    </message>
    <message>
        <source>an aspect ratio such as 16:9 or 1.78</source>
        <translation>ein Seitenverhältnis wie 16:9 oder 1.78</translation>
    </message>
    <message>
        <source>a whole number such as 48000</source>
        <translation>eine ganze Zahl wie 48000</translation>
    </message>
    <message>
        <source>a number such as 23</source>
        <translation>eine Zahl wie 23</translation>
    </message>
    <message>
        <source>one word that does not begin with &quot;-&quot;</source>
        <translation>ein Wort, das nicht mit „-“ beginnt</translation>
    </message>
    <message>
        <source>The profile &quot;%1&quot; is not used: its parameter &quot;%2&quot; cannot take &quot;%3&quot;; it takes %4.</source>
        <translation>Das Profil „%1“ wird nicht verwendet: Sein Parameter „%2“ kann „%3“ nicht annehmen; er nimmt %4.</translation>
    </message>
</context>
<context>
    <name>VideoQuality</name>
    <message>
        <source>The target size &quot;%1&quot; is not a size such as 25M, 1.5G or 800k.</source>
        <translation>Die Zielgröße „%1“ ist keine Größe wie 25M, 1.5G oder 800k.</translation>
    </message>
    <message>
        <source>The loudness &quot;%1&quot; is not a loudness in LUFS such as -16.</source>
        <translation>Die Lautheit „%1“ ist keine Lautheit in LUFS wie -16.</translation>
    </message>
</context>
</TS>
