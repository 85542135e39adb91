// The German texts (Swiss spelling: ss, never ß).
import type { Chiave } from "./it";

export const de: Readonly<Record<Chiave, string>> = {
  "app.vuoto":
    "Kein Dokument geöffnet. Öffnen Sie ein PDF: Die gefundenen Personendaten werden Ihnen gezeigt, und Sie wählen, was geschwärzt wird.",
  "app.precedente": "Vorherige Seite",
  "app.successiva": "Nächste Seite",
  "app.pagina_di": "Seite {n} von {tot}",
  "app.preflight_uno": "{n} Stelle scheint schon geschwärzt, aber der Text darunter ist noch lesbar",
  "app.preflight_altro": "{n} Stellen scheinen schon geschwärzt, aber der Text darunter ist noch lesbar",
  "app.preflight_corpo":
    "Im Original-PDF verdeckt ein dunkles Feld Text, der in der Datei bleibt: Jede Person kann ihn kopieren. Quarvelo exportiert nur Bilder der Seiten, dieser Text gelangt also nicht hinaus; enthält er Personendaten, prüfen Sie, ob er auch hier abgedeckt ist.",
  "app.chiudi_avviso": "Hinweis schliessen",
  "app.root_mancante": "Das Element «root» der Seite fehlt: Die Oberfläche kann nicht starten.",
  "app.avviso_firma": "Dieses PDF ist digital signiert: Das exportierte PDF trägt die Signatur nicht.",
  "app.avviso_troncato":
    "Die Datei scheint unvollständig oder beschädigt: Einige Seiten könnten fehlen oder schlecht gelesen sein.",
  "app.nota_export":
    "Der Export erstellt ein neues PDF, das nur aus Bildern der Seiten besteht, mit den gewählten Stellen geschwärzt. Die Originaldatei bleibt unverändert.",

  "info.apri": "Info",
  "info.titolo": "Über Quarvelo",
  "info.versione": "Version",
  "info.pdfium": "PDFium",
  "info.pdfium_licenza": "Lizenz von PDFium",
  "info.pdfium_licenza_testo": "BSD-3-Clause und Apache-2.0",
  "info.licenze": "Lizenzen der Komponenten",
  "info.caricamento": "Wird geladen…",
  "info.errore": "Die Angaben sind nicht verfügbar.",
  "info.chiudi": "Schliessen",
  "info.gruppo.programma": "Bibliotheken des Programms und seines Fensters (Debian-Pakete)",
  "info.gruppo.frontend": "Pakete der Seite (npm)",
  "info.gruppo.pdfium": "PDF-Bibliothek: PDFium",
  "info.gruppo.onnxruntime": "Laufzeit des Namensmodells: ONNX Runtime",
  "info.gruppo.ocr": "Texterkennungsprogramm (OCR) und seine Daten",
  "info.gruppo.licenze_comuni": "Gemeinsame Lizenztexte",

  "barra.apri": "PDF öffnen…",
  "barra.apertura": "Wird geöffnet…",
  "barra.nessun_documento": "Kein Dokument geöffnet",
  "barra.dpi": "Auflösung",
  "barra.esporta": "Exportieren…",
  "barra.export_in_corso": "Wird exportiert…",
  "barra.chiudi_documento": "Dokument schliessen",
  "barra.lingua": "Sprache",
  "barra.documento_uno": "{n} Seite",
  "barra.documento_altro": "{n} Seiten",

  "pw.titolo": "Passwortgeschütztes PDF",
  "pw.password": "Passwort",
  "pw.annulla": "Abbrechen",
  "pw.apri": "Öffnen",
  "pw.apertura": "Wird geöffnet…",

  "rep.aria": "Exportbericht",
  "rep.ok": "Exportiert und geprüft",
  "rep.ko": "Exportiert, aber die Prüfung hat verbotene Strukturen gefunden",
  "rep.file": "Datei",
  "rep.pagine": "Seiten",
  "rep.redazioni": "Schwärzungen",
  "rep.redazioni_dett": "{dipinte} gemalt von {richieste} verlangten",
  "rep.dpi": "Auflösung",
  "rep.dimensione": "Grösse",
  "rep.verifica": "Strukturprüfung",
  "rep.chiudi": "Schliessen",
  "rep.cartella": "Ordner",
  "rep.dettagli": "Details",

  "mostra.cartella": "Im Ordner zeigen",

  "ver.has_document_info": "Dokumentinformationen",
  "ver.has_xmp_metadata": "XMP-Metadaten",
  "ver.has_annotations": "Anmerkungen",
  "ver.has_forms": "Formulare",
  "ver.has_attachments": "Anhänge",
  "ver.has_javascript": "JavaScript",
  "ver.has_optional_content": "Optionale Inhalte",
  "ver.has_outlines": "Lesezeichen",
  "ver.has_incremental_update": "Inkrementelle Aktualisierung",
  "ver.has_forbidden_structure": "Verbotene Struktur",

  "lista.titolo": "Von Hand abgedeckt ({n})",
  "lista.vuota": "Nichts von Hand abgedeckt.",
  "lista.rimuovi": "Diese Abdeckung entfernen",
  "lista.voce_area": "Bereich von {w} × {h} pt",
  "lista.voce_testo": "Abgedeckter Text",
  "lista.voce_ovunque": "Gesucht und überall abgedeckt",
  "lista.pagina": "Seite {pagina}",
  "lista.vai": "Gehe zu",
  "lista.togli": "Entfernen",

  "modo.gruppo": "Werkzeug der Seite",
  "modo.seleziona": "Auswählen",
  "modo.area": "Bereich schwärzen",
  "modo.testo": "Text schwärzen",
  "modo.promemoria_area": "Ziehen Sie auf der Seite, um einen Bereich abzudecken.",
  "modo.promemoria_testo":
    "Klicken Sie auf ein Wort oder ziehen Sie von einem Wort zum anderen, um den Text abzudecken.",
  "modo.senza_testo": "Diese Seite hat keinen wählbaren Text: Verwenden Sie «Bereich schwärzen».",
  "modo.zoom_meno": "Verkleinern",
  "modo.zoom_piu": "Vergrössern",
  "modo.zoom_adatta": "Einpassen",
  "modo.copri_questa": "Dieses schwärzen",
  "modo.copri_tutte": "Alle {n} im Dokument schwärzen",
  "modo.invio": "Eingabe",
  "modo.scelta": "Gewählter Text",
  "modo.togli_copertura": "Abdeckung entfernen",
  "modo.annulla": "Rückgängig",
  "modo.nota_grigio":
    "Hier sind die Abdeckungen grau, damit Sie darunter sehen; im exportierten PDF sind sie schwarz und deckend.",

  "suggerimento.titolo": "Fehlt etwas?",
  "suggerimento.corpo":
    "Die automatische Suche findet nicht alles: Mit «Bereich schwärzen» und «Text schwärzen» decken Sie von Hand ab, was fehlt.",
  "suggerimento.ok": "Verstanden",

  "conf.titolo": "Das Dokument wurde nicht vollständig gelesen",
  "conf.corpo":
    "Vor dem Export: {cosa}. Wo kein Text gelesen wurde, wurde nicht nach Daten gesucht: Prüfen Sie von Auge.",
  "conf.fallita": "Die Suche nach Daten ist nicht zu Ende gelaufen",
  "conf.tutto": "Keine Seite hat lesbaren Text",
  "conf.senza_testo_uno": "{n} Seite ohne lesbaren Text ({elenco})",
  "conf.senza_testo_altro": "{n} Seiten ohne lesbaren Text ({elenco})",
  "conf.non_analizzate_uno": "{n} Seite nicht analysiert",
  "conf.non_analizzate_altro": "{n} Seiten nicht analysiert",
  "conf.titolo_ocr": "Aus einem Scan gelesene Seiten",
  "conf.ocr_uno": "{n} Seite ({elenco}) wurde mit Texterkennung gelesen, die sich irren kann: Prüfen Sie sie von Auge.",
  "conf.ocr_altro":
    "{n} Seiten ({elenco}) wurden mit Texterkennung gelesen, die sich irren kann: Prüfen Sie sie von Auge.",
  "conf.ocr_incompleta_uno": "{n} Seite ({elenco}) wurde nur teilweise gelesen: Prüfen Sie sie nochmals.",
  "conf.ocr_incompleta_altro": "{n} Seiten ({elenco}) wurden nur teilweise gelesen: Prüfen Sie sie nochmals.",
  "conf.titolo_densita": "Viele Angaben derselben Art auf einer Seite",
  "conf.densita": "Seite {pagina}: {n}-mal «{tipo}». Prüfen Sie, ob alle geschwärzt werden müssen.",
  "conf.torna": "Zurück zur Prüfung",
  "conf.esporta_comunque": "Trotzdem exportieren",

  "perdi.titolo": "Es gibt nicht exportierte Änderungen",
  "perdi.corpo": "Die Änderungen seit dem letzten Export gehen verloren.",
  "perdi.torna": "Zurück zum Dokument",
  "perdi.chiudi": "Schliessen ohne Export",

  "export.suffisso": "-geschwärzt",
  "export.opzioni": "Exportoptionen",
  "export.opzioni_dpi":
    "Mehr Punkte pro Zoll ergeben schärfere Seiten und eine grössere Datei. 200 dpi reichen für die meisten Dokumente.",

  "pag.rendering": "Seite wird gezeichnet…",

  "pan.titolo": "Automatisch geschwärzt ({n} von {tot})",
  "pan.ricerca": "Daten werden gesucht…",
  "pan.cosa_oscurare": "Was geschwärzt wird",
  "pan.casella": "{tipo} ({n} von {tot})",
  "pan.privacy": "Maximale Privatsphäre",
  "pan.privacy_spiega":
    "Normalerweise reicht der Balken bis zum nächsten Wort, damit man nicht erkennt, wie lang die Angabe war. Mit maximaler Privatsphäre reicht er bis ans Zeilenende und deckt auch die folgenden Wörter ab (mehr Text verdeckt, kein Hinweis auf die Länge).",
  "pan.ovunque_label": "Überall im Dokument schwärzen",
  "pan.ovunque_esempio": "zum Beispiel ein Nachname",
  "pan.ovunque_cerco": "Suche läuft…",
  "pan.ovunque_oscura": "Überall schwärzen",
  "pan.conteggio": "{tipo}: {n}",
  "pan.seleziona_tutto": "Alles schwärzen",
  "pan.deseleziona_tutto": "Nichts schwärzen",
  "pan.senza_checksum": "Ohne sicheren Nachweis (Prüfziffer oder Verzeichnis), zu prüfen: {n}",
  "pan.non_analizzate_uno": "{n} Seite wurde nicht analysiert.",
  "pan.non_analizzate_altro": "{n} Seiten wurden nicht analysiert.",
  "pan.senza_testo_uno":
    "{n} Seite ohne lesbaren Text ({elenco}): Dort wurde nicht nach Daten gesucht, prüfen Sie sie von Auge.",
  "pan.senza_testo_altro":
    "{n} Seiten ohne lesbaren Text ({elenco}): Dort wurde nicht nach Daten gesucht, prüfen Sie sie von Auge.",
  "pan.ocr_uno": "{n} Seite mit Texterkennung gelesen ({elenco}), die sich irren kann.",
  "pan.ocr_altro": "{n} Seiten mit Texterkennung gelesen ({elenco}), die sich irren kann.",
  "pan.ocr_incompleta_uno": "{n} Seite nur teilweise gelesen ({elenco}): Prüfen Sie sie nochmals von Auge.",
  "pan.ocr_incompleta_altro": "{n} Seiten nur teilweise gelesen ({elenco}): Prüfen Sie sie nochmals von Auge.",
  "pan.ner_caricamento":
    "Das Namensmodell wurde nicht geladen: Personennamen wurden nur mit den Regeln gesucht. Prüfen Sie die Namen von Auge.",
  "pan.ner_lettura":
    "Das Namensmodell konnte den Text nicht lesen: Personennamen wurden nur mit den Regeln gesucht. Prüfen Sie die Namen von Auge.",
  "pan.modulo_uno": "{n} ausgefülltes Formularfeld: Sein Wert wurde als Text der Seite gelesen.",
  "pan.modulo_altro": "{n} ausgefüllte Formularfelder: Ihre Werte wurden als Text der Seite gelesen.",
  "pan.non_esaustiva":
    "Die automatische Suche hilft, findet aber nicht alles: Sehen Sie sich vor dem Export jede Seite an.",
  "pan.fallita": "Die Suche nach Daten ist nicht zu Ende gelaufen: Was Sie sehen, kann unvollständig sein.",
  "pan.non_letto":
    "Keine Seite hat lesbaren Text, daher wurde nicht nach Daten gesucht: Decken Sie von Hand ab, was geschwärzt werden muss.",
  "pan.nessuna_entita": "Keine Personendaten gefunden.",
  "pan.voce": "{tipo}: «{testo}», Seite {n}",
  "pan.gruppo": "{tipo}: «{testo}», {volte}",
  "pan.gruppo_tutte": "Jedes «{testo}» schwärzen",
  "pan.da_controllare": "zu prüfen",
  "pan.non_visibile": "nicht sichtbar",
  "pan.disegnata_con_dati":
    "Daten aus dem gezeichneten Teil der Seiten {elenco} gelesen: Prüfen Sie, ob sie gut abgedeckt sind.",
  "pan.disegnata_non_letta":
    "Gezeichneter Teil nicht oder nur teilweise gelesen, Seiten {elenco}: Prüfen Sie ihn von Auge.",
  "pan.perche": "Warum?",

  "dub.titolo_nomi": "Zu prüfende Namen",
  "dub.titolo": "Zu prüfen",
  "dub.spiega_nomi":
    "Diese Wörter können Personennamen sein, sicher ist es nicht. Heben Sie die Abdeckung bei denen auf, die keine Namen sind.",
  "dub.spiega":
    "Für diese Werte gibt es keinen sicheren Nachweis. Heben Sie die Abdeckung bei denen auf, die keine Personendaten sind.",
  "dub.conferma_nomi": "Alles Namen",
  "dub.conferma": "So ist es richtig",
  "dub.non_nome": "Kein Name",
  "dub.non_oscurare": "Nicht schwärzen",
  "dub.oscura_di_nuovo": "Wieder schwärzen",
  "dub.volte_uno": "{n} Mal",
  "dub.volte_altro": "{n} Mal",
  "dub.dove_uno": "auf Seite {elenco}",
  "dub.dove_altro": "auf den Seiten {elenco}",
  "dub.e_altre": "{elenco} und {n} weitere",
  "dub.riga_dove": "{volte} {dove}",
  "dub.controllato": "geprüft",
  "dub.non_oscurato": "nicht geschwärzt",

  "ovunque.non_trovato": "«{testo}» kommt im Dokument nicht vor.",
  "ovunque.trovato_uno": "«{testo}»: {n} Mal, abgedeckt",
  "ovunque.trovato_altro": "«{testo}»: {n} Mal, abgedeckt",

  "motivo.email_forma": "gültige Form einer E-Mail-Adresse (keine Prüfziffer: Die Form ist der einzige Beleg)",
  "motivo.iban_qr": "gültige IBAN-Prüfsumme mod 97, IID im Bereich der QR-Rechnung (30000-31999)",
  "motivo.iban_ch": "gültige IBAN-Prüfsumme mod 97",
  "motivo.iban_int": "gültige IBAN-Prüfsumme mod 97 und die für das Land erwartete Länge",
  "motivo.avs": "gültige EAN-13-Prüfziffer",
  "motivo.avs_vecchio":
    "AHV-Nummer im alten Format (11 Ziffern, bis 2008 in Gebrauch): an der Form erkannt, ohne Prüfziffer",
  "motivo.uid": "gültige UID-Prüfziffer mit den Gewichten 5,4,3,2,7,6,5,4",
  "motivo.egrid": "gültige EGRID-Prüfsumme mod 97",
  "motivo.carta": "gültige Luhn-Prüfziffer und IIN eines bekannten Kartennetzes",
  "motivo.qr": "QR-Code im Bild der Seite gelesen (auch der Zahlteil einer QR-Rechnung): deckt den ganzen Code ab",
  "motivo.targa_speciale": "Format eines besonderen Schweizer Kontrollschilds (Militär, Gewerbe oder Diplomatie)",
  "motivo.targa": "Kantonskürzel und Schildnummer in gültigem Format",
  "motivo.telefono": "bekannte Schweizer Vorwahl (keine Prüfziffer in der Nummer)",
  "motivo.npa_registro": "PLZ im Verzeichnis der vergebenen Ortschaften (swisstopo)",
  "motivo.npa_nominale": "PLZ im nominalen Bereich 1000-9658, nicht im Ortschaftenverzeichnis",
  "motivo.azienda": "Firmenname, an der Rechtsform erkannt",
  "motivo.data_nascita":
    "Datum nach einem Hinweis auf die Geburt (Geburtsdatum, geboren am, née le, data di nascita ...)",
  "motivo.modulo_nome":
    "Feld eines ausgefüllten Formulars, dessen Name einen Personennamen angibt: erkannt an dem, was das Formular angibt, nicht am eingetippten Wert",
  "motivo.modulo_recapito":
    "Feld eines ausgefüllten Formulars, dessen Name eine Postadresse angibt: erkannt an dem, was das Formular angibt, nicht am eingetippten Wert",
  "motivo.cerca_utente":
    "entspricht dem gesuchten Begriff: Vergleich nach Wörtern, ohne Rücksicht auf Gross- und Kleinschreibung oder Satzzeichen am Rand",
  "motivo.nome_blocco_registro":
    "Zeile über einer Postadresse mit PLZ im swisstopo-Verzeichnis: an der Stellung im Block erkannt, nicht an einer Namensliste",
  "motivo.nome_blocco_nominale":
    "Zeile über einer Postadresse mit PLZ nur im nominalen Bereich: an der Stellung im Block erkannt, nicht an einer Namensliste",
  "motivo.blocco_indirizzo":
    "vollständiger Adressblock: die Zeilen zwischen dem Namen und der PLZ, in einem einzigen Rechteck abgedeckt",
  "motivo.nome_titolo": "Wörter mit grossem Anfangsbuchstaben nach einer Anrede (Herr, M., sig.ra ...)",
  "motivo.nome_cognome_virgola": "«Nachname, Vorname» mit einem Vornamen aus der Vornamenliste",
  "motivo.nome_battesimo": "2-3 grossgeschriebene Wörter, darunter ein Vorname aus der Liste",
  "motivo.nome_autore": "Nachname und Initiale in einem Literaturverzeichnis (Brenzoni L., Tavernier A.)",
  "motivo.nome_citazione":
    "zitierte Autorin oder zitierter Autor in einer Fussnote (vgl. Marbach, a.a.O.; cfr. Soldini, op. cit.)",
  "motivo.nome_iniziale": "eine Initiale mit Punkt neben einem grossgeschriebenen Wort (R. Dellacasa, Fontolan P.)",
  "motivo.nome_modello":
    "Personenname, von einem lokalen Modell (GLiNER) im Text des PDF gelesen und durch die Vornamenliste oder einen wiederholten Nachnamen neben einem bekannten Namen bestätigt",
  "motivo.rif_checksum": "Nummer mit gültiger Prüfziffer (QR-Referenz, RF ISO 11649 oder Postkonto)",
  "motivo.rif_etichetta":
    "Nummer nach einer Bezeichnung (Geschäfts-Nr., N° du cas, numero di pratica, Grundstück-Nr., particella, Konto ...)",
  "motivo.rif_forma": "unverwechselbare Form einer Verfahrensnummer (Bundesgericht, Gerichte von Zürich, Tessin, Genf)",
  "motivo.loc_registro_cella":
    "Ortschaft aus dem swisstopo-Verzeichnis zur PLZ in der Zelle links, auf derselben Linie oder in der Zeile darüber",
  "motivo.loc_bassa_destra":
    "bekannte Ortschaft oder Variante nach einer PLZ am Zeilenende (Zelle rechts oder Zeile darunter): geringe Sicherheit",
  "motivo.via_riga_logica":
    "Strasse in der Zelle links einer gültigen PLZ mit ihrer Ortschaft, auf derselben Tabellenzeile: nur die Wörter der Strasse",
  "motivo.loc_ripetuta":
    "Ortschaft, die schon mit einem starken Anker erkannt wurde (gültige PLZ aus dem Verzeichnis, auch in der Nachbarzelle) und auf derselben Seite wieder vorkommt: geringe Sicherheit",
  "motivo.loc_dopo_domicilio_cella":
    "Ortschaft in der Zelle rechts einer Bezeichnung für Wohnsitz, Geburtsort oder Heimatort: keine PLZ, daher geringe Sicherheit",
  "motivo.loc_variante":
    "Wort mit grossem Anfangsbuchstaben nach einer PLZ aus dem Verzeichnis, auch wenn es nicht deren Ortschaft ist (Variante, Ortsteil, Zusammensetzung): geringe Sicherheit",
  "motivo.loc_dopo_npa":
    "Ortschaft direkt nach einer gültigen PLZ: Name aus dem swisstopo-Verzeichnis, auch abgedeckt, wenn sie in einer eigenen Zelle steht",
  "motivo.via_riga_npa":
    "Hausnummer und Wörter direkt vor einer gültigen PLZ auf derselben Zeile: an der Stellung erkannt, nicht an einer Liste",
  "motivo.via_sopra_npa":
    "Zeile mit Wörtern und Hausnummer über einer gültigen PLZ: an der Stellung erkannt, auch ohne Namen darüber",
  "motivo.via_senza_civico":
    "Zeile über einer gültigen PLZ und unter einem Namen, die wie eine Ortschaft oder eine Strasse ohne Hausnummer aussieht: geringe Sicherheit",
  "motivo.loc_dopo_domicilio":
    "Ortschaft nach einer Angabe zu Wohnsitz, Geburtsort oder Heimatort: keine PLZ, daher geringe Sicherheit",
  "motivo.via_lessico":
    "Strassenwort aus dem Wortschatz (de, fr, it) mit Hausnummer: keine PLZ auf der Zeile, daher geringe Sicherheit",
  "motivo.via_ancorata":
    "Wörter mit grossem Anfangsbuchstaben und Hausnummer, ohne Strassenwort, verankert an einer PLZ mit Ortschaft oder an einem starken Hinweis (Baugesuch, domicilie, wohnhaft)",
  "motivo.casella_postale": "Postfach mit seiner Nummer, in oder neben einem Adressblock (PLZ mit Ortschaft)",
  "motivo.nome_ruolo":
    "Personenname nach einer Rollenbezeichnung (Istante, Debitore, Gesuchsteller, Requérant ...): an der Stellung erkannt, nicht an einer Namensliste",
  "motivo.complemento_indirizzo":
    "Adresszusatz bei einer Adresse mit PLZ (interno, scala, piano, appartamento, Wohnung, Stock, étage, c/o)",
  "motivo.invisibile": "unsichtbarer Text auf der Seite (verborgene Ebene)",
  "motivo.azienda_irregolare": "unregelmässiger Name, auf zwei Zeilen oder aus einem einzigen Wort: zu prüfen",
  "motivo.jahrgang": "«Jahrgang» kann der Jahrgang eines Weins oder einer Zeitschrift sein",
  "motivo.senza_etichetta": "ohne Bezeichnung genügt die Form allein nicht: zu prüfen",
  "motivo.pezzi": "in {n} getrennten Textstücken geschrieben",

  "err.sconosciuto": "Unbekannter Fehler.",
  "err.forma_pixel": "Die Pixel der Seite sind in einer unerwarteten Form angekommen: {forma}",
  "err.password_richiesta": "Dieses PDF ist mit einem Passwort geschützt.",
  "err.password_nessuna_attesa": "Kein Dokument wartet auf ein Passwort.",
  "err.password_errata": "Falsches Passwort: Das Dokument wurde nicht geöffnet.",
  "err.dialogo": "Die gewählte Datei kann nicht verwendet werden.",
  "err.file_non_trovato": "Datei nicht gefunden oder nicht lesbar.",
  "err.formato_non_supportato": "Format wird nicht unterstützt.",
  "err.pdf_protetto": "Dokument verschlüsselt oder geschützt.",
  "err.pdf_corrotto": "Beschädigtes PDF: Die Struktur der Datei ist ungültig.",
  "err.pdf_vuoto": "Das Dokument enthält keine Seiten.",
  "err.pagina_fuori_intervallo": "Seite {page} ausserhalb des Bereichs: Das Dokument hat {count}.",
  "err.render_fallito": "Die Seite kann nicht angezeigt werden: {reason}",
  "err.estrazione_fallita": "Der Text kann nicht gelesen werden: {reason}",
  "err.libreria_pdfium": "Die PDF-Bibliothek (PDFium) wurde nicht geladen: {reason}",
  "err.errore_pdfium": "Fehler der PDF-Engine: {reason}",
  "err.destinazione_uguale_originale": "Das Ziel ist das Original-PDF: Wählen Sie eine andere Datei.",
  "err.destinazione_aperta":
    "Das Ziel ist ein Dokument, das in Quarvelo oder im Stapel geöffnet ist: Wählen Sie eine andere Datei.",
  "err.originale_cambiato":
    "Das Original-PDF hat sich während des Exports geändert: Öffnen Sie es erneut und versuchen Sie es nochmals.",
  "err.export_motore_pagina": "Die PDF-Engine ist auf Seite {page} gescheitert.",
  "err.export_raster_incoerente": "Export abgebrochen: Das Bild von Seite {page} ist widersprüchlich.",
  "err.pagina_troppo_grande": "Die Grösse von Seite {page} liegt ausserhalb der Grenzen.",
  "err.export_senza_cartella": "Der Zielpfad hat keinen Ordner, in dem gespeichert werden kann.",
  "err.export_io": "Die Zieldatei kann nicht geschrieben werden. {file}: {reason}",
  "err.export_non_verificabile": "Die erstellte Datei kann nicht geprüft werden: Export abgebrochen.",
  "err.export_verifica_fallita": "Die erstellte Datei hat die Strukturprüfung nicht bestanden: Export abgebrochen.",
  "err.verifica_lettura": "Das PDF kann für die Prüfung nicht gelesen werden.",
  "err.verifica_troppe_pagine": "Das PDF enthält zu viele Seiten.",
  "err.verifica_non_ispezionabile": "Das PDF kann nicht vollständig geprüft werden: {reason}",
  "err.documento_sconosciuto": "Das Dokument ist nicht geöffnet.",
  "err.rilevazione_in_corso": "Die Suche läuft: Warten Sie, bis sie fertig ist.",
  "err.rilevazione_non_conclusa": "Die Suche ist noch nicht abgeschlossen: Der Export wartet.",
  "err.dpi_non_valido": "Ungültiger DPI-Wert.",
  "err.termine_troppo_corto": "Der Begriff muss mindestens {min} Zeichen haben, Leerzeichen nicht mitgezählt.",
  "err.entita_non_del_documento": "Dieser Vorschlag gehört nicht zum geöffneten Dokument.",
  "err.nessun_dubbio": "Kein zu prüfender Wert mit dieser Art und diesem Wert.",
  "err.suffisso_non_valido": "Der vorgeschlagene Dateiname ist ungültig.",
  "err.ocr_non_disponibile":
    "Die Texterkennung (OCR) ist auf diesem Computer nicht verfügbar: {reason}. Die gescannten Seiten wurden nicht gelesen.",
  "err.ocr_fallito": "Die Texterkennung (OCR) ist fehlgeschlagen: {reason}",
  "err.blocco_troppi_file": "Zu viele Dateien: Ein Stapel nimmt höchstens 200 auf.",
  "err.blocco_occupato": "Der Stapel wird gerade bearbeitet: Warten Sie, bis er fertig ist, oder halten Sie ihn an.",
  "err.blocco_riga_sconosciuta": "Unbekanntes Dokument im Stapel.",
  "err.blocco_riga_non_pronta": "Das Dokument ist nicht bereit zum Exportieren.",
  "err.blocco_selezione_cambiata":
    "Die gespeicherten Kästchen unterscheiden sich von denen, mit denen die Dokumente vorbereitet wurden: Bereiten Sie sie vor dem Export erneut vor.",
  "err.blocco_nessuna_cartella": "Kein Zielordner gewählt.",
  "err.blocco_ora_non_valida": "Ungültige Zeit für den Ordnernamen.",
  "err.blocco_nessun_pronto": "Kein Dokument ist bereit zum Exportieren.",
  "err.blocco_nessuna_preparazione": "Bereiten Sie zuerst die Dokumente des Stapels vor.",
  "err.blocco_nessun_export": "Noch kein Export: Es gibt keinen Bericht zu speichern.",
  "err.blocco_sottocartella": "Der neue Ordner für den Export konnte nicht erstellt werden.",
  "err.blocco_non_piu_pronto": "Das Dokument war beim Export nicht mehr bereit: Bereiten Sie es erneut vor.",
  "err.mostra_nessun_export": "Kein Export zum Anzeigen.",
  "err.mostra_non_trovato": "Die exportierte Datei ist nicht mehr im Ordner: Sie wurde verschoben oder gelöscht.",
  "err.mostra_gestore_file": "Der Dateimanager liess sich nicht öffnen: Öffnen Sie den Exportordner von Hand.",
  "err.finestra_non_chiusa": "Das Fenster konnte nicht geschlossen werden: Bitte versuchen Sie es nochmals.",
  "err.ingresso_in_corso": "Es werden schon andere Dateien geöffnet: Warten Sie, bis das fertig ist.",
  "err.ingresso_blocco_occupato":
    "Der Stapel wird gerade bearbeitet (Vorbereitung oder Export): Warten Sie oder halten Sie ihn an, dann versuchen Sie es nochmals.",
  "err.ingresso_rilevazione_in_corso":
    "Im geöffneten Dokument wird noch gesucht: Warten Sie, dann versuchen Sie es nochmals.",
  "err.ingresso_attesa_password":
    "Ein Dokument wartet auf sein Passwort: Geben Sie es ein oder brechen Sie ab, dann versuchen Sie es nochmals.",
  "err.ingresso_cartella": "Der temporäre Arbeitsordner kann nicht vorbereitet werden.",
  "err.ingresso_interrotto": "Öffnen abgebrochen: Es wurde nichts hinzugefügt.",
  "err.ingresso_troppi_documenti":
    "Sie haben {scelti} Dokumente gewählt: Mit denen in der Liste wären es {totale}, höchstens {max} sind möglich. Es wurde nichts hinzugefügt.",
  // The same failures when the envelope lacks the details its text names.
  "err.senza_dettagli.forma_pixel": "Die Pixel der Seite sind in einer unerwarteten Form angekommen.",
  "err.senza_dettagli.pagina_fuori_intervallo": "Die verlangte Seite liegt ausserhalb des Bereichs.",
  "err.senza_dettagli.render_fallito": "Die Seite kann nicht angezeigt werden.",
  "err.senza_dettagli.estrazione_fallita": "Der Text kann nicht gelesen werden.",
  "err.senza_dettagli.libreria_pdfium": "Die PDF-Bibliothek (PDFium) wurde nicht geladen.",
  "err.senza_dettagli.errore_pdfium": "Fehler der PDF-Engine.",
  "err.senza_dettagli.export_motore_pagina": "Die PDF-Engine ist auf einer Seite gescheitert.",
  "err.senza_dettagli.export_raster_incoerente": "Export abgebrochen: Das Bild einer Seite ist widersprüchlich.",
  "err.senza_dettagli.pagina_troppo_grande": "Die Grösse einer Seite liegt ausserhalb der Grenzen.",
  "err.senza_dettagli.export_io": "Die Zieldatei kann nicht geschrieben werden.",
  "err.senza_dettagli.verifica_non_ispezionabile": "Das PDF kann nicht vollständig geprüft werden.",
  "err.senza_dettagli.termine_troppo_corto": "Der Begriff ist zu kurz.",
  "err.senza_dettagli.ocr_non_disponibile":
    "Die Texterkennung (OCR) ist auf diesem Computer nicht verfügbar. Die gescannten Seiten wurden nicht gelesen.",
  "err.senza_dettagli.ocr_fallito": "Die Texterkennung (OCR) ist fehlgeschlagen.",
  "err.senza_dettagli.ingresso_troppi_documenti": "Zu viele Dokumente: Es wurde nichts hinzugefügt.",

  "tipo.email": "E-Mail-Adresse",
  "tipo.telefono": "Schweizer Telefonnummer",
  "tipo.iban": "IBAN",
  "tipo.iban_ch": "Schweizer IBAN",
  "tipo.avs": "AHV-Nummer",
  "tipo.uid": "UID-Nummer (Unternehmen)",
  "tipo.targa_ch": "Schweizer Kontrollschild",
  "tipo.npa_ch": "PLZ (Postleitzahl)",
  "tipo.egrid": "EGRID (Grundstückskennung)",
  "tipo.nome_persona": "Personenname",
  "tipo.carta_credito": "Kreditkarte",
  "tipo.codice_qr": "QR-Code",
  "tipo.url": "Webadresse",
  "tipo.ipv4": "IPv4-Adresse",
  "tipo.ipv6": "IPv6-Adresse",
  "tipo.data_nascita": "Geburtsdatum",
  "tipo.indirizzo": "Postadresse",
  "tipo.numero_pratica": "Fall- oder Referenznummer",
  "tipo.numero_fondo": "Grundstücknummer (Parzelle)",
  "tipo.riferimento_pagamento": "Zahlungsreferenz",
  "tipo.conto_bancario": "Kontonummer",
  "tipo.nome_azienda": "Firmenname",
  "tipo.cercato_da_te": "Von Ihnen gesucht",
  "tipo.nomi_file": "Auch in Dateinamen schwärzen",

  "guida.apri": "So funktioniert's",
  "guida.invito": "Zum ersten Mal hier? So funktioniert's",
  "guida.titolo": "So funktioniert Quarvelo",
  "guida.indice": "Kapitel",
  "guida.chiudi": "Schliessen",
  "guida.avanti": "Weiter →",
  "guida.indietro": "← Zurück",
  "guida.breve.titolo": "Kurz gesagt",
  "guida.breve.intro": "Quarvelo entfernt Personendaten aus PDF, bevor Sie sie weitergeben. Es geht in fünf Schritten:",
  "guida.breve.locale":
    "Alles bleibt auf diesem Computer: Keine Datei und keine Angabe verlässt das Gerät, und es braucht keine Verbindung.",
  "guida.breve.p1": "[1] Öffnen Sie ein PDF mit **{apri}** oder ziehen Sie es auf das Fenster.",
  "guida.breve.p2":
    "[2] Quarvelo liest jede Seite und sucht Personendaten: Namen, Adressen, AHV-Nummern, IBAN und weitere.",
  "guida.breve.p3":
    "[3] Im Bereich rechts prüfen Sie, was geschwärzt wird, zuerst die Werte unter **{da_controllare}**.",
  "guida.breve.p4": "[4] Was fehlt, schwärzen Sie von Hand mit **{modo_area}** oder **{modo_testo}**.",
  "guida.breve.p5":
    "[5] Mit **{esporta}** erstellen Sie ein neues PDF, das nur aus Bildern der Seiten besteht, mit den gewählten Stellen geschwärzt.",
  "guida.aprire.titolo": "Ein Dokument öffnen",
  "guida.aprire.a1":
    "Klicken Sie auf **{apri}** und wählen Sie ein PDF, oder ziehen Sie die Datei auf das Fenster. [1]",
  "guida.aprire.a2":
    "Sie können auch Fotos (JPEG, PNG, TIFF) und ZIP-Archive öffnen: Ein Foto wird zu einem PDF mit einer Seite, ein Archiv wird geöffnet und seine Dateien werden einzeln übernommen.",
  "guida.aprire.a3":
    "Wählen oder ziehen Sie mehrere Dokumente zugleich, öffnet sich **{gruppo_apri}**: Dort bereiten Sie alle in einem Durchgang vor.",
  "guida.aprire.a4": "Ein mit Passwort geschütztes PDF fragt vor dem Öffnen nach dem Passwort.",
  "guida.aprire.a5":
    "Während Quarvelo das Dokument liest, zeigt der Bereich rechts, bei welcher Seite es ist. [2] Mit **{chiudi_doc}** schliessen Sie das Dokument; gibt es nicht exportierte Änderungen, werden Sie vorher gefragt.",
  "guida.aprire.avvisi": "Die Hinweise über der Seite",
  "guida.aprire.v1": "**Digital signiert**: Das exportierte PDF trägt die Signatur nicht, weil es eine neue Datei ist.",
  "guida.aprire.v2":
    "**Schon geschwärzte Stellen mit Text darunter**: Im Original hat jemand Text abgedeckt, der in der Datei bleibt. Quarvelo exportiert nur Bilder, prüfen Sie aber, ob diese Daten auch hier abgedeckt sind. [3]",
  "guida.aprire.v3":
    "**Unvollständige oder beschädigte Datei**: Einzelne Seiten können fehlen oder schlecht gelesen sein; sehen Sie sie selbst durch.",
  "guida.trova.titolo": "Was Quarvelo findet",
  "guida.trova.intro":
    "Quarvelo sucht Personendaten im Text jeder Seite. Nicht jeder Beleg ist gleich stark: Die Tabelle zeigt, worauf sich ein Fund stützt.",
  "guida.trova.th1": "Beleg",
  "guida.trova.th2": "Beispiele",
  "guida.trova.g1": "Prüfziffer",
  "guida.trova.d1":
    "IBAN, AHV-Nummer, UID, EGRID, Kreditkarten, Zahlungsreferenzen: Eine Nummer mit richtiger Prüfziffer ist fast immer das, wonach sie aussieht.",
  "guida.trova.g2": "Verzeichnis oder Liste",
  "guida.trova.d2": "PLZ und Ortschaften aus dem swisstopo-Verzeichnis, Vornamen aus einer Liste, Schweizer Vorwahlen.",
  "guida.trova.g3": "Form und Bezeichnung",
  "guida.trova.d3":
    "E-Mail-Adressen, Kontrollschilder, Daten nach «geboren am», Nummern nach einer Bezeichnung wie «Geschäfts-Nr.»: Die Form allein kann täuschen.",
  "guida.trova.g4": "Stellung",
  "guida.trova.d4":
    "der Name über einer Adresse, die Strasse vor der PLZ, der Name nach «Gesuchsteller» oder «Herr»: an ihrem Platz erkannt.",
  "guida.trova.g5": "Namensmodell",
  "guida.trova.d5":
    "Ein lokales Modell liest den Text und schlägt Personennamen vor; es zählt nur, wenn die Vornamenliste oder der Zusammenhang es bestätigt.",
  "guida.trova.nomi":
    "Personennamen sind am schwierigsten: Ein grossgeschriebenes Wort kann ein Name, ein Ort oder eine Firma sein. Darum landen unsichere Namen unter **{da_controllare}**.",
  "guida.trova.gia":
    "Quarvelo liest auch ausgefüllte Formularfelder, QR-Codes in Bildern und bei Scans den mit OCR erkannten Text.",
  "guida.trova.nota":
    "Die automatische Suche hilft, findet aber nicht alles: Sehen Sie vor dem Export immer jede Seite durch.",
  "guida.pannello.titolo": "Der Bereich der Daten",
  "guida.pannello.h1": "Die zu prüfenden Werte",
  "guida.pannello.p1":
    "Zuoberst, unter **{da_controllare}**, stehen die Werte ohne sicheren Beleg. [1] Jeder Wert erscheint nur einmal, mit der Anzahl und den Seiten, auf denen er vorkommt.",
  "guida.pannello.u1":
    "**{non_oscurare}** (bei Namen **{non_nome}**) hebt die Schwärzung an jeder Stelle auf, an welcher der Wert vorkommt.",
  "guida.pannello.u2": "**{oscura_di_nuovo}** schwärzt ihn wieder.",
  "guida.pannello.u3":
    "**{conferma}** (bei Namen **{conferma_nomi}**) lässt alle Werte der Gruppe auf einmal geschwärzt.",
  "guida.pannello.h2": "Was geschwärzt wird",
  "guida.pannello.p2":
    "Unter **{cosa_oscurare}** gibt es für jede Datenart ein Kästchen, zum Beispiel «{esempio_casella}»: Die Zahlen sagen, wie viele Werte dieser Art geschwärzt sind. [2]",
  "guida.pannello.u4":
    "Entfernen Sie das Häkchen bei einer Art, bleibt sie im ganzen Dokument sichtbar; setzen Sie es wieder, wird sie wieder geschwärzt.",
  "guida.pannello.u5": "**{seleziona}** und **{deseleziona}** ändern alle gefundenen Daten auf einmal.",
  "guida.pannello.p3":
    "**{privacy}** verlängert jede Schwärzung bis zum Zeilenende: mehr verdeckter Text, kein Hinweis auf die Länge der Angabe.",
  "guida.pannello.h3": "Einen Begriff überall schwärzen",
  "guida.pannello.p4":
    "Schreiben Sie in **{ovunque}** einen Begriff, zum Beispiel einen Nachnamen, den die Suche nicht gefunden hat, und klicken Sie auf **{oscura}**. [3]",
  "guida.pannello.u6":
    "Quarvelo sucht ihn im ganzen Dokument, nach ganzen Wörtern, ohne Rücksicht auf Gross- und Kleinschreibung.",
  "guida.pannello.u7":
    "Jede Fundstelle wird geschwärzt und erscheint in der Liste der Daten; kommt der Begriff nicht vor, wird Ihnen das gesagt.",
  "guida.pannello.p5":
    "Der Begriff muss mindestens zwei Zeichen haben; Leerzeichen und Satzzeichen am Rand zählen nicht.",
  "guida.pannello.h4": "Die Liste der gefundenen Daten",
  "guida.pannello.p6":
    "Unter **{oscurate}** steht jede gefundene Angabe mit Art, Text und Seite. [4] Entfernen Sie das Häkchen, bleibt sie sichtbar; mit «Warum?» lesen Sie, worauf sie sich stützt. Solange **{ricerca}** erscheint, läuft die Suche noch.",
  "guida.pannello.h5": "Die Schwärzungen von Hand",
  "guida.pannello.p7":
    "Ihre eigenen Schwärzungen stehen unter **{redazioni}**: Mit **{vai}** gehen Sie zu ihrer Seite, mit **{togli}** entfernen Sie sie. [5]",
  "guida.mano.titolo": "Von Hand schwärzen",
  "guida.mano.intro":
    "Was die Suche nicht findet, schwärzen Sie selbst, direkt auf der Seite. Über der Seite wählen Sie das Werkzeug:",
  "guida.mano.m1":
    "[1] **{modo_area}** (Taste R): Ziehen Sie ein Rechteck auf der Seite; es deckt alles darunter ab, auch Bilder, Unterschriften und Stempel.",
  "guida.mano.m2":
    "[2] **{modo_testo}** (Taste T): Klicken Sie auf ein Wort oder ziehen Sie von einem Wort zum anderen, dann wählen Sie **{copri_questa}** oder **{copri_tutte}**, um denselben Text im ganzen Dokument zu schwärzen.",
  "guida.mano.m3":
    "[3] **{modo_seleziona}** (Taste V oder Esc): Klicken Sie auf eine Schwärzung, um sie zu wählen, und entfernen Sie sie mit Entf; Ctrl+Z macht die letzte Änderung rückgängig.",
  "guida.mano.m4":
    "[4] Mit Ctrl+Plus und Ctrl+Minus vergrössern und verkleinern Sie die Seite, mit **{adatta}** passen Sie sie an die Spaltenbreite an; mit **{prec}** und **{succ}** wechseln Sie die Seite.",
  "guida.mano.m5":
    "[5] Auf der Seite sind die Schwärzungen grau, damit Sie darunter sehen; im exportierten PDF sind sie schwarz und deckend.",
  "guida.scansioni.titolo": "Scans und Fotos",
  "guida.scansioni.p1":
    "Eine gescannte oder fotografierte Seite ist ein Bild: Sie hat keinen Text. Quarvelo liest sie mit der Texterkennung (OCR), die Buchstaben verwechseln oder Wörter auslassen kann.",
  "guida.scansioni.p2":
    "Deshalb werden mit OCR gelesene Seiten über der Liste der Daten gemeldet, [1] und vor dem Export erinnert Quarvelo Sie daran.",
  "guida.scansioni.p3":
    "Wo kein lesbarer Text ist, wurden keine Daten gesucht: Dort zählt nur, was Sie selbst sehen und schwärzen.",
  "guida.scansioni.u1":
    "Sehen Sie jede gemeldete Seite selbst durch, vor allem handschriftliche Namen und Stempel. [2]",
  "guida.scansioni.u2":
    "Schwärzen Sie mit **{modo_area}**, was die OCR nicht gelesen hat: Unterschriften, Stempel, Handschrift.",
  "guida.scansioni.u3": "Eine nur teilweise gelesene Seite prüfen Sie vollständig.",
  "guida.scansioni.u4":
    "Auch Daten aus dem gezeichneten Teil der Seiten (Bilder, Grafik) werden gemeldet: Prüfen Sie, ob sie gut abgedeckt sind. [3]",
  "guida.esportare.titolo": "Exportieren",
  "guida.esportare.s1":
    "Mit **{esporta}** wählen Sie, wo das neue PDF gespeichert wird; vorgeschlagen wird der Name des Originals mit «{suffisso}» am Ende. [1]",
  "guida.esportare.s1a": "**{dpi}** bestimmt, wie scharf die Seite ist: 200 dpi genügen für die meisten Dokumente.",
  "guida.esportare.s1b":
    "Gibt es ungelesene oder mit OCR gelesene Seiten, erinnert Sie eine Rückfrage daran: **{torna}** führt zum Dokument zurück, **{esporta_comunque}** fährt fort.",
  "guida.esportare.s1c": "Die Originaldatei bleibt immer unverändert.",
  "guida.esportare.s2":
    "Quarvelo zeichnet jede Seite als Bild, malt die schwarzen Schwärzungen darauf und erstellt daraus ein neues PDF: Text, Metadaten, verborgene Ebenen und Anhänge des Originals gelangen nicht hinein. [2]",
  "guida.esportare.s3": "Bevor die Datei gespeichert wird, prüft Quarvelo ihre Struktur: [3]",
  "guida.esportare.s3a":
    "Die Datei darf weder Text noch Formulare, Anhänge, JavaScript, Anmerkungen oder Metadaten enthalten;",
  "guida.esportare.s3b": "besteht sie die Prüfung nicht, wird sie nicht gespeichert, und Sie sehen, warum.",
  "guida.esportare.copia":
    "Das exportierte PDF besteht aus Bildern: Der Text lässt sich weder durchsuchen noch kopieren. Bewahren Sie das Original für Ihre Akten auf.",
  "guida.esportare.h_report": "Der Bericht zum Export",
  "guida.esportare.r0": "Nach dem Export zeigt ein Bericht: [4]",
  "guida.esportare.r1": "Name und Ordner der Datei, die Anzahl Seiten und die Auflösung;",
  "guida.esportare.r2": "wie viele Schwärzungen verlangt und wie viele gemalt wurden;",
  "guida.esportare.r3": "**{verifica}**: jede Prüfung der Struktur mit ihrem Ergebnis;",
  "guida.esportare.r4": "ob der Dateiname Personendaten enthielt und deshalb geändert wurde.",
  "guida.esportare.r5":
    "Was der Export nicht garantiert: Quarvelo schwärzt, was es findet und was Sie selbst schwärzen. Eine Angabe, die niemand gesehen hat, bleibt im Bild der Seite sichtbar, und die Prüfung bleibt Ihre Verantwortung. [5]",
  "guida.lingua.titolo": "Sprache",
  "guida.lingua.p1":
    "Wählen Sie die Sprache in der Leiste oben: Deutsch, Französisch, Italienisch oder Englisch. [1] Die Wahl gilt sofort und bleibt für das nächste Mal; auch der vorgeschlagene Name exportierter Dateien folgt der Sprache (hier «{suffisso}»).",
  "guida.faq.titolo": "Häufige Fragen",
  "guida.faq.q1": "Verlassen meine Dokumente den Computer?",
  "guida.faq.a1":
    "Nein. Quarvelo arbeitet nur auf diesem Computer und braucht kein Netz; auch das Namensmodell läuft hier.",
  "guida.faq.q2": "Warum lässt sich im exportierten PDF kein Text kopieren?",
  "guida.faq.a2":
    "Weil es nur aus Bildern der Seiten besteht: So bleibt unter den Schwärzungen sicher nichts zurück. Bewahren Sie das Original für Ihre Akten auf.",
  "guida.faq.q3": "Findet Quarvelo alle Personendaten?",
  "guida.faq.a3":
    "Nein. Es findet viel, aber nicht alles: Vor allem seltene Namen, Handschrift und schlechte Scans können durchrutschen. Sehen Sie jede Seite durch und schwärzen Sie Fehlendes von Hand.",
  "guida.faq.q4": "Wie entferne ich eine falsche Schwärzung?",
  "guida.faq.a4":
    "Entfernen Sie das Häkchen in der Liste, verwenden Sie **{non_oscurare}** bei den zu prüfenden Werten, oder wählen Sie die Schwärzung mit **{modo_seleziona}** und drücken Sie Entf. Ctrl+Z macht die letzte Änderung rückgängig.",
  "guida.faq.q5": "Wo finde ich die Version und die Lizenzen?",
  "guida.faq.a5": "Unter **{info}**, unten im Fenster.",
  "guida.piu.titolo": "Mehrere Dokumente zugleich",
  "guida.piu.intro":
    "Mit **{gruppo_apri}** bereiten Sie bis zu 200 Dokumente auf einmal vor, mit denselben Kästchen für alle:",
  "guida.piu.g1":
    "[1] **{gruppo_scegli}**: Wählen Sie PDF, Fotos, Archive oder Ordner; Sie können sie auch auf das Fenster ziehen.",
  "guida.piu.g2":
    "[2] **{gruppo_prepara}**: Quarvelo liest und durchsucht jedes Dokument mit den gespeicherten Kästchen. Ein Dokument ohne Zweifel wird «{stato_pronto}», die anderen «{stato_fermo}».",
  "guida.piu.g3":
    "[3] **{gruppo_rivedi}** öffnet ein zu prüfendes Dokument im Arbeitsbereich: Prüfen Sie es wie ein einzelnes Dokument und exportieren Sie es von dort; **{gruppo_torna}** führt zur Liste zurück. **{gruppo_controlla}** tut dasselbe mit einem bereiten Dokument.",
  "guida.piu.g4":
    "[4] **{gruppo_esporta}**: Wählen Sie einen Ordner; Quarvelo legt darin einen neuen Ordner mit den bereiten Dokumenten und einem CSV-Bericht an.",
  "guida.piu.g5":
    "[5] Die Namen der exportierten Dateien verraten die gefundenen Daten nicht: Ein Name, der welche enthielt, wird geändert.",
  "guida.piu.fine":
    "Zu prüfende Dokumente werden nicht von selbst exportiert: Sie prüfen sie, oder sie bleiben zurück. Der Bericht sagt zu jedem, wie es ausging.",

  "blocco.apri": "Mehrere Dokumente…",
  "blocco.titolo": "Mehrere Dokumente",
  "blocco.intro":
    "Wählen Sie bis zu {max} PDF, Fotos oder Archive. Quarvelo bereitet alle mit denselben Kästchen vor; Sie prüfen die angehaltenen und exportieren die bereiten in einen neuen Ordner, mit einem Bericht.",
  "blocco.scegli": "Dateien wählen…",
  "blocco.selezione_titolo": "Was in allen Dokumenten geschwärzt wird",
  "blocco.selezione_privacy": "Maximale Privatsphäre",
  "blocco.selezione_assente": "Keine gespeicherte Auswahl: Alle Kästchen sind aktiv.",
  "blocco.selezione_illeggibile": "Die gespeicherte Auswahl konnte nicht gelesen werden: Alle Kästchen sind aktiv.",
  "blocco.selezione_cambiata":
    "Die Kästchen haben sich nach der Vorbereitung geändert: Bereiten Sie die Dokumente vor dem Export erneut vor.",
  "blocco.selezione_da_salvare":
    "Kästchen geändert: Speichern Sie die Auswahl, bevor Sie vorbereiten oder exportieren.",
  "blocco.salva_selezione": "Auswahl speichern",
  "blocco.prepara": "Dokumente vorbereiten",
  "blocco.ferma": "Anhalten",
  "blocco.stato.in_attesa": "Wartet",
  "blocco.stato.in_preparazione": "Wird vorbereitet…",
  "blocco.stato.pronto": "Bereit zum Exportieren",
  "blocco.stato.fermo": "Zu prüfen",
  "blocco.stato.errore": "Fehler",
  "blocco.stato.non_elaborato": "Nicht verarbeitet (angehalten)",
  "blocco.stato.in_esportazione": "Wird exportiert…",
  "blocco.stato.esportato": "Exportiert",
  "blocco.stato.esportato_a_mano": "Von Hand exportiert",
  "blocco.motivo.rilevazione": "Suche nach Daten nicht bis zum Ende gelangt",
  "blocco.motivo.densita": "zu viele Angaben derselben Art auf einer Seite",
  "blocco.motivo.senza_testo": "Seiten ohne lesbaren Text",
  "blocco.motivo.ocr": "Scan mit Texterkennung gelesen (kann sich irren)",
  "blocco.motivo.ocr_incompleta": "OCR-Lesung unvollständig geblieben",
  "blocco.motivo.modulo": "ausgefüllte Formularfelder",
  "blocco.motivo.disegnata": "Daten aus dem gezeichneten Teil gelesen (Bilder, Grafik)",
  "blocco.motivo.disegnata_non_letta": "gezeichneter Teil nicht oder nur teilweise gelesen",
  "blocco.motivo.prevolo": "abgedeckte Stelle mit lesbarem Text darunter",
  "blocco.motivo.troncato": "Datei scheint unvollständig oder beschädigt",
  "blocco.motivo.password": "mit einem Passwort geschützt",
  "blocco.firmato": "digital signiert: Die Signatur geht nicht mit",
  "blocco.rivedi": "Von Hand prüfen",
  "blocco.esporta": "Bereite exportieren…",
  "blocco.conferma_titolo": "Bereite Dokumente exportieren?",
  "blocco.conferma_selezione": "Kästchen: {selezione}",
  "blocco.conferma_limite":
    "Die automatische Suche findet nicht alles: Ein bereites Dokument, das niemand angesehen hat, kann noch Personendaten enthalten.",
  "blocco.conferma_si": "Exportieren",
  "blocco.annulla": "Abbrechen",
  "blocco.rapporto_salvato": "Bericht gespeichert: {nome}",
  "blocco.rapporto_non_salvato": "Der Bericht wurde nicht gespeichert.",
  "blocco.rapporto_riprova": "Bericht speichern",
  "blocco.chiudi": "Schliessen",
  "blocco.nuovo": "Neue Dokumente…",
  "blocco.n_pronti_uno": "{n} bereit",
  "blocco.n_pronti_altro": "{n} bereit",
  "blocco.n_fermi_uno": "{n} zu prüfen",
  "blocco.n_fermi_altro": "{n} zu prüfen",
  "blocco.n_errori_uno": "{n} mit Fehler",
  "blocco.n_errori_altro": "{n} mit Fehler",
  "blocco.n_attesa_uno": "{n} wartet",
  "blocco.n_attesa_altro": "{n} warten",
  "blocco.conferma_esporta_uno": "{n} bereites Dokument wird exportiert.",
  "blocco.conferma_esporta_altro": "{n} bereite Dokumente werden exportiert.",
  "blocco.conferma_restano_uno": "{n} Dokument bleibt zu prüfen.",
  "blocco.conferma_restano_altro": "{n} Dokumente bleiben zu prüfen.",
  "blocco.conferma_cartella":
    "Die Dateien kommen in einen neuen Ordner im gewählten Ordner, mit einem CSV-Bericht.",
  "blocco.selezione_tutti": "alle",
  "blocco.selezione_esclusi": "alle ausser {elenco}",
  "blocco.selezione_privacy_si": "maximale Privatsphäre",
  "blocco.selezione_privacy_no": "ohne maximale Privatsphäre",
  "blocco.rapporto_da_risalvare": "Der Stapel hat sich nach dem Bericht geändert: Speichern Sie ihn erneut.",
  "blocco.controlla": "Prüfen",
  "blocco.sottocartella": "Exportiert in den Ordner «{nome}»",
  "blocco.motivo.modificato": "nach der Prüfung geändert: Exportieren Sie es aus dem Dokument («Von Hand prüfen»)",

  "gruppo.nota":
    "Dieses Dokument gehört zu einem Stapel: Prüfen und exportieren Sie es hier, dann kehren Sie zur Liste zurück.",
  "gruppo.torna": "Zurück zum Stapel",

  "avanzamento.lettura": "Dokument wird gelesen: {pagina} von {pagine} Seiten",
  "avanzamento.ocr": "Scan wird gelesen: {pagina} von {pagine} Seiten",
  "avanzamento.ricerca": "Daten werden gesucht: {pagina} von {pagine} Seiten",

  "ingresso.zona": "PDF, Fotos, Archive oder Ordner hier ablegen",
  "ingresso.zona_blocco": "Dateien hier ablegen, um sie dem Stapel hinzuzufügen",
  "ingresso.aggiungi": "Dateien hinzufügen…",
  "ingresso.contatore": "Dokumente: {n} von höchstens {max}",
  "ingresso.nt_titolo": "Nicht übernommene Dateien",
  "ingresso.nt_residui_uno": "{n} Systemdatei übersprungen",
  "ingresso.nt_residui_altro": "{n} Systemdateien übersprungen",
  "ingresso.nomi_cambiati_uno": "{n} Dateiname geändert, weil er Personendaten enthielt",
  "ingresso.nomi_cambiati_altro": "{n} Dateinamen geändert, weil sie Personendaten enthielten",
  "ingresso.motivo.tipo_non_supportato": "{dettaglio}: Dateityp, der in dieser Version nicht bearbeitet wird",
  "ingresso.motivo.archivio_con_password":
    "Archiv mit Passwort geschützt: Entpacken Sie es und ziehen Sie die Dateien herein",
  "ingresso.motivo.cifratura_non_supportata":
    "Archiv mit nicht unterstützter Verschlüsselung: Entpacken Sie es und ziehen Sie die Dateien herein",
  "ingresso.motivo.archivio_danneggiato": "Archiv beschädigt oder unvollständig",
  "ingresso.motivo.archivio_troppo_grande": "Archiv zu gross oder verdächtig: nicht geöffnet",
  "ingresso.motivo.cartella_troppo_grande": "Ordner zu gross oder zu tief: nicht vollständig durchsucht",
  "ingresso.motivo.voce_pericolosa": "gefährlicher Name im Archiv: nicht entpackt",
  "ingresso.motivo.link_simbolico": "symbolischer Link: nicht gefolgt",
  "ingresso.motivo.doppione": "Doppel von {dettaglio}",
  "ingresso.motivo.tipo_non_riconosciuto": "Dateityp nicht erkannt",
  "ingresso.motivo.foto_troppo_grande": "Foto zu gross (über 100 Megapixel)",
  "ingresso.motivo.foto_non_leggibile": "Foto nicht lesbar",
  "ingresso.motivo.cartella_illeggibile": "nicht lesbar (Berechtigungen oder Datei verschoben)",
  "ingresso.nessuno_titolo": "Kein Dokument geöffnet",
  "ingresso.nessuno_corpo": "Keine der Dateien lässt sich als Dokument öffnen. Die Gründe:",
  "ingresso.chiudi": "Schliessen",
  "ingresso.foto": "aus Foto",
  "ingresso.disegnate_corpo_uno":
    "{n} Dokument ist nur wegen Daten aus dem gezeichneten Teil angehalten (Bilder, Grafik). Möchten Sie es zuerst prüfen oder mit den anderen exportieren?",
  "ingresso.disegnate_corpo_altro":
    "{n} Dokumente sind nur wegen Daten aus dem gezeichneten Teil angehalten (Bilder, Grafik). Möchten Sie sie zuerst prüfen oder mit den anderen exportieren?",
  "ingresso.disegnate_controllo": "Zuerst prüfen",
  "ingresso.disegnate_comunque": "Mit den anderen exportieren",
  "ingresso.disegnate_scelto_uno":
    "{n} Dokument mit Daten aus dem gezeichneten Teil wird mit den anderen exportiert; der Bericht vermerkt es.",
  "ingresso.disegnate_scelto_altro":
    "{n} Dokumente mit Daten aus dem gezeichneten Teil werden mit den anderen exportiert; der Bericht vermerkt sie.",
  "ingresso.nome_ripulito":
    "Der Dateiname enthielt Personendaten: Er wurde geändert, damit der Name nicht verrät, was die Seiten abdecken.",
  "ingresso.in_corso": "Dateien werden geöffnet…",
  "ingresso.ferma": "Anhalten",
};
