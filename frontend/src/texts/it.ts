// The Italian texts: the reference table. A key exists when it is here; another language that lacks a
// text shows this one.
export const it = {
  "app.vuoto":
    "Nessun documento aperto. Apri un PDF: i dati personali trovati ti vengono mostrati e scegli tu cosa oscurare.",
  "app.precedente": "Pagina precedente",
  "app.successiva": "Pagina successiva",
  "app.pagina_di": "Pagina {n} di {tot}",
  "app.preflight_uno": "{n} zona sembra già annerita, ma il testo sotto è ancora leggibile",
  "app.preflight_altro": "{n} zone sembrano già annerite, ma il testo sotto è ancora leggibile",
  "app.preflight_corpo":
    "Nel PDF originale un riquadro scuro copre del testo che resta nel file: chiunque può copiarlo. Quarvelo esporta solo immagini delle pagine, quindi quel testo non passa; se però contiene dati personali, controlla che sia coperto anche qui.",
  "app.chiudi_avviso": "Chiudi l'avviso",
  "app.root_mancante": "Manca l'elemento «root» della pagina: l'interfaccia non può partire.",
  "app.avviso_firma": "Questo PDF è firmato digitalmente: il PDF esportato non porta la firma.",
  "app.avviso_troncato":
    "Il file sembra incompleto o danneggiato: alcune pagine potrebbero mancare o essere lette male.",
  "app.nota_export":
    "L'esportazione crea un PDF nuovo fatto solo di immagini delle pagine, con le aree scelte annerite. Il file originale non viene toccato.",

  "info.apri": "Informazioni",
  "info.titolo": "Informazioni su Quarvelo",
  "info.versione": "Versione",
  "info.pdfium": "PDFium",
  "info.pdfium_licenza": "Licenza di PDFium",
  "info.pdfium_licenza_testo": "BSD-3-Clause e Apache-2.0",
  "info.licenze": "Licenze dei componenti",
  "info.caricamento": "Caricamento…",
  "info.errore": "Le informazioni non sono disponibili.",
  "info.chiudi": "Chiudi",
  "info.gruppo.programma": "Librerie del programma e della sua finestra (pacchetti Debian)",
  "info.gruppo.frontend": "Pacchetti della pagina (npm)",
  "info.gruppo.pdfium": "Libreria PDF: PDFium",
  "info.gruppo.onnxruntime": "Motore del modello dei nomi: ONNX Runtime",
  "info.gruppo.ocr": "Programma di riconoscimento del testo (OCR) e i suoi dati",
  "info.gruppo.licenze_comuni": "Testi di licenza comuni",

  "barra.apri": "Apri PDF…",
  "barra.apertura": "Apertura…",
  "barra.nessun_documento": "Nessun documento aperto",
  "barra.dpi": "Risoluzione",
  "barra.esporta": "Esporta…",
  "barra.export_in_corso": "Esportazione…",
  "barra.chiudi_documento": "Chiudi documento",
  "barra.lingua": "Lingua",
  "barra.documento_uno": "{n} pagina",
  "barra.documento_altro": "{n} pagine",

  "pw.titolo": "PDF protetto da password",
  "pw.password": "Password",
  "pw.annulla": "Annulla",
  "pw.apri": "Apri",
  "pw.apertura": "Apertura…",

  "rep.aria": "Rapporto dell'esportazione",
  "rep.ok": "Esportato e verificato",
  "rep.ko": "Esportato, ma la verifica ha trovato strutture vietate",
  "rep.file": "File",
  "rep.pagine": "Pagine",
  "rep.redazioni": "Oscuramenti",
  "rep.redazioni_dett": "{dipinte} dipinti su {richieste} richiesti",
  "rep.dpi": "Risoluzione",
  "rep.dimensione": "Dimensione",
  "rep.verifica": "Verifica della struttura",
  "rep.chiudi": "Chiudi",
  "rep.cartella": "Cartella",
  "rep.dettagli": "Dettagli",

  "mostra.cartella": "Mostra nella cartella",

  "ver.has_document_info": "Informazioni documento",
  "ver.has_xmp_metadata": "Metadati XMP",
  "ver.has_annotations": "Annotazioni",
  "ver.has_forms": "Moduli",
  "ver.has_attachments": "Allegati",
  "ver.has_javascript": "JavaScript",
  "ver.has_optional_content": "Contenuto opzionale",
  "ver.has_outlines": "Segnalibri",
  "ver.has_incremental_update": "Aggiornamento incrementale",
  "ver.has_forbidden_structure": "Struttura vietata",

  "lista.titolo": "Coperture a mano ({n})",
  "lista.vuota": "Nessuna copertura a mano.",
  "lista.rimuovi": "Togli questa copertura",
  "lista.voce_area": "Area di {w} × {h} pt",
  "lista.voce_testo": "Testo coperto",
  "lista.voce_ovunque": "Cercato e coperto ovunque",
  "lista.pagina": "pagina {pagina}",
  "lista.vai": "Vai",
  "lista.togli": "Togli",

  "modo.gruppo": "Strumento della pagina",
  "modo.seleziona": "Seleziona",
  "modo.area": "Copri area",
  "modo.testo": "Copri testo",
  "modo.promemoria_area": "Trascina sulla pagina per coprire un'area.",
  "modo.promemoria_testo": "Clicca una parola, o trascina da una parola all'altra, per coprire il testo.",
  "modo.senza_testo": "Questa pagina non ha testo da scegliere: usa «Copri area».",
  "modo.zoom_meno": "Riduci",
  "modo.zoom_piu": "Ingrandisci",
  "modo.zoom_adatta": "Adatta",
  "modo.copri_questa": "Copri questa",
  "modo.copri_tutte": "Copri tutte e {n} nel documento",
  "modo.invio": "Invio",
  "modo.scelta": "Testo scelto",
  "modo.togli_copertura": "Togli copertura",
  "modo.annulla": "Annulla",
  "modo.nota_grigio": "Qui le coperture sono grigie per lasciarti vedere sotto; nel PDF esportato sono nere e piene.",

  "suggerimento.titolo": "Manca qualcosa?",
  "suggerimento.corpo":
    "La ricerca automatica non trova tutto: con «Copri area» e «Copri testo» copri a mano quello che manca.",
  "suggerimento.ok": "Ho capito",

  "conf.titolo": "Il documento non è stato letto del tutto",
  "conf.corpo": "Prima di esportare: {cosa}. Dove non c'è testo letto non sono stati cercati dati: controlla a vista.",
  "conf.fallita": "la ricerca dei dati non è arrivata in fondo",
  "conf.tutto": "nessuna pagina ha un testo leggibile",
  "conf.senza_testo_uno": "{n} pagina senza testo leggibile ({elenco})",
  "conf.senza_testo_altro": "{n} pagine senza testo leggibile ({elenco})",
  "conf.non_analizzate_uno": "{n} pagina non analizzata",
  "conf.non_analizzate_altro": "{n} pagine non analizzate",
  "conf.titolo_ocr": "Pagine lette dalla scansione",
  "conf.ocr_uno":
    "{n} pagina ({elenco}) è stata letta con il riconoscimento del testo, che può sbagliare: controllala a vista.",
  "conf.ocr_altro":
    "{n} pagine ({elenco}) sono state lette con il riconoscimento del testo, che può sbagliare: controllale a vista.",
  "conf.ocr_incompleta_uno": "{n} pagina ({elenco}) è stata letta solo in parte: ricontrollala.",
  "conf.ocr_incompleta_altro": "{n} pagine ({elenco}) sono state lette solo in parte: ricontrollale.",
  "conf.titolo_densita": "Molti dati dello stesso tipo su una pagina",
  "conf.densita": "Pagina {pagina}: {n} volte «{tipo}». Controlla che siano tutti dati da oscurare.",
  "conf.torna": "Torna a controllare",
  "conf.esporta_comunque": "Esporta comunque",

  "perdi.titolo": "Ci sono modifiche non esportate",
  "perdi.corpo": "Le modifiche fatte dopo l'ultima esportazione vanno perse.",
  "perdi.torna": "Torna al documento",
  "perdi.chiudi": "Chiudi senza esportare",

  "export.suffisso": "-redatto",
  "export.opzioni": "Opzioni di esportazione",
  "export.opzioni_dpi":
    "Più punti per pollice danno pagine più nitide e un file più grande. 200 dpi bastano per la maggior parte dei documenti.",

  "pag.rendering": "Disegno la pagina…",

  "pan.titolo": "Oscurate automaticamente ({n} di {tot})",
  "pan.ricerca": "Ricerca dei dati…",
  "pan.cosa_oscurare": "Cosa oscurare",
  "pan.casella": "{tipo} ({n} di {tot})",
  "pan.privacy": "Privacy massima",
  "pan.privacy_spiega":
    "Di solito la barra si allunga fino alla parola che segue, così non si capisce quanto era lungo il dato. Con la privacy massima arriva alla fine della riga e copre anche le parole dopo (più testo nascosto, nessun indizio sulla lunghezza).",
  "pan.ovunque_label": "Oscura ovunque nel documento",
  "pan.ovunque_esempio": "per esempio un cognome",
  "pan.ovunque_cerco": "Cerco…",
  "pan.ovunque_oscura": "Oscura ovunque",
  "pan.conteggio": "{tipo}: {n}",
  "pan.seleziona_tutto": "Oscura tutto",
  "pan.deseleziona_tutto": "Non oscurare niente",
  "pan.senza_checksum": "Senza una prova sicura (cifra di controllo o registro), da controllare: {n}",
  "pan.non_analizzate_uno": "{n} pagina non è stata analizzata.",
  "pan.non_analizzate_altro": "{n} pagine non sono state analizzate.",
  "pan.senza_testo_uno":
    "{n} pagina senza testo leggibile ({elenco}): lì non sono stati cercati dati, controllala a vista.",
  "pan.senza_testo_altro":
    "{n} pagine senza testo leggibile ({elenco}): lì non sono stati cercati dati, controllale a vista.",
  "pan.ocr_uno": "{n} pagina letta con il riconoscimento del testo ({elenco}), che può sbagliare.",
  "pan.ocr_altro": "{n} pagine lette con il riconoscimento del testo ({elenco}), che può sbagliare.",
  "pan.ocr_incompleta_uno": "{n} pagina letta solo in parte ({elenco}): ricontrollala a vista.",
  "pan.ocr_incompleta_altro": "{n} pagine lette solo in parte ({elenco}): ricontrollale a vista.",
  "pan.ner_caricamento":
    "Il modello dei nomi non si è caricato: i nomi di persona sono stati cercati solo con le regole. Controlla i nomi a vista.",
  "pan.ner_lettura":
    "Il modello dei nomi non è riuscito a leggere il testo: i nomi di persona sono stati cercati solo con le regole. Controlla i nomi a vista.",
  "pan.modulo_uno": "{n} campo di modulo compilato: il suo valore è stato letto come testo della pagina.",
  "pan.modulo_altro": "{n} campi di modulo compilati: i loro valori sono stati letti come testo della pagina.",
  "pan.non_esaustiva": "La ricerca automatica aiuta, ma non trova tutto: guarda ogni pagina prima di esportare.",
  "pan.fallita": "La ricerca dei dati non è arrivata in fondo: quello che vedi può essere incompleto.",
  "pan.non_letto":
    "Nessuna pagina ha un testo leggibile, quindi non sono stati cercati dati: copri a mano quello che va oscurato.",
  "pan.nessuna_entita": "Nessun dato personale trovato.",
  "pan.voce": "{tipo}: «{testo}», pagina {n}",
  "pan.gruppo": "{tipo}: «{testo}», {volte}",
  "pan.gruppo_tutte": "Oscura ogni «{testo}»",
  "pan.da_controllare": "da controllare",
  "pan.non_visibile": "non visibile",
  "pan.disegnata_con_dati": "Dati letti dalla parte disegnata delle pagine {elenco}: controlla che siano coperti bene.",
  "pan.disegnata_non_letta": "Parte disegnata non letta o letta solo in parte, pagine {elenco}: controllala a vista.",
  "pan.perche": "Perché?",

  "dub.titolo_nomi": "Nomi da controllare",
  "dub.titolo": "Da controllare",
  "dub.spiega_nomi":
    "Queste parole possono essere nomi di persona, ma non è sicuro. Togli la copertura a quelle che non sono nomi.",
  "dub.spiega": "Per questi valori non c'è una prova sicura. Togli la copertura a quelli che non sono dati personali.",
  "dub.conferma_nomi": "Sono tutti nomi",
  "dub.conferma": "Va bene così",
  "dub.non_nome": "Non è un nome",
  "dub.non_oscurare": "Non oscurare",
  "dub.oscura_di_nuovo": "Oscura di nuovo",
  "dub.volte_uno": "{n} volta",
  "dub.volte_altro": "{n} volte",
  "dub.dove_uno": "a pagina {elenco}",
  "dub.dove_altro": "alle pagine {elenco}",
  "dub.e_altre": "{elenco} e altre {n}",
  "dub.riga_dove": "{volte} {dove}",
  "dub.controllato": "controllato",
  "dub.non_oscurato": "non oscurato",

  "ovunque.non_trovato": "«{testo}» non compare nel documento.",
  "ovunque.trovato_uno": "«{testo}»: {n} volta, coperta",
  "ovunque.trovato_altro": "«{testo}»: {n} volte, coperte",

  "motivo.email_forma": "forma di indirizzo di posta valida (nessun checksum: la forma è l'unica prova)",
  "motivo.iban_qr": "checksum IBAN mod-97 valido, IID nel range QR-fattura (30000-31999)",
  "motivo.iban_ch": "checksum IBAN mod-97 valido",
  "motivo.iban_int": "checksum IBAN mod-97 valido e lunghezza attesa per il paese",
  "motivo.avs": "checksum EAN-13 valido",
  "motivo.avs_vecchio":
    "numero AVS/AHV del formato vecchio (11 cifre, in uso fino al 2008): riconosciuto dalla forma, senza checksum",
  "motivo.uid": "checksum UID a pesi 5,4,3,2,7,6,5,4 valido",
  "motivo.egrid": "checksum EGRID mod-97 valido",
  "motivo.carta": "checksum di Luhn valido e IIN di un circuito riconosciuto",
  "motivo.qr": "codice QR letto nell'immagine della pagina (anche la polizza QR-fattura): copre il codice intero",
  "motivo.targa_speciale": "formato di targa speciale svizzera (militare, professionale o diplomatica)",
  "motivo.targa": "sigla cantonale e numero di targa di formato valido",
  "motivo.telefono": "prefisso di rete svizzero riconosciuto (nessun checksum sul numero)",
  "motivo.npa_registro": "NPA nel registro delle località assegnate (swisstopo)",
  "motivo.npa_nominale": "NPA nel range nominale 1000-9658, non nel registro delle località",
  "motivo.azienda": "ragione sociale riconosciuta dalla forma giuridica",
  "motivo.data_nascita":
    "data preceduta da un innesco di nascita (Geburtsdatum, geboren am, née le, data di nascita ...)",
  "motivo.modulo_nome":
    "campo di un modulo compilato il cui nome dichiara un nome di persona: riconosciuto da ciò che il modulo dichiara, non dal valore digitato",
  "motivo.modulo_recapito":
    "campo di un modulo compilato il cui nome dichiara un recapito postale: riconosciuto da ciò che il modulo dichiara, non dal valore digitato",
  "motivo.cerca_utente":
    "corrisponde al termine che l'utente ha cercato: confronto per parole, senza badare a maiuscole né alla punteggiatura ai bordi",
  "motivo.nome_blocco_registro":
    "riga sopra un indirizzo postale con NPA nel registro swisstopo: riconosciuto dalla posizione nel blocco, non da una lista di nomi",
  "motivo.nome_blocco_nominale":
    "riga sopra un indirizzo postale con NPA nel solo range nominale: riconosciuto dalla posizione nel blocco, non da una lista di nomi",
  "motivo.blocco_indirizzo": "blocco indirizzo completo: le righe fra il nome e il NPA, coperte in un rettangolo solo",
  "motivo.nome_titolo": "parole con l'iniziale maiuscola dopo un titolo (Herr, M., sig.ra ...)",
  "motivo.nome_cognome_virgola": "«Cognome, Nome» con il nome presente nell'elenco dei nomi di battesimo",
  "motivo.nome_battesimo": "2-3 parole maiuscole di cui una è un nome di battesimo dell'elenco",
  "motivo.nome_autore": "cognome e iniziale in un elenco di pubblicazioni (Brenzoni L., Tavernier A.)",
  "motivo.nome_citazione": "autore citato in una nota di dottrina (vgl. Marbach, a.a.O.; cfr. Soldini, op. cit.)",
  "motivo.nome_iniziale": "un'iniziale puntata accanto a una parola maiuscola (R. Dellacasa, Fontolan P.)",
  "motivo.nome_modello":
    "nome di persona letto da un modello locale (GLiNER) sul testo del PDF, confermato dall'elenco dei nomi di battesimo o da un cognome ripetuto accanto a un nome noto",
  "motivo.rif_checksum": "numero con cifra di controllo valida (riferimento QR, RF ISO 11649 o conto postale)",
  "motivo.rif_etichetta":
    "numero preceduto da un'etichetta (Geschäfts-Nr., N° du cas, numero di pratica, Grundstück-Nr., particella, Konto ...)",
  "motivo.rif_forma":
    "forma inconfondibile di un numero di causa (Tribunale federale, tribunali di Zurigo, Ticino, Ginevra)",
  "motivo.loc_registro_cella":
    "località del registro swisstopo per l'NPA nella cella a sinistra, sulla stessa linea o sulla riga sopra",
  "motivo.loc_bassa_destra":
    "località conosciuta o variante dopo un NPA che chiude la sua riga (cella a destra o riga sotto): confidenza bassa",
  "motivo.via_riga_logica":
    "via nella cella a sinistra di un NPA valido con la sua località, sulla stessa linea della tabella: solo le parole della via",
  "motivo.loc_ripetuta":
    "località già riconosciuta con un'ancora forte (NPA valido col registro, anche nella cella accanto) che ricompare sulla stessa pagina: confidenza bassa",
  "motivo.loc_dopo_domicilio_cella":
    "località nella cella a destra di un'etichetta di domicilio, nascita od origine: nessun NPA, quindi confidenza bassa",
  "motivo.loc_variante":
    "parola con iniziale maiuscola dopo un NPA di registro, anche se non è la località del registro (variante, frazione, composto): confidenza bassa",
  "motivo.loc_dopo_npa":
    "località subito dopo un NPA valido: nome del registro swisstopo, coperta anche quando sta in una cella a parte",
  "motivo.via_riga_npa":
    "numero civico e parole subito prima di un NPA valido sulla stessa riga: riconosciuta dalla posizione, non da una lista",
  "motivo.via_sopra_npa":
    "riga sopra un NPA valido con parole e numero civico: riconosciuta dalla posizione, anche senza un nome sopra",
  "motivo.via_senza_civico":
    "riga sopra un NPA valido, sotto un nome, che sembra una località o una via senza numero civico: confidenza bassa",
  "motivo.loc_dopo_domicilio":
    "località dopo un'indicazione di domicilio, nascita od origine: nessun NPA, quindi confidenza bassa",
  "motivo.via_lessico":
    "parola stradale del lessico (de, fr, it) con il numero civico: nessun NPA sulla riga, quindi confidenza bassa",
  "motivo.via_ancorata":
    "parole con iniziale maiuscola e numero civico, senza parola stradale, ancorate a un NPA con la sua località o a un innesco forte (Baugesuch, domicilie, wohnhaft)",
  "motivo.casella_postale":
    "casella postale con il suo numero, dentro o accanto a un blocco indirizzo (NPA con località)",
  "motivo.nome_ruolo":
    "nome di persona dopo un'etichetta di ruolo (Istante, Debitore, Gesuchsteller, Requérant ...): riconosciuto dalla posizione, non da una lista di nomi",
  "motivo.complemento_indirizzo":
    "complemento d'indirizzo attaccato a un indirizzo con NPA (interno, scala, piano, appartamento, Wohnung, Stock, étage, c/o)",
  "motivo.invisibile": "testo invisibile nella pagina (layer nascosto)",
  "motivo.azienda_irregolare": "nome irregolare, su due righe o di una sola parola: da controllare",
  "motivo.jahrgang": "«Jahrgang» può essere l'annata di un vino o di una rivista",
  "motivo.senza_etichetta": "senza etichetta la forma da sola non basta: da controllare",
  "motivo.pezzi": "scritto in {n} pezzi di testo separati",

  "err.sconosciuto": "Errore sconosciuto.",
  "err.forma_pixel": "i pixel della pagina sono arrivati in una forma inattesa: {forma}",
  "err.password_richiesta": "Questo PDF è protetto da una password.",
  "err.password_nessuna_attesa": "Nessun documento sta aspettando una password.",
  "err.password_errata": "Password errata: il documento non si è aperto.",
  "err.dialogo": "Il file scelto non può essere usato.",
  "err.file_non_trovato": "File non trovato o non leggibile.",
  "err.formato_non_supportato": "Formato non supportato.",
  "err.pdf_protetto": "Documento cifrato o protetto.",
  "err.pdf_corrotto": "PDF danneggiato: la struttura del file non è valida.",
  "err.pdf_vuoto": "Il documento non contiene pagine.",
  "err.pagina_fuori_intervallo": "Pagina {page} fuori intervallo: il documento ne ha {count}.",
  "err.render_fallito": "Impossibile visualizzare la pagina: {reason}",
  "err.estrazione_fallita": "Impossibile leggere il testo: {reason}",
  "err.libreria_pdfium": "La libreria PDF (PDFium) non si è caricata: {reason}",
  "err.errore_pdfium": "Errore del motore PDF: {reason}",
  "err.destinazione_uguale_originale": "La destinazione coincide con il PDF originale: scegli un altro file.",
  "err.destinazione_aperta": "La destinazione è un documento aperto in Quarvelo o nel blocco: scegli un altro file.",
  "err.originale_cambiato": "Il PDF originale è cambiato durante l'export: riaprilo e riprova.",
  "err.export_motore_pagina": "Il motore PDF ha fallito sulla pagina {page}.",
  "err.export_raster_incoerente": "Export interrotto: la pagina {page} ha un'immagine incoerente.",
  "err.pagina_troppo_grande": "La pagina {page} ha dimensioni fuori dai limiti.",
  "err.export_senza_cartella": "Il percorso di destinazione non ha una cartella in cui salvare.",
  "err.export_io": "Impossibile scrivere il file di destinazione. {file}: {reason}",
  "err.export_non_verificabile": "Il file prodotto non è verificabile: export annullato.",
  "err.export_verifica_fallita": "Il file prodotto non ha superato la verifica strutturale: export annullato.",
  "err.verifica_lettura": "Impossibile leggere il PDF per la verifica.",
  "err.verifica_troppe_pagine": "Il PDF contiene troppe pagine.",
  "err.verifica_non_ispezionabile": "Il PDF non è interamente ispezionabile: {reason}",
  "err.documento_sconosciuto": "Il documento non è aperto.",
  "err.rilevazione_in_corso": "Rilevazione in corso: aspetta che finisca.",
  "err.rilevazione_non_conclusa": "Rilevazione non ancora conclusa: l'export aspetta.",
  "err.dpi_non_valido": "Valore DPI non valido.",
  "err.termine_troppo_corto": "Il termine deve avere almeno {min} caratteri, spazi esclusi.",
  "err.entita_non_del_documento": "Questa proposta non appartiene al documento aperto.",
  "err.nessun_dubbio": "Nessun dubbio da controllare con quel tipo e quel valore.",
  "err.suffisso_non_valido": "Il nome proposto per il file non è valido.",
  "err.ocr_non_disponibile":
    "Il riconoscimento del testo (OCR) non è disponibile su questo computer: {reason}. Le pagine scansionate non sono state lette.",
  "err.ocr_fallito": "Il riconoscimento del testo (OCR) non è riuscito: {reason}",
  "err.blocco_troppi_file": "Troppi file: un blocco ne accetta al massimo 200.",
  "err.blocco_occupato": "Il blocco sta lavorando: aspetta che finisca o fermalo.",
  "err.blocco_riga_sconosciuta": "Documento del blocco sconosciuto.",
  "err.blocco_riga_non_pronta": "Il documento non è pronto per l'esportazione.",
  "err.blocco_selezione_cambiata":
    "Le caselle salvate sono diverse da quelle usate per preparare i documenti: preparali di nuovo prima di esportare.",
  "err.blocco_nessuna_cartella": "Nessuna cartella di destinazione scelta.",
  "err.blocco_ora_non_valida": "Ora non valida per il nome della cartella.",
  "err.blocco_nessun_pronto": "Nessun documento pronto da esportare.",
  "err.blocco_nessuna_preparazione": "Prima prepara i documenti del blocco.",
  "err.blocco_nessun_export": "Nessuna esportazione fatta: non c'è un rapporto da salvare.",
  "err.blocco_sottocartella": "Impossibile creare la cartella nuova per l'export.",
  "err.blocco_non_piu_pronto": "Il documento non era più pronto al momento dell'export: preparalo di nuovo.",
  "err.mostra_nessun_export": "Nessun export da mostrare.",
  "err.mostra_non_trovato": "Il file esportato non c'è più nella cartella: è stato spostato o eliminato.",
  "err.mostra_gestore_file": "Il gestore file non si è aperto: apri a mano la cartella dell'export.",
  "err.finestra_non_chiusa": "Non sono riuscito a chiudere la finestra: riprova.",
  "err.ingresso_in_corso": "Sto già aprendo altri file: aspetta che finisca.",
  "err.ingresso_blocco_occupato":
    "Il blocco sta lavorando (preparazione o esportazione): aspetta che finisca o fermalo, poi riprova.",
  "err.ingresso_rilevazione_in_corso":
    "Sto ancora cercando i dati nel documento aperto: aspetta che finisca, poi riprova.",
  "err.ingresso_attesa_password": "Un documento aspetta la sua password: inseriscila o annulla, poi riprova.",
  "err.ingresso_cartella": "Non riesco a preparare la cartella di lavoro temporanea.",
  "err.ingresso_interrotto": "Apertura interrotta: non è stato aggiunto niente.",
  "err.ingresso_troppi_documenti":
    "Hai scelto {scelti} documenti: con quelli già in lista sarebbero {totale}, il massimo è {max}. Non ho aggiunto niente.",
  // The same failures when the envelope lacks the details its text names.
  "err.senza_dettagli.forma_pixel": "I pixel della pagina sono arrivati in una forma inattesa.",
  "err.senza_dettagli.pagina_fuori_intervallo": "La pagina chiesta è fuori intervallo.",
  "err.senza_dettagli.render_fallito": "Impossibile visualizzare la pagina.",
  "err.senza_dettagli.estrazione_fallita": "Impossibile leggere il testo.",
  "err.senza_dettagli.libreria_pdfium": "La libreria PDF (PDFium) non si è caricata.",
  "err.senza_dettagli.errore_pdfium": "Errore del motore PDF.",
  "err.senza_dettagli.export_motore_pagina": "Il motore PDF ha fallito su una pagina.",
  "err.senza_dettagli.export_raster_incoerente": "Export interrotto: l'immagine di una pagina è incoerente.",
  "err.senza_dettagli.pagina_troppo_grande": "Una pagina ha dimensioni fuori dai limiti.",
  "err.senza_dettagli.export_io": "Impossibile scrivere il file di destinazione.",
  "err.senza_dettagli.verifica_non_ispezionabile": "Il PDF non è interamente ispezionabile.",
  "err.senza_dettagli.termine_troppo_corto": "Il termine è troppo corto.",
  "err.senza_dettagli.ocr_non_disponibile":
    "Il riconoscimento del testo (OCR) non è disponibile su questo computer. Le pagine scansionate non sono state lette.",
  "err.senza_dettagli.ocr_fallito": "Il riconoscimento del testo (OCR) non è riuscito.",
  "err.senza_dettagli.ingresso_troppi_documenti": "Troppi documenti: non ho aggiunto niente.",

  "tipo.email": "Indirizzo email",
  "tipo.telefono": "Telefono svizzero",
  "tipo.iban": "IBAN",
  "tipo.iban_ch": "IBAN svizzero",
  "tipo.avs": "Numero AVS",
  "tipo.uid": "Numero UID d'impresa",
  "tipo.targa_ch": "Targa svizzera",
  "tipo.npa_ch": "NPA (codice postale)",
  "tipo.egrid": "EGRID (identificativo fondo)",
  "tipo.nome_persona": "Nome di persona",
  "tipo.carta_credito": "Carta di credito",
  "tipo.codice_qr": "Codice QR",
  "tipo.url": "Indirizzo web",
  "tipo.ipv4": "Indirizzo IPv4",
  "tipo.ipv6": "Indirizzo IPv6",
  "tipo.data_nascita": "Data di nascita",
  "tipo.indirizzo": "Indirizzo postale",
  "tipo.numero_pratica": "Numero di pratica o riferimento",
  "tipo.numero_fondo": "Numero di fondo (particella)",
  "tipo.riferimento_pagamento": "Riferimento di pagamento",
  "tipo.conto_bancario": "Numero di conto",
  "tipo.nome_azienda": "Nome di azienda",
  "tipo.cercato_da_te": "Cercato da te",
  "tipo.nomi_file": "Oscura anche nei nomi dei file",

  "guida.apri": "Come funziona",
  "guida.invito": "Prima volta? Leggi come funziona",
  "guida.titolo": "Come funziona Quarvelo",
  "guida.indice": "Capitoli",
  "guida.chiudi": "Chiudi",
  "guida.avanti": "Avanti →",
  "guida.indietro": "← Indietro",
  "guida.breve.titolo": "In breve",
  "guida.breve.intro":
    "Quarvelo toglie i dati personali dai PDF prima che tu li passi ad altri. Funziona in cinque passi:",
  "guida.breve.locale":
    "Tutto resta su questo computer: nessun file e nessun dato lascia la macchina, e non serve una connessione.",
  "guida.breve.p1": "[1] Apri un PDF con **{apri}** o trascinalo sulla finestra.",
  "guida.breve.p2":
    "[2] Quarvelo legge ogni pagina e cerca i dati personali: nomi, indirizzi, numeri AVS, IBAN e altri.",
  "guida.breve.p3":
    "[3] Nel pannello a destra controlli cosa viene oscurato, prima di tutto i valori **{da_controllare}**.",
  "guida.breve.p4": "[4] Copri a mano quello che manca con **{modo_area}** o **{modo_testo}**.",
  "guida.breve.p5":
    "[5] Con **{esporta}** crei un PDF nuovo, fatto solo di immagini delle pagine con le aree scelte annerite.",
  "guida.aprire.titolo": "Aprire un documento",
  "guida.aprire.a1": "Clicca **{apri}** e scegli un PDF, oppure trascina il file sulla finestra. [1]",
  "guida.aprire.a2":
    "Puoi aprire anche foto (JPEG, PNG, TIFF) e archivi ZIP: una foto diventa un PDF di una pagina, un archivio viene aperto e i suoi file presi uno per uno.",
  "guida.aprire.a3":
    "Se scegli o trascini più documenti insieme, si apre **{gruppo_apri}**: lì li prepari tutti in una volta.",
  "guida.aprire.a4": "Un PDF protetto da password ti chiede la password prima di aprirsi.",
  "guida.aprire.a5":
    "Mentre Quarvelo legge il documento, il pannello mostra a che pagina è arrivato. [2] Con **{chiudi_doc}** chiudi il documento; se ci sono modifiche non esportate, te lo chiede prima.",
  "guida.aprire.avvisi": "Gli avvisi sopra la pagina",
  "guida.aprire.v1": "**Firmato digitalmente**: il PDF esportato non porta la firma, perché è un file nuovo.",
  "guida.aprire.v2":
    "**Zone già annerite con testo sotto**: nell'originale qualcuno ha coperto del testo che resta nel file. Quarvelo esporta solo immagini, ma controlla che quei dati siano coperti anche qui. [3]",
  "guida.aprire.v3":
    "**File incompleto o danneggiato**: alcune pagine possono mancare o essere lette male; guardale a vista.",
  "guida.trova.titolo": "Cosa trova Quarvelo",
  "guida.trova.intro":
    "Quarvelo cerca i dati personali nel testo di ogni pagina. Non tutte le prove valgono uguale: la tabella dice su cosa si basa ogni ritrovamento.",
  "guida.trova.th1": "Prova",
  "guida.trova.th2": "Esempi",
  "guida.trova.g1": "Cifra di controllo",
  "guida.trova.d1":
    "IBAN, numero AVS, UID, EGRID, carte di credito, riferimenti di pagamento: un numero con la cifra di controllo giusta è quasi sempre quello che sembra.",
  "guida.trova.g2": "Registro o elenco",
  "guida.trova.d2":
    "NPA e località del registro swisstopo, nomi di battesimo di un elenco, prefissi telefonici svizzeri.",
  "guida.trova.g3": "Forma ed etichetta",
  "guida.trova.d3":
    "indirizzi email, targhe, date dopo «nato il», numeri dopo un'etichetta come «N. pratica»: la forma da sola può ingannare.",
  "guida.trova.g4": "Posizione",
  "guida.trova.d4":
    "il nome sopra un indirizzo, la via prima dell'NPA, il nome dopo «Istante» o «Herr»: riconosciuti dal posto in cui stanno.",
  "guida.trova.g5": "Modello dei nomi",
  "guida.trova.d5":
    "un modello locale legge il testo e propone nomi di persona; conta solo quando l'elenco dei nomi o il contesto lo conferma.",
  "guida.trova.nomi":
    "I nomi di persona sono la parte più difficile: una parola maiuscola può essere un nome, un luogo o una ditta. Per questo i nomi incerti finiscono fra i valori **{da_controllare}**.",
  "guida.trova.gia":
    "Quarvelo legge anche i campi dei moduli compilati, i codici QR nelle immagini e, nelle scansioni, il testo riconosciuto con l'OCR.",
  "guida.trova.nota": "La ricerca automatica aiuta, ma non trova tutto: guarda sempre ogni pagina prima di esportare.",
  "guida.pannello.titolo": "Il pannello dei dati",
  "guida.pannello.h1": "I valori da controllare",
  "guida.pannello.p1":
    "In cima al pannello, sotto **{da_controllare}**, stanno i valori senza una prova sicura. [1] Ogni valore compare una volta sola, con quante volte e a che pagine si trova.",
  "guida.pannello.u1":
    "**{non_oscurare}** (per i nomi **{non_nome}**) toglie la copertura da ogni punto in cui il valore compare.",
  "guida.pannello.u2": "**{oscura_di_nuovo}** rimette la copertura.",
  "guida.pannello.u3":
    "**{conferma}** (per i nomi **{conferma_nomi}**) lascia coperti in una volta tutti i valori del gruppo.",
  "guida.pannello.h2": "Cosa oscurare",
  "guida.pannello.p2":
    "Sotto **{cosa_oscurare}** c'è una casella per ogni tipo di dato, per esempio «{esempio_casella}»: i numeri dicono quanti valori di quel tipo sono coperti. [2]",
  "guida.pannello.u4":
    "Togli la spunta a un tipo per lasciarlo visibile in tutto il documento; rimettila per coprirlo di nuovo.",
  "guida.pannello.u5": "**{seleziona}** e **{deseleziona}** cambiano in una volta tutti i dati trovati.",
  "guida.pannello.p3":
    "**{privacy}** allunga ogni copertura fino alla fine della riga: più testo nascosto, nessun indizio sulla lunghezza del dato.",
  "guida.pannello.h3": "Oscurare un termine ovunque",
  "guida.pannello.p4":
    "In **{ovunque}** scrivi un termine, per esempio un cognome che la ricerca non ha trovato, e clicca **{oscura}**. [3]",
  "guida.pannello.u6": "Quarvelo lo cerca in tutto il documento, per parole intere, senza badare alle maiuscole.",
  "guida.pannello.u7":
    "Ogni punto trovato viene coperto e compare nell'elenco dei dati; se il termine non c'è, te lo dice.",
  "guida.pannello.p5": "Il termine deve avere almeno due caratteri; spazi e punteggiatura ai bordi non contano.",
  "guida.pannello.h4": "L'elenco dei dati trovati",
  "guida.pannello.p6":
    "Sotto **{oscurate}** c'è ogni dato trovato, con il tipo, il testo e la pagina. [4] Togli la spunta per lasciarlo visibile; con «Perché?» leggi su quale prova si basa. Finché compare **{ricerca}**, la ricerca è ancora in corso.",
  "guida.pannello.h5": "Le coperture fatte a mano",
  "guida.pannello.p7":
    "Le coperture che fai tu stanno in **{redazioni}**: con **{vai}** vai alla loro pagina, con **{togli}** le togli. [5]",
  "guida.mano.titolo": "Coprire a mano",
  "guida.mano.intro":
    "Quello che la ricerca non trova lo copri tu, direttamente sulla pagina. Sopra la pagina scegli lo strumento:",
  "guida.mano.m1":
    "[1] **{modo_area}** (tasto R): trascina un rettangolo sulla pagina; copre tutto quello che sta sotto, anche immagini, firme e timbri.",
  "guida.mano.m2":
    "[2] **{modo_testo}** (tasto T): clicca una parola o trascina da una parola all'altra, poi scegli **{copri_questa}** oppure **{copri_tutte}** per coprire lo stesso testo in tutto il documento.",
  "guida.mano.m3":
    "[3] **{modo_seleziona}** (tasto V o Esc): clicca una copertura per sceglierla e toglila con Canc; Ctrl+Z annulla l'ultima modifica.",
  "guida.mano.m4":
    "[4] Con Ctrl+più e Ctrl+meno ingrandisci e riduci la pagina, con **{adatta}** la riporti alla larghezza della colonna; con **{prec}** e **{succ}** cambi pagina.",
  "guida.mano.m5":
    "[5] Sulla pagina le coperture sono grigie, per lasciarti vedere sotto; nel PDF esportato sono nere e piene.",
  "guida.scansioni.titolo": "Scansioni e foto",
  "guida.scansioni.p1":
    "Una pagina scansionata o fotografata è un'immagine: non ha testo. Quarvelo la legge con il riconoscimento del testo (OCR), che può sbagliare lettere o saltare parole.",
  "guida.scansioni.p2":
    "Per questo le pagine lette con l'OCR sono segnalate sopra l'elenco dei dati, [1] e prima di esportare Quarvelo te lo ricorda.",
  "guida.scansioni.p3":
    "Dove non c'è testo leggibile non sono stati cercati dati: lì conta solo quello che vedi e copri tu.",
  "guida.scansioni.u1": "Guarda a vista ogni pagina segnalata, soprattutto nomi scritti a mano e timbri. [2]",
  "guida.scansioni.u2": "Copri con **{modo_area}** quello che l'OCR non ha letto: firme, timbri, scritte a mano.",
  "guida.scansioni.u3": "Una pagina letta solo in parte va ricontrollata per intero.",
  "guida.scansioni.u4":
    "Anche i dati letti dalla parte disegnata delle pagine (immagini, grafica) sono segnalati: controlla che siano coperti bene. [3]",
  "guida.esportare.titolo": "Esportare",
  "guida.esportare.s1":
    "Con **{esporta}** scegli dove salvare il PDF nuovo; il nome proposto è quello dell'originale con «{suffisso}» alla fine. [1]",
  "guida.esportare.s1a":
    "**{dpi}** decide quanto è nitida la pagina: 200 dpi bastano per la maggior parte dei documenti.",
  "guida.esportare.s1b":
    "Se ci sono pagine non lette o lette con l'OCR, una domanda te lo ricorda: **{torna}** ti riporta al documento, **{esporta_comunque}** va avanti.",
  "guida.esportare.s1c": "Il file originale non viene mai toccato.",
  "guida.esportare.s2":
    "Quarvelo disegna ogni pagina come immagine, ci dipinge sopra le coperture nere e ne fa un PDF nuovo: testo, metadati, livelli nascosti e allegati dell'originale non passano. [2]",
  "guida.esportare.s3": "Prima di salvarlo, Quarvelo verifica la struttura del file prodotto: [3]",
  "guida.esportare.s3a": "nel file non devono esserci testo, moduli, allegati, JavaScript, annotazioni né metadati;",
  "guida.esportare.s3b": "se la verifica non passa, il file non viene salvato e vedi perché.",
  "guida.esportare.copia":
    "Il PDF esportato è fatto di immagini: il testo non si può cercare né copiare. Tieni l'originale per il tuo archivio.",
  "guida.esportare.h_report": "Il rapporto dell'esportazione",
  "guida.esportare.r0": "Dopo l'esportazione un rapporto mostra: [4]",
  "guida.esportare.r1": "il nome e la cartella del file, il numero di pagine e la risoluzione;",
  "guida.esportare.r2": "quante coperture sono state chieste e quante dipinte;",
  "guida.esportare.r3": "**{verifica}**: ogni controllo della struttura, con il suo esito;",
  "guida.esportare.r4": "se il nome del file conteneva dati personali, che è stato cambiato.",
  "guida.esportare.r5":
    "Cosa l'esportazione non garantisce: Quarvelo copre quello che trova e quello che copri tu. Un dato che nessuno ha visto resta visibile nell'immagine della pagina, e il controllo resta una tua responsabilità. [5]",
  "guida.lingua.titolo": "Lingua",
  "guida.lingua.p1":
    "Scegli la lingua nella barra in alto: tedesco, francese, italiano o inglese. [1] La scelta vale subito e resta per la prossima volta; anche il nome proposto per i file esportati segue la lingua (qui «{suffisso}»).",
  "guida.faq.titolo": "Domande frequenti",
  "guida.faq.q1": "I miei documenti lasciano il computer?",
  "guida.faq.a1": "No. Quarvelo lavora solo su questo computer e non usa la rete; anche il modello dei nomi gira qui.",
  "guida.faq.q2": "Perché nel PDF esportato non si può copiare il testo?",
  "guida.faq.a2":
    "Perché è fatto solo di immagini delle pagine: è il modo sicuro per non lasciare niente sotto le coperture. Tieni l'originale per il tuo archivio.",
  "guida.faq.q3": "Quarvelo trova tutti i dati personali?",
  "guida.faq.a3":
    "No. Trova molto, ma non tutto: soprattutto nomi rari, scritte a mano e scansioni di cattiva qualità possono sfuggire. Guarda ogni pagina e copri a mano quello che manca.",
  "guida.faq.q4": "Come tolgo una copertura sbagliata?",
  "guida.faq.a4":
    "Togli la spunta al dato nell'elenco, usa **{non_oscurare}** fra i valori da controllare, oppure scegli la copertura con **{modo_seleziona}** e premi Canc. Ctrl+Z annulla l'ultima modifica.",
  "guida.faq.q5": "Dove trovo la versione e le licenze?",
  "guida.faq.a5": "In **{info}**, in fondo alla finestra.",
  "guida.piu.titolo": "Più documenti insieme",
  "guida.piu.intro": "Con **{gruppo_apri}** prepari fino a 200 documenti alla volta, con le stesse caselle per tutti:",
  "guida.piu.g1":
    "[1] **{gruppo_scegli}**: scegli PDF, foto, archivi o cartelle; puoi anche trascinarli sulla finestra.",
  "guida.piu.g2":
    "[2] **{gruppo_prepara}**: Quarvelo legge e analizza ogni documento con le caselle salvate. Un documento senza dubbi diventa «{stato_pronto}», gli altri «{stato_fermo}».",
  "guida.piu.g3":
    "[3] **{gruppo_rivedi}** apre un documento da controllare nell'area di lavoro: controllalo come un documento singolo ed esportalo da lì; **{gruppo_torna}** ti riporta all'elenco. **{gruppo_controlla}** fa lo stesso con un documento pronto.",
  "guida.piu.g4":
    "[4] **{gruppo_esporta}**: scegli una cartella; Quarvelo ci crea una cartella nuova con i documenti pronti e un rapporto CSV.",
  "guida.piu.g5": "[5] I nomi dei file esportati non rivelano i dati trovati: un nome che ne conteneva viene cambiato.",
  "guida.piu.fine":
    "I documenti da controllare non vengono esportati da soli: li controlli tu, oppure restano indietro. Il rapporto dice com'è andata per ognuno.",

  "blocco.apri": "Più documenti…",
  "blocco.titolo": "Più documenti",
  "blocco.intro":
    "Scegli fino a {max} PDF, foto o archivi. Quarvelo li prepara tutti con le stesse caselle; tu controlli quelli che si fermano ed esporti i pronti in una cartella nuova, con un rapporto.",
  "blocco.scegli": "Scegli i file…",
  "blocco.selezione_titolo": "Cosa oscurare in tutti i documenti",
  "blocco.selezione_privacy": "Privacy massima",
  "blocco.selezione_assente": "Nessuna scelta salvata: tutte le caselle sono attive.",
  "blocco.selezione_illeggibile": "La scelta salvata non si è potuta leggere: tutte le caselle sono attive.",
  "blocco.selezione_cambiata":
    "Le caselle sono cambiate dopo la preparazione: prepara di nuovo i documenti prima di esportarli.",
  "blocco.selezione_da_salvare": "Caselle cambiate: salva la scelta prima di preparare o esportare.",
  "blocco.salva_selezione": "Salva la scelta",
  "blocco.prepara": "Prepara i documenti",
  "blocco.ferma": "Ferma",
  "blocco.stato.in_attesa": "In attesa",
  "blocco.stato.in_preparazione": "In preparazione…",
  "blocco.stato.pronto": "Pronto per l'esportazione",
  "blocco.stato.fermo": "Da controllare",
  "blocco.stato.errore": "Errore",
  "blocco.stato.non_elaborato": "Non elaborato (fermato)",
  "blocco.stato.in_esportazione": "In esportazione…",
  "blocco.stato.esportato": "Esportato",
  "blocco.stato.esportato_a_mano": "Esportato a mano",
  "blocco.motivo.rilevazione": "la ricerca dei dati non è arrivata in fondo",
  "blocco.motivo.densita": "troppi elementi dello stesso tipo su una pagina",
  "blocco.motivo.senza_testo": "pagine senza testo leggibile",
  "blocco.motivo.ocr": "scansione letta con il riconoscimento del testo (può sbagliare)",
  "blocco.motivo.ocr_incompleta": "lettura OCR rimasta incompleta",
  "blocco.motivo.modulo": "campi di modulo compilati",
  "blocco.motivo.disegnata": "dati letti dalla parte disegnata (immagini, grafica)",
  "blocco.motivo.disegnata_non_letta": "parte disegnata non letta o letta solo in parte",
  "blocco.motivo.prevolo": "area coperta con del testo leggibile sotto",
  "blocco.motivo.troncato": "il file sembra incompleto o danneggiato",
  "blocco.motivo.password": "protetto da una password",
  "blocco.firmato": "firmato digitalmente: la firma non passa",
  "blocco.rivedi": "Rivedi a mano",
  "blocco.esporta": "Esporta i pronti…",
  "blocco.conferma_titolo": "Esportare i documenti pronti?",
  "blocco.conferma_selezione": "Caselle: {selezione}",
  "blocco.conferma_limite":
    "La ricerca automatica non trova tutto: un documento pronto che nessuno ha guardato può ancora contenere dati personali.",
  "blocco.conferma_si": "Esporta",
  "blocco.annulla": "Annulla",
  "blocco.rapporto_salvato": "Rapporto salvato: {nome}",
  "blocco.rapporto_non_salvato": "Il rapporto non è stato salvato.",
  "blocco.rapporto_riprova": "Salva il rapporto",
  "blocco.chiudi": "Chiudi",
  "blocco.nuovo": "Nuovi documenti…",
  "blocco.n_pronti_uno": "{n} pronto",
  "blocco.n_pronti_altro": "{n} pronti",
  "blocco.n_fermi_uno": "{n} da controllare",
  "blocco.n_fermi_altro": "{n} da controllare",
  "blocco.n_errori_uno": "{n} con errore",
  "blocco.n_errori_altro": "{n} con errore",
  "blocco.n_attesa_uno": "{n} in attesa",
  "blocco.n_attesa_altro": "{n} in attesa",
  "blocco.conferma_esporta_uno": "{n} documento pronto viene esportato.",
  "blocco.conferma_esporta_altro": "{n} documenti pronti vengono esportati.",
  "blocco.conferma_restano_uno": "{n} documento resta da controllare.",
  "blocco.conferma_restano_altro": "{n} documenti restano da controllare.",
  "blocco.conferma_cartella": "I file vanno in una cartella nuova dentro quella scelta, con un rapporto CSV.",
  "blocco.selezione_tutti": "tutte",
  "blocco.selezione_esclusi": "tutte tranne {elenco}",
  "blocco.selezione_privacy_si": "privacy massima",
  "blocco.selezione_privacy_no": "senza privacy massima",
  "blocco.rapporto_da_risalvare": "Il blocco è cambiato dopo il rapporto: salvalo di nuovo.",
  "blocco.controlla": "Controlla",
  "blocco.sottocartella": "Esportati nella cartella «{nome}»",
  "blocco.motivo.modificato": "modificato dopo il controllo: esportalo dal documento («Rivedi a mano»)",

  "gruppo.nota": "Questo documento fa parte di un blocco: controllalo ed esportalo qui, poi torna all'elenco.",
  "gruppo.torna": "Torna al blocco",

  "avanzamento.lettura": "Lettura del documento: {pagina} di {pagine} pagine",
  "avanzamento.ocr": "Lettura della scansione: {pagina} di {pagine} pagine",
  "avanzamento.ricerca": "Ricerca dei dati: {pagina} di {pagine} pagine",

  "ingresso.zona": "Rilascia qui PDF, foto, archivi o cartelle",
  "ingresso.zona_blocco": "Rilascia qui i file da aggiungere al blocco",
  "ingresso.aggiungi": "Aggiungi file…",
  "ingresso.contatore": "Documenti: {n} di al massimo {max}",
  "ingresso.nt_titolo": "File non presi",
  "ingresso.nt_residui_uno": "{n} file di sistema saltato",
  "ingresso.nt_residui_altro": "{n} file di sistema saltati",
  "ingresso.nomi_cambiati_uno": "{n} nome di file cambiato perché conteneva dati personali",
  "ingresso.nomi_cambiati_altro": "{n} nomi di file cambiati perché contenevano dati personali",
  "ingresso.motivo.tipo_non_supportato": "{dettaglio}: tipo di file non trattato in questa versione",
  "ingresso.motivo.archivio_con_password": "archivio protetto da password: estrailo e trascina i file",
  "ingresso.motivo.cifratura_non_supportata": "archivio con una cifratura non supportata: estrailo e trascina i file",
  "ingresso.motivo.archivio_danneggiato": "archivio danneggiato o incompleto",
  "ingresso.motivo.archivio_troppo_grande": "archivio troppo grande o sospetto: non aperto",
  "ingresso.motivo.cartella_troppo_grande": "cartella troppo grande o troppo profonda: non esplorata fino in fondo",
  "ingresso.motivo.voce_pericolosa": "nome pericoloso nell'archivio: non estratto",
  "ingresso.motivo.link_simbolico": "collegamento simbolico: non seguito",
  "ingresso.motivo.doppione": "doppione di {dettaglio}",
  "ingresso.motivo.tipo_non_riconosciuto": "tipo di file non riconosciuto",
  "ingresso.motivo.foto_troppo_grande": "foto troppo grande (oltre 100 megapixel)",
  "ingresso.motivo.foto_non_leggibile": "foto non leggibile",
  "ingresso.motivo.cartella_illeggibile": "non leggibile (permessi o file spostato)",
  "ingresso.nessuno_titolo": "Nessun documento aperto",
  "ingresso.nessuno_corpo": "Nessuno dei file si può aprire come documento. Ecco perché:",
  "ingresso.chiudi": "Chiudi",
  "ingresso.foto": "da foto",
  "ingresso.disegnate_corpo_uno":
    "{n} documento è fermo solo per dati letti dalla parte disegnata (immagini, grafica). Vuoi controllarlo prima o esportarlo con gli altri?",
  "ingresso.disegnate_corpo_altro":
    "{n} documenti sono fermi solo per dati letti dalla parte disegnata (immagini, grafica). Vuoi controllarli prima o esportarli con gli altri?",
  "ingresso.disegnate_controllo": "Li controllo prima",
  "ingresso.disegnate_comunque": "Esportali con gli altri",
  "ingresso.disegnate_scelto_uno":
    "{n} documento con dati dalla parte disegnata viene esportato con gli altri; il rapporto lo segnala.",
  "ingresso.disegnate_scelto_altro":
    "{n} documenti con dati dalla parte disegnata vengono esportati con gli altri; il rapporto li segnala.",
  "ingresso.nome_ripulito":
    "Il nome del file conteneva dati personali: è stato cambiato, così il nome non rivela quello che le pagine coprono.",
  "ingresso.in_corso": "Apertura dei file…",
  "ingresso.ferma": "Ferma",
} as const;

export type Chiave = keyof typeof it;
