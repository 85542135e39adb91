// The French texts.
import type { Chiave } from "./it";

export const fr: Readonly<Record<Chiave, string>> = {
  "app.vuoto":
    "Aucun document ouvert. Ouvrez un PDF : les données personnelles trouvées vous sont montrées, et vous choisissez ce qui est caviardé.",
  "app.precedente": "Page précédente",
  "app.successiva": "Page suivante",
  "app.pagina_di": "Page {n} sur {tot}",
  "app.preflight_uno": "{n} zone semble déjà noircie, mais le texte dessous reste lisible",
  "app.preflight_altro": "{n} zones semblent déjà noircies, mais le texte dessous reste lisible",
  "app.preflight_corpo":
    "Dans le PDF original, un cadre sombre couvre du texte qui reste dans le fichier : n'importe qui peut le copier. Quarvelo n'exporte que des images des pages, ce texte ne passe donc pas ; s'il contient des données personnelles, vérifiez qu'il est aussi couvert ici.",
  "app.chiudi_avviso": "Fermer l'avis",
  "app.root_mancante": "L'élément « root » de la page manque : l'interface ne peut pas démarrer.",
  "app.avviso_firma": "Ce PDF est signé numériquement : le PDF exporté ne porte pas la signature.",
  "app.avviso_troncato":
    "Le fichier semble incomplet ou endommagé : certaines pages pourraient manquer ou être mal lues.",
  "app.nota_export":
    "L'exportation crée un nouveau PDF fait uniquement d'images des pages, avec les zones choisies noircies. Le fichier original n'est pas modifié.",

  "info.apri": "Informations",
  "info.titolo": "À propos de Quarvelo",
  "info.versione": "Version",
  "info.pdfium": "PDFium",
  "info.pdfium_licenza": "Licence de PDFium",
  "info.pdfium_licenza_testo": "BSD-3-Clause et Apache-2.0",
  "info.licenze": "Licences des composants",
  "info.caricamento": "Chargement…",
  "info.errore": "Les informations ne sont pas disponibles.",
  "info.chiudi": "Fermer",
  "info.gruppo.programma": "Bibliothèques du programme et de sa fenêtre (paquets Debian)",
  "info.gruppo.frontend": "Paquets de la page (npm)",
  "info.gruppo.pdfium": "Bibliothèque PDF : PDFium",
  "info.gruppo.onnxruntime": "Moteur du modèle des noms : ONNX Runtime",
  "info.gruppo.ocr": "Programme de reconnaissance de texte (OCR) et ses données",
  "info.gruppo.licenze_comuni": "Textes de licence communs",

  "barra.apri": "Ouvrir un PDF…",
  "barra.apertura": "Ouverture…",
  "barra.nessun_documento": "Aucun document ouvert",
  "barra.dpi": "Résolution",
  "barra.esporta": "Exporter…",
  "barra.export_in_corso": "Exportation…",
  "barra.chiudi_documento": "Fermer le document",
  "barra.lingua": "Langue",
  "barra.documento_uno": "{n} page",
  "barra.documento_altro": "{n} pages",

  "pw.titolo": "PDF protégé par mot de passe",
  "pw.password": "Mot de passe",
  "pw.annulla": "Annuler",
  "pw.apri": "Ouvrir",
  "pw.apertura": "Ouverture…",

  "rep.aria": "Rapport d'exportation",
  "rep.ok": "Exporté et vérifié",
  "rep.ko": "Exporté, mais la vérification a trouvé des structures interdites",
  "rep.file": "Fichier",
  "rep.pagine": "Pages",
  "rep.redazioni": "Caviardages",
  "rep.redazioni_dett": "{dipinte} peints sur {richieste} demandés",
  "rep.dpi": "Résolution",
  "rep.dimensione": "Taille",
  "rep.verifica": "Vérification de la structure",
  "rep.chiudi": "Fermer",
  "rep.cartella": "Dossier",
  "rep.dettagli": "Détails",

  "mostra.cartella": "Afficher dans le dossier",

  "ver.has_document_info": "Informations du document",
  "ver.has_xmp_metadata": "Métadonnées XMP",
  "ver.has_annotations": "Annotations",
  "ver.has_forms": "Formulaires",
  "ver.has_attachments": "Pièces jointes",
  "ver.has_javascript": "JavaScript",
  "ver.has_optional_content": "Contenu facultatif",
  "ver.has_outlines": "Signets",
  "ver.has_incremental_update": "Mise à jour incrémentielle",
  "ver.has_forbidden_structure": "Structure interdite",

  "lista.titolo": "Couvert à la main ({n})",
  "lista.vuota": "Rien n'est couvert à la main.",
  "lista.rimuovi": "Retirer cette couverture",
  "lista.voce_area": "Zone de {w} × {h} pt",
  "lista.voce_testo": "Texte couvert",
  "lista.voce_ovunque": "Recherché et couvert partout",
  "lista.pagina": "page {pagina}",
  "lista.vai": "Aller",
  "lista.togli": "Retirer",

  "modo.gruppo": "Outil de la page",
  "modo.seleziona": "Sélectionner",
  "modo.area": "Couvrir une zone",
  "modo.testo": "Couvrir du texte",
  "modo.promemoria_area": "Faites glisser sur la page pour couvrir une zone.",
  "modo.promemoria_testo": "Cliquez sur un mot, ou glissez d'un mot à l'autre, pour couvrir le texte.",
  "modo.senza_testo": "Cette page n'a pas de texte à choisir : utilisez « Couvrir une zone ».",
  "modo.zoom_meno": "Réduire",
  "modo.zoom_piu": "Agrandir",
  "modo.zoom_adatta": "Ajuster",
  "modo.copri_questa": "Couvrir celui-ci",
  "modo.copri_tutte": "Couvrir les {n} du document",
  "modo.invio": "Entrée",
  "modo.scelta": "Texte choisi",
  "modo.togli_copertura": "Retirer la couverture",
  "modo.annulla": "Annuler",
  "modo.nota_grigio":
    "Ici, les couvertures sont grises pour que vous voyiez dessous ; dans le PDF exporté, elles sont noires et pleines.",

  "suggerimento.titolo": "Il manque quelque chose ?",
  "suggerimento.corpo":
    "La recherche automatique ne trouve pas tout : avec « Couvrir une zone » et « Couvrir du texte », vous couvrez à la main ce qui manque.",
  "suggerimento.ok": "Compris",

  "conf.titolo": "Le document n'a pas été lu entièrement",
  "conf.corpo":
    "Avant d'exporter : {cosa}. Là où aucun texte n'a été lu, aucune donnée n'a été cherchée : contrôlez à l'œil.",
  "conf.fallita": "la recherche des données n'est pas allée jusqu'au bout",
  "conf.tutto": "aucune page n'a de texte lisible",
  "conf.senza_testo_uno": "{n} page sans texte lisible ({elenco})",
  "conf.senza_testo_altro": "{n} pages sans texte lisible ({elenco})",
  "conf.non_analizzate_uno": "{n} page non analysée",
  "conf.non_analizzate_altro": "{n} pages non analysées",
  "conf.titolo_ocr": "Pages lues depuis un scan",
  "conf.ocr_uno":
    "{n} page ({elenco}) a été lue par reconnaissance de texte, qui peut se tromper : contrôlez-la à l'œil.",
  "conf.ocr_altro":
    "{n} pages ({elenco}) ont été lues par reconnaissance de texte, qui peut se tromper : contrôlez-les à l'œil.",
  "conf.ocr_incompleta_uno": "{n} page ({elenco}) n'a été lue qu'en partie : contrôlez-la encore.",
  "conf.ocr_incompleta_altro": "{n} pages ({elenco}) n'ont été lues qu'en partie : contrôlez-les encore.",
  "conf.titolo_densita": "Beaucoup de données du même type sur une page",
  "conf.densita": "Page {pagina} : {n} fois « {tipo} ». Vérifiez qu'elles sont toutes à caviarder.",
  "conf.torna": "Retour au contrôle",
  "conf.esporta_comunque": "Exporter quand même",

  "perdi.titolo": "Des modifications n'ont pas été exportées",
  "perdi.corpo": "Les modifications faites depuis la dernière exportation seront perdues.",
  "perdi.torna": "Retour au document",
  "perdi.chiudi": "Fermer sans exporter",

  "export.suffisso": "-caviardé",
  "export.opzioni": "Options d'exportation",
  "export.opzioni_dpi":
    "Plus de points par pouce donnent des pages plus nettes et un fichier plus lourd. 200 dpi suffisent pour la plupart des documents.",

  "pag.rendering": "Dessin de la page…",

  "pan.titolo": "Caviardé automatiquement ({n} sur {tot})",
  "pan.ricerca": "Recherche des données…",
  "pan.cosa_oscurare": "Que caviarder",
  "pan.casella": "{tipo} ({n} sur {tot})",
  "pan.privacy": "Confidentialité maximale",
  "pan.privacy_spiega":
    "D'habitude, la barre s'étend jusqu'au mot suivant, pour qu'on ne devine pas la longueur de la donnée. Avec la confidentialité maximale, elle va jusqu'au bout de la ligne et couvre aussi les mots qui suivent (plus de texte caché, aucun indice sur la longueur).",
  "pan.ovunque_label": "Caviarder partout dans le document",
  "pan.ovunque_esempio": "par exemple un nom de famille",
  "pan.ovunque_cerco": "Recherche…",
  "pan.ovunque_oscura": "Caviarder partout",
  "pan.conteggio": "{tipo} : {n}",
  "pan.seleziona_tutto": "Tout caviarder",
  "pan.deseleziona_tutto": "Ne rien caviarder",
  "pan.senza_checksum": "Sans preuve sûre (chiffre de contrôle ou registre), à contrôler : {n}",
  "pan.non_analizzate_uno": "{n} page n'a pas été analysée.",
  "pan.non_analizzate_altro": "{n} pages n'ont pas été analysées.",
  "pan.senza_testo_uno":
    "{n} page sans texte lisible ({elenco}) : aucune donnée n'y a été cherchée, contrôlez-la à l'œil.",
  "pan.senza_testo_altro":
    "{n} pages sans texte lisible ({elenco}) : aucune donnée n'y a été cherchée, contrôlez-les à l'œil.",
  "pan.ocr_uno": "{n} page lue par reconnaissance de texte ({elenco}), qui peut se tromper.",
  "pan.ocr_altro": "{n} pages lues par reconnaissance de texte ({elenco}), qui peut se tromper.",
  "pan.ocr_incompleta_uno": "{n} page lue en partie seulement ({elenco}) : contrôlez-la encore à l'œil.",
  "pan.ocr_incompleta_altro": "{n} pages lues en partie seulement ({elenco}) : contrôlez-les encore à l'œil.",
  "pan.ner_caricamento":
    "Le modèle des noms ne s'est pas chargé : les noms de personnes ont été cherchés avec les seules règles. Contrôlez les noms à l'œil.",
  "pan.ner_lettura":
    "Le modèle des noms n'a pas pu lire le texte : les noms de personnes ont été cherchés avec les seules règles. Contrôlez les noms à l'œil.",
  "pan.modulo_uno": "{n} champ de formulaire rempli : sa valeur a été lue comme texte de la page.",
  "pan.modulo_altro": "{n} champs de formulaire remplis : leurs valeurs ont été lues comme texte de la page.",
  "pan.non_esaustiva":
    "La recherche automatique aide, mais ne trouve pas tout : regardez chaque page avant d'exporter.",
  "pan.fallita": "La recherche des données n'est pas allée jusqu'au bout : ce que vous voyez peut être incomplet.",
  "pan.non_letto":
    "Aucune page n'a de texte lisible, aucune donnée n'a donc été cherchée : couvrez à la main ce qui doit être caviardé.",
  "pan.nessuna_entita": "Aucune donnée personnelle trouvée.",
  "pan.voce": "{tipo} : « {testo} », page {n}",
  "pan.gruppo": "{tipo} : « {testo} », {volte}",
  "pan.gruppo_tutte": "Caviarder chaque « {testo} »",
  "pan.da_controllare": "à contrôler",
  "pan.non_visibile": "non visible",
  "pan.disegnata_con_dati":
    "Données lues dans la partie dessinée des pages {elenco} : vérifiez qu'elles sont bien couvertes.",
  "pan.disegnata_non_letta":
    "Partie dessinée non lue ou lue en partie seulement, pages {elenco} : contrôlez-la à l'œil.",
  "pan.perche": "Pourquoi ?",

  "dub.titolo_nomi": "Noms à contrôler",
  "dub.titolo": "À contrôler",
  "dub.spiega_nomi":
    "Ces mots peuvent être des noms de personnes, mais ce n'est pas sûr. Retirez la couverture de ceux qui ne sont pas des noms.",
  "dub.spiega":
    "Il n'y a pas de preuve sûre pour ces valeurs. Retirez la couverture de celles qui ne sont pas des données personnelles.",
  "dub.conferma_nomi": "Ce sont tous des noms",
  "dub.conferma": "C'est correct",
  "dub.non_nome": "Pas un nom",
  "dub.non_oscurare": "Ne pas caviarder",
  "dub.oscura_di_nuovo": "Caviarder à nouveau",
  "dub.volte_uno": "{n} fois",
  "dub.volte_altro": "{n} fois",
  "dub.dove_uno": "à la page {elenco}",
  "dub.dove_altro": "aux pages {elenco}",
  "dub.e_altre": "{elenco} et {n} autres",
  "dub.riga_dove": "{volte} {dove}",
  "dub.controllato": "contrôlé",
  "dub.non_oscurato": "non caviardé",

  "ovunque.non_trovato": "« {testo} » n'apparaît pas dans le document.",
  "ovunque.trovato_uno": "« {testo} » : {n} fois, couvert",
  "ovunque.trovato_altro": "« {testo} » : {n} fois, couvert",

  "motivo.email_forma": "forme valide d'adresse électronique (aucune somme de contrôle : la forme est la seule preuve)",
  "motivo.iban_qr": "somme de contrôle IBAN mod 97 valide, IID dans la plage de la facture QR (30000-31999)",
  "motivo.iban_ch": "somme de contrôle IBAN mod 97 valide",
  "motivo.iban_int": "somme de contrôle IBAN mod 97 valide et longueur attendue pour le pays",
  "motivo.avs": "chiffre de contrôle EAN-13 valide",
  "motivo.avs_vecchio":
    "numéro AVS de l'ancien format (11 chiffres, en usage jusqu'en 2008) : reconnu à sa forme, sans chiffre de contrôle",
  "motivo.uid": "chiffre de contrôle IDE valide avec les poids 5,4,3,2,7,6,5,4",
  "motivo.egrid": "somme de contrôle EGRID mod 97 valide",
  "motivo.carta": "chiffre de contrôle de Luhn valide et IIN d'un réseau de cartes connu",
  "motivo.qr": "code QR lu dans l'image de la page (aussi la section paiement d'une facture QR) : couvre tout le code",
  "motivo.targa_speciale": "format de plaque suisse spéciale (militaire, professionnelle ou diplomatique)",
  "motivo.targa": "sigle cantonal et numéro de plaque au format valide",
  "motivo.telefono": "indicatif de réseau suisse connu (aucun chiffre de contrôle dans le numéro)",
  "motivo.npa_registro": "NPA dans le répertoire des localités attribuées (swisstopo)",
  "motivo.npa_nominale": "NPA dans la plage nominale 1000-9658, absent du répertoire des localités",
  "motivo.azienda": "raison sociale reconnue à sa forme juridique",
  "motivo.data_nascita":
    "date précédée d'une mention de naissance (Geburtsdatum, geboren am, née le, data di nascita ...)",
  "motivo.modulo_nome":
    "champ d'un formulaire rempli dont le nom indique un nom de personne : reconnu à ce que le formulaire déclare, non à la valeur saisie",
  "motivo.modulo_recapito":
    "champ d'un formulaire rempli dont le nom indique une adresse postale : reconnu à ce que le formulaire déclare, non à la valeur saisie",
  "motivo.cerca_utente":
    "correspond au terme recherché : comparaison par mots, sans tenir compte des majuscules ni de la ponctuation aux bords",
  "motivo.nome_blocco_registro":
    "ligne au-dessus d'une adresse postale avec un NPA du répertoire swisstopo : reconnue à sa place dans le bloc, non grâce à une liste de noms",
  "motivo.nome_blocco_nominale":
    "ligne au-dessus d'une adresse postale avec un NPA de la seule plage nominale : reconnue à sa place dans le bloc, non grâce à une liste de noms",
  "motivo.blocco_indirizzo":
    "bloc d'adresse complet : les lignes entre le nom et le NPA, couvertes d'un seul rectangle",
  "motivo.nome_titolo": "mots avec une majuscule initiale après une civilité (Herr, M., sig.ra ...)",
  "motivo.nome_cognome_virgola": "« Nom, Prénom » avec un prénom de la liste des prénoms",
  "motivo.nome_battesimo": "2-3 mots en majuscule dont l'un est un prénom de la liste",
  "motivo.nome_autore": "nom et initiale dans une liste de publications (Brenzoni L., Tavernier A.)",
  "motivo.nome_citazione": "auteur cité dans une note de doctrine (vgl. Marbach, a.a.O.; cfr. Soldini, op. cit.)",
  "motivo.nome_iniziale": "une initiale avec point à côté d'un mot en majuscule (R. Dellacasa, Fontolan P.)",
  "motivo.nome_modello":
    "nom de personne lu par un modèle local (GLiNER) dans le texte du PDF, confirmé par la liste des prénoms ou par un nom répété à côté d'un nom connu",
  "motivo.rif_checksum": "numéro avec un chiffre de contrôle valide (référence QR, RF ISO 11649 ou compte postal)",
  "motivo.rif_etichetta":
    "numéro précédé d'une étiquette (Geschäfts-Nr., N° du cas, numero di pratica, Grundstück-Nr., particella, Konto ...)",
  "motivo.rif_forma":
    "forme caractéristique d'un numéro de cause (Tribunal fédéral, tribunaux de Zurich, du Tessin, de Genève)",
  "motivo.loc_registro_cella":
    "localité du répertoire swisstopo pour le NPA de la cellule de gauche, sur la même ligne ou sur la ligne au-dessus",
  "motivo.loc_bassa_destra":
    "localité connue ou variante après un NPA qui termine sa ligne (cellule de droite ou ligne en dessous) : confiance faible",
  "motivo.via_riga_logica":
    "rue dans la cellule à gauche d'un NPA valide avec sa localité, sur la même ligne du tableau : seulement les mots de la rue",
  "motivo.loc_ripetuta":
    "localité déjà reconnue avec un ancrage fort (NPA valide du répertoire, même dans la cellule voisine) qui revient sur la même page : confiance faible",
  "motivo.loc_dopo_domicilio_cella":
    "localité dans la cellule à droite d'une étiquette de domicile, de naissance ou d'origine : aucun NPA, donc confiance faible",
  "motivo.loc_variante":
    "mot avec une majuscule initiale après un NPA du répertoire, même s'il n'est pas sa localité (variante, hameau, nom composé) : confiance faible",
  "motivo.loc_dopo_npa":
    "localité juste après un NPA valide : nom du répertoire swisstopo, couverte même dans une cellule à part",
  "motivo.via_riga_npa":
    "numéro et mots juste avant un NPA valide sur la même ligne : reconnus à leur place, non grâce à une liste",
  "motivo.via_sopra_npa":
    "ligne avec des mots et un numéro au-dessus d'un NPA valide : reconnue à sa place, même sans nom au-dessus",
  "motivo.via_senza_civico":
    "ligne au-dessus d'un NPA valide et sous un nom, qui ressemble à une localité ou à une rue sans numéro : confiance faible",
  "motivo.loc_dopo_domicilio":
    "localité après une mention de domicile, de naissance ou d'origine : aucun NPA, donc confiance faible",
  "motivo.via_lessico":
    "mot de rue du lexique (de, fr, it) avec un numéro : aucun NPA sur la ligne, donc confiance faible",
  "motivo.via_ancorata":
    "mots avec une majuscule initiale et un numéro, sans mot de rue, ancrés à un NPA avec sa localité ou à une mention forte (Baugesuch, domicilie, wohnhaft)",
  "motivo.casella_postale": "case postale avec son numéro, dans un bloc d'adresse ou à côté (NPA avec localité)",
  "motivo.nome_ruolo":
    "nom de personne après une étiquette de rôle (Istante, Debitore, Gesuchsteller, Requérant ...) : reconnu à sa place, non grâce à une liste de noms",
  "motivo.complemento_indirizzo":
    "complément d'adresse joint à une adresse avec NPA (interno, scala, piano, appartamento, Wohnung, Stock, étage, c/o)",
  "motivo.invisibile": "texte invisible sur la page (calque caché)",
  "motivo.azienda_irregolare": "nom irrégulier, sur deux lignes ou d'un seul mot : à contrôler",
  "motivo.jahrgang": "« Jahrgang » peut désigner le millésime d'un vin ou l'année d'une revue",
  "motivo.senza_etichetta": "sans étiquette, la forme seule ne suffit pas : à contrôler",
  "motivo.pezzi": "écrit en {n} morceaux de texte séparés",

  "err.sconosciuto": "Erreur inconnue.",
  "err.forma_pixel": "Les pixels de la page sont arrivés sous une forme inattendue : {forma}",
  "err.password_richiesta": "Ce PDF est protégé par un mot de passe.",
  "err.password_nessuna_attesa": "Aucun document n'attend de mot de passe.",
  "err.password_errata": "Mot de passe erroné : le document ne s'est pas ouvert.",
  "err.dialogo": "Le fichier choisi ne peut pas être utilisé.",
  "err.file_non_trovato": "Fichier introuvable ou illisible.",
  "err.formato_non_supportato": "Format non pris en charge.",
  "err.pdf_protetto": "Document chiffré ou protégé.",
  "err.pdf_corrotto": "PDF endommagé : la structure du fichier n'est pas valide.",
  "err.pdf_vuoto": "Le document ne contient aucune page.",
  "err.pagina_fuori_intervallo": "Page {page} hors limites : le document en compte {count}.",
  "err.render_fallito": "Impossible d'afficher la page : {reason}",
  "err.estrazione_fallita": "Impossible de lire le texte : {reason}",
  "err.libreria_pdfium": "La bibliothèque PDF (PDFium) ne s'est pas chargée : {reason}",
  "err.errore_pdfium": "Erreur du moteur PDF : {reason}",
  "err.destinazione_uguale_originale": "La destination est le PDF original : choisissez un autre fichier.",
  "err.destinazione_aperta":
    "La destination est un document ouvert dans Quarvelo ou dans le lot : choisissez un autre fichier.",
  "err.originale_cambiato": "Le PDF original a changé pendant l'exportation : rouvrez-le et réessayez.",
  "err.export_motore_pagina": "Le moteur PDF a échoué sur la page {page}.",
  "err.export_raster_incoerente": "Exportation interrompue : l'image de la page {page} est incohérente.",
  "err.pagina_troppo_grande": "Les dimensions de la page {page} sont hors limites.",
  "err.export_senza_cartella": "Le chemin de destination n'a pas de dossier où enregistrer.",
  "err.export_io": "Impossible d'écrire le fichier de destination. {file} : {reason}",
  "err.export_non_verificabile": "Le fichier produit ne peut pas être vérifié : exportation annulée.",
  "err.export_verifica_fallita": "Le fichier produit n'a pas passé la vérification de structure : exportation annulée.",
  "err.verifica_lettura": "Impossible de lire le PDF pour la vérification.",
  "err.verifica_troppe_pagine": "Le PDF contient trop de pages.",
  "err.verifica_non_ispezionabile": "Le PDF ne peut pas être inspecté entièrement : {reason}",
  "err.documento_sconosciuto": "Le document n'est pas ouvert.",
  "err.rilevazione_in_corso": "Recherche en cours : attendez qu'elle se termine.",
  "err.rilevazione_non_conclusa": "Recherche pas encore terminée : l'exportation attend.",
  "err.dpi_non_valido": "Valeur DPI non valide.",
  "err.termine_troppo_corto": "Le terme doit compter au moins {min} caractères, espaces non compris.",
  "err.entita_non_del_documento": "Cette proposition n'appartient pas au document ouvert.",
  "err.nessun_dubbio": "Aucune valeur à contrôler avec ce type et cette valeur.",
  "err.suffisso_non_valido": "Le nom proposé pour le fichier n'est pas valide.",
  "err.ocr_non_disponibile":
    "La reconnaissance de texte (OCR) n'est pas disponible sur cet ordinateur : {reason}. Les pages numérisées n'ont pas été lues.",
  "err.ocr_fallito": "La reconnaissance de texte (OCR) a échoué : {reason}",
  "err.blocco_troppi_file": "Trop de fichiers : un lot en accepte au plus 200.",
  "err.blocco_occupato": "Le lot est en cours de traitement : attendez la fin ou arrêtez-le.",
  "err.blocco_riga_sconosciuta": "Document du lot inconnu.",
  "err.blocco_riga_non_pronta": "Le document n'est pas prêt pour l'exportation.",
  "err.blocco_selezione_cambiata":
    "Les cases enregistrées diffèrent de celles utilisées pour préparer les documents : préparez-les à nouveau avant d'exporter.",
  "err.blocco_nessuna_cartella": "Aucun dossier de destination choisi.",
  "err.blocco_ora_non_valida": "Heure non valide pour le nom du dossier.",
  "err.blocco_nessun_pronto": "Aucun document prêt à exporter.",
  "err.blocco_nessuna_preparazione": "Préparez d'abord les documents du lot.",
  "err.blocco_nessun_export": "Aucune exportation faite : il n'y a pas de rapport à enregistrer.",
  "err.blocco_sottocartella": "Impossible de créer le nouveau dossier pour l'exportation.",
  "err.blocco_non_piu_pronto": "Le document n'était plus prêt au moment de l'exportation : préparez-le à nouveau.",
  "err.mostra_nessun_export": "Aucune exportation à montrer.",
  "err.mostra_non_trovato": "Le fichier exporté n'est plus dans le dossier : il a été déplacé ou supprimé.",
  "err.mostra_gestore_file":
    "Le gestionnaire de fichiers ne s'est pas ouvert : ouvrez vous-même le dossier de l'exportation.",
  "err.finestra_non_chiusa": "La fenêtre n'a pas pu être fermée : réessayez.",
  "err.ingresso_in_corso": "D'autres fichiers sont déjà en cours d'ouverture : attendez la fin.",
  "err.ingresso_blocco_occupato":
    "Le lot est en cours de traitement (préparation ou exportation) : attendez la fin ou arrêtez-le, puis réessayez.",
  "err.ingresso_rilevazione_in_corso":
    "La recherche dans le document ouvert n'est pas terminée : attendez la fin, puis réessayez.",
  "err.ingresso_attesa_password": "Un document attend son mot de passe : saisissez-le ou annulez, puis réessayez.",
  "err.ingresso_cartella": "Impossible de préparer le dossier de travail temporaire.",
  "err.ingresso_interrotto": "Ouverture interrompue : rien n'a été ajouté.",
  "err.ingresso_troppi_documenti":
    "Vous avez choisi {scelti} documents : avec ceux de la liste, il y en aurait {totale}, le maximum est {max}. Rien n'a été ajouté.",
  // The same failures when the envelope lacks the details its text names.
  "err.senza_dettagli.forma_pixel": "Les pixels de la page sont arrivés sous une forme inattendue.",
  "err.senza_dettagli.pagina_fuori_intervallo": "La page demandée est hors limites.",
  "err.senza_dettagli.render_fallito": "Impossible d'afficher la page.",
  "err.senza_dettagli.estrazione_fallita": "Impossible de lire le texte.",
  "err.senza_dettagli.libreria_pdfium": "La bibliothèque PDF (PDFium) ne s'est pas chargée.",
  "err.senza_dettagli.errore_pdfium": "Erreur du moteur PDF.",
  "err.senza_dettagli.export_motore_pagina": "Le moteur PDF a échoué sur une page.",
  "err.senza_dettagli.export_raster_incoerente": "Exportation interrompue : l'image d'une page est incohérente.",
  "err.senza_dettagli.pagina_troppo_grande": "Les dimensions d'une page sont hors limites.",
  "err.senza_dettagli.export_io": "Impossible d'écrire le fichier de destination.",
  "err.senza_dettagli.verifica_non_ispezionabile": "Le PDF ne peut pas être inspecté entièrement.",
  "err.senza_dettagli.termine_troppo_corto": "Le terme est trop court.",
  "err.senza_dettagli.ocr_non_disponibile":
    "La reconnaissance de texte (OCR) n'est pas disponible sur cet ordinateur. Les pages numérisées n'ont pas été lues.",
  "err.senza_dettagli.ocr_fallito": "La reconnaissance de texte (OCR) a échoué.",
  "err.senza_dettagli.ingresso_troppi_documenti": "Trop de documents : rien n'a été ajouté.",

  "tipo.email": "Adresse e-mail",
  "tipo.telefono": "Téléphone suisse",
  "tipo.iban": "IBAN",
  "tipo.iban_ch": "IBAN suisse",
  "tipo.avs": "Numéro AVS",
  "tipo.uid": "Numéro IDE (UID)",
  "tipo.targa_ch": "Plaque suisse",
  "tipo.npa_ch": "NPA (code postal)",
  "tipo.egrid": "EGRID (identifiant du bien-fonds)",
  "tipo.nome_persona": "Nom de personne",
  "tipo.carta_credito": "Carte de crédit",
  "tipo.codice_qr": "Code QR",
  "tipo.url": "Adresse web",
  "tipo.ipv4": "Adresse IPv4",
  "tipo.ipv6": "Adresse IPv6",
  "tipo.data_nascita": "Date de naissance",
  "tipo.indirizzo": "Adresse postale",
  "tipo.numero_pratica": "Numéro de dossier ou référence",
  "tipo.numero_fondo": "Numéro de parcelle (bien-fonds)",
  "tipo.riferimento_pagamento": "Référence de paiement",
  "tipo.conto_bancario": "Numéro de compte",
  "tipo.nome_azienda": "Nom d'entreprise",
  "tipo.cercato_da_te": "Recherché par vous",
  "tipo.nomi_file": "Caviarder aussi dans les noms de fichiers",

  "guida.apri": "Mode d'emploi",
  "guida.invito": "Première fois ? Lisez le mode d'emploi",
  "guida.titolo": "Mode d'emploi de Quarvelo",
  "guida.indice": "Chapitres",
  "guida.chiudi": "Fermer",
  "guida.avanti": "Suivant →",
  "guida.indietro": "← Précédent",
  "guida.breve.titolo": "En bref",
  "guida.breve.intro":
    "Quarvelo retire les données personnelles des PDF avant que vous ne les transmettiez. Cela se fait en cinq étapes :",
  "guida.breve.locale":
    "Tout reste sur cet ordinateur : aucun fichier et aucune donnée ne quitte la machine, et aucune connexion n'est nécessaire.",
  "guida.breve.p1": "[1] Ouvrez un PDF avec **{apri}** ou glissez-le sur la fenêtre.",
  "guida.breve.p2":
    "[2] Quarvelo lit chaque page et cherche les données personnelles : noms, adresses, numéros AVS, IBAN et autres.",
  "guida.breve.p3":
    "[3] Dans le panneau de droite, vous contrôlez ce qui est caviardé, d'abord les valeurs sous **{da_controllare}**.",
  "guida.breve.p4": "[4] Vous couvrez à la main ce qui manque avec **{modo_area}** ou **{modo_testo}**.",
  "guida.breve.p5":
    "[5] Avec **{esporta}**, vous créez un nouveau PDF composé uniquement d'images des pages, avec les zones choisies noircies.",
  "guida.aprire.titolo": "Ouvrir un document",
  "guida.aprire.a1": "Cliquez sur **{apri}** et choisissez un PDF, ou glissez le fichier sur la fenêtre. [1]",
  "guida.aprire.a2":
    "Vous pouvez aussi ouvrir des photos (JPEG, PNG, TIFF) et des archives ZIP : une photo devient un PDF d'une page, une archive est ouverte et ses fichiers sont repris un par un.",
  "guida.aprire.a3":
    "Si vous choisissez ou glissez plusieurs documents à la fois, **{gruppo_apri}** s'ouvre : vous les y préparez tous en une fois.",
  "guida.aprire.a4": "Un PDF protégé par un mot de passe le demande avant de s'ouvrir.",
  "guida.aprire.a5":
    "Pendant que Quarvelo lit le document, le panneau indique la page atteinte. [2] Avec **{chiudi_doc}**, vous fermez le document ; s'il a des modifications non exportées, la question vous est posée d'abord.",
  "guida.aprire.avvisi": "Les avis au-dessus de la page",
  "guida.aprire.v1":
    "**Signé numériquement** : le PDF exporté ne porte pas la signature, car c'est un nouveau fichier.",
  "guida.aprire.v2":
    "**Zones déjà noircies avec du texte dessous** : dans l'original, quelqu'un a couvert du texte qui reste dans le fichier. Quarvelo n'exporte que des images, mais vérifiez que ces données sont aussi couvertes ici. [3]",
  "guida.aprire.v3":
    "**Fichier incomplet ou endommagé** : certaines pages peuvent manquer ou être mal lues ; examinez-les vous-même.",
  "guida.trova.titolo": "Ce que Quarvelo trouve",
  "guida.trova.intro":
    "Quarvelo cherche les données personnelles dans le texte de chaque page. Toutes les preuves n'ont pas le même poids : le tableau indique sur quoi repose chaque résultat.",
  "guida.trova.th1": "Preuve",
  "guida.trova.th2": "Exemples",
  "guida.trova.g1": "Chiffre de contrôle",
  "guida.trova.d1":
    "IBAN, numéro AVS, IDE, EGRID, cartes de crédit, références de paiement : un numéro au chiffre de contrôle juste est presque toujours ce qu'il semble être.",
  "guida.trova.g2": "Répertoire ou liste",
  "guida.trova.d2": "NPA et localités du répertoire swisstopo, prénoms d'une liste, indicatifs téléphoniques suisses.",
  "guida.trova.g3": "Forme et étiquette",
  "guida.trova.d3":
    "adresses e-mail, plaques, dates après « né le », numéros après une étiquette comme « N° du cas » : la forme seule peut tromper.",
  "guida.trova.g4": "Position",
  "guida.trova.d4":
    "le nom au-dessus d'une adresse, la rue avant le NPA, le nom après « Requérant » ou « M. » : reconnus à leur place.",
  "guida.trova.g5": "Modèle des noms",
  "guida.trova.d5":
    "un modèle local lit le texte et propose des noms de personnes ; il ne compte que si la liste des prénoms ou le contexte le confirme.",
  "guida.trova.nomi":
    "Les noms de personnes sont le plus difficile : un mot en majuscule peut être un nom, un lieu ou une entreprise. C'est pourquoi les noms incertains figurent sous **{da_controllare}**.",
  "guida.trova.gia":
    "Quarvelo lit aussi les champs des formulaires remplis, les codes QR dans les images et, dans les scans, le texte reconnu par l'OCR.",
  "guida.trova.nota":
    "La recherche automatique aide, mais ne trouve pas tout : examinez toujours chaque page avant d'exporter.",
  "guida.pannello.titolo": "Le panneau des données",
  "guida.pannello.h1": "Les valeurs à contrôler",
  "guida.pannello.p1":
    "En haut du panneau, sous **{da_controllare}**, figurent les valeurs sans preuve sûre. [1] Chaque valeur n'apparaît qu'une fois, avec le nombre d'occurrences et les pages.",
  "guida.pannello.u1":
    "**{non_oscurare}** (pour les noms **{non_nome}**) retire le caviardage partout où la valeur apparaît.",
  "guida.pannello.u2": "**{oscura_di_nuovo}** le remet.",
  "guida.pannello.u3":
    "**{conferma}** (pour les noms **{conferma_nomi}**) garde caviardées en une fois toutes les valeurs du groupe.",
  "guida.pannello.h2": "Que caviarder",
  "guida.pannello.p2":
    "Sous **{cosa_oscurare}**, une case par type de donnée, par exemple « {esempio_casella} » : les nombres indiquent combien de valeurs de ce type sont caviardées. [2]",
  "guida.pannello.u4":
    "Décochez un type pour le laisser visible dans tout le document ; recochez-le pour le caviarder à nouveau.",
  "guida.pannello.u5": "**{seleziona}** et **{deseleziona}** changent en une fois toutes les données trouvées.",
  "guida.pannello.p3":
    "**{privacy}** prolonge chaque caviardage jusqu'au bout de la ligne : plus de texte masqué, aucun indice sur la longueur de la donnée.",
  "guida.pannello.h3": "Caviarder un terme partout",
  "guida.pannello.p4":
    "Saisissez dans **{ovunque}** un terme, par exemple un nom que la recherche n'a pas trouvé, et cliquez sur **{oscura}**. [3]",
  "guida.pannello.u6": "Quarvelo le cherche dans tout le document, par mots entiers, sans tenir compte des majuscules.",
  "guida.pannello.u7":
    "Chaque occurrence est caviardée et apparaît dans la liste des données ; si le terme n'apparaît pas, vous en êtes averti.",
  "guida.pannello.p5":
    "Le terme doit compter au moins deux caractères ; les espaces et la ponctuation aux bords ne comptent pas.",
  "guida.pannello.h4": "La liste des données trouvées",
  "guida.pannello.p6":
    "Sous **{oscurate}** figure chaque donnée trouvée, avec son type, son texte et sa page. [4] Décochez-la pour la laisser visible ; « Pourquoi ? » indique sur quoi elle repose. Tant que **{ricerca}** s'affiche, la recherche continue.",
  "guida.pannello.h5": "Les caviardages à la main",
  "guida.pannello.p7":
    "Vos propres caviardages figurent sous **{redazioni}** : **{vai}** mène à leur page, **{togli}** les retire. [5]",
  "guida.mano.titolo": "Couvrir à la main",
  "guida.mano.intro":
    "Ce que la recherche ne trouve pas, vous le couvrez vous-même, directement sur la page. Au-dessus de la page, choisissez l'outil :",
  "guida.mano.m1":
    "[1] **{modo_area}** (touche R) : tracez un rectangle sur la page ; il couvre tout ce qui se trouve dessous, y compris images, signatures et timbres.",
  "guida.mano.m2":
    "[2] **{modo_testo}** (touche T) : cliquez sur un mot ou glissez d'un mot à l'autre, puis choisissez **{copri_questa}** ou **{copri_tutte}** pour couvrir le même texte dans tout le document.",
  "guida.mano.m3":
    "[3] **{modo_seleziona}** (touche V ou Échap) : cliquez sur un caviardage pour le choisir et retirez-le avec Suppr ; Ctrl+Z annule la dernière modification.",
  "guida.mano.m4":
    "[4] Ctrl+plus et Ctrl+moins agrandissent et réduisent la page, **{adatta}** la ramène à la largeur de la colonne ; **{prec}** et **{succ}** changent de page.",
  "guida.mano.m5":
    "[5] Sur la page, les caviardages sont gris pour vous laisser voir dessous ; dans le PDF exporté, ils sont noirs et opaques.",
  "guida.scansioni.titolo": "Scans et photos",
  "guida.scansioni.p1":
    "Une page numérisée ou photographiée est une image : elle n'a pas de texte. Quarvelo la lit avec la reconnaissance de texte (OCR), qui peut confondre des lettres ou sauter des mots.",
  "guida.scansioni.p2":
    "C'est pourquoi les pages lues par l'OCR sont signalées au-dessus de la liste des données, [1] et Quarvelo vous le rappelle avant l'exportation.",
  "guida.scansioni.p3":
    "Là où il n'y a pas de texte lisible, aucune donnée n'a été cherchée : seul compte ce que vous voyez et couvrez vous-même.",
  "guida.scansioni.u1": "Examinez vous-même chaque page signalée, surtout les noms manuscrits et les timbres. [2]",
  "guida.scansioni.u2":
    "Couvrez avec **{modo_area}** ce que l'OCR n'a pas lu : signatures, timbres, écriture manuscrite.",
  "guida.scansioni.u3": "Une page lue en partie seulement doit être contrôlée en entier.",
  "guida.scansioni.u4":
    "Les données lues dans la partie dessinée des pages (images, graphiques) sont aussi signalées : vérifiez qu'elles sont bien couvertes. [3]",
  "guida.esportare.titolo": "Exporter",
  "guida.esportare.s1":
    "Avec **{esporta}**, vous choisissez où enregistrer le nouveau PDF ; le nom proposé est celui de l'original suivi de « {suffisso} ». [1]",
  "guida.esportare.s1a": "**{dpi}** détermine la netteté de la page : 200 dpi suffisent pour la plupart des documents.",
  "guida.esportare.s1b":
    "S'il y a des pages non lues ou lues par l'OCR, une question vous le rappelle : **{torna}** vous ramène au document, **{esporta_comunque}** continue.",
  "guida.esportare.s1c": "Le fichier original n'est jamais modifié.",
  "guida.esportare.s2":
    "Quarvelo dessine chaque page comme une image, y peint les caviardages noirs et en fait un nouveau PDF : texte, métadonnées, calques cachés et pièces jointes de l'original n'y passent pas. [2]",
  "guida.esportare.s3": "Avant de l'enregistrer, Quarvelo vérifie la structure du fichier produit : [3]",
  "guida.esportare.s3a":
    "le fichier ne doit contenir ni texte, ni formulaires, ni pièces jointes, ni JavaScript, ni annotations, ni métadonnées ;",
  "guida.esportare.s3b": "s'il ne passe pas la vérification, il n'est pas enregistré et vous voyez pourquoi.",
  "guida.esportare.copia":
    "Le PDF exporté est fait d'images : son texte ne peut être ni recherché ni copié. Conservez l'original pour vos dossiers.",
  "guida.esportare.h_report": "Le rapport d'exportation",
  "guida.esportare.r0": "Après l'exportation, un rapport indique : [4]",
  "guida.esportare.r1": "le nom et le dossier du fichier, le nombre de pages et la résolution ;",
  "guida.esportare.r2": "combien de caviardages ont été demandés et combien ont été peints ;",
  "guida.esportare.r3": "**{verifica}** : chaque contrôle de la structure, avec son résultat ;",
  "guida.esportare.r4": "si le nom du fichier contenait des données personnelles et a donc été changé.",
  "guida.esportare.r5":
    "Ce que l'exportation ne garantit pas : Quarvelo couvre ce qu'il trouve et ce que vous couvrez. Une donnée que personne n'a vue reste visible dans l'image de la page, et le contrôle reste votre responsabilité. [5]",
  "guida.lingua.titolo": "Langue",
  "guida.lingua.p1":
    "Choisissez la langue dans la barre du haut : allemand, français, italien ou anglais. [1] Le choix s'applique tout de suite et reste pour la prochaine fois ; le nom proposé pour les fichiers exportés suit aussi la langue (ici « {suffisso} »).",
  "guida.faq.titolo": "Questions fréquentes",
  "guida.faq.q1": "Mes documents quittent-ils l'ordinateur ?",
  "guida.faq.a1":
    "Non. Quarvelo travaille uniquement sur cet ordinateur et n'utilise pas le réseau ; le modèle des noms tourne aussi ici.",
  "guida.faq.q2": "Pourquoi ne peut-on pas copier le texte du PDF exporté ?",
  "guida.faq.a2":
    "Parce qu'il n'est fait que d'images des pages : ainsi, rien ne reste sous les caviardages. Conservez l'original pour vos dossiers.",
  "guida.faq.q3": "Quarvelo trouve-t-il toutes les données personnelles ?",
  "guida.faq.a3":
    "Non. Il en trouve beaucoup, mais pas toutes : les noms rares, l'écriture manuscrite et les scans de mauvaise qualité peuvent lui échapper. Examinez chaque page et couvrez à la main ce qui manque.",
  "guida.faq.q4": "Comment retirer un caviardage erroné ?",
  "guida.faq.a4":
    "Décochez la donnée dans la liste, utilisez **{non_oscurare}** parmi les valeurs à contrôler, ou choisissez le caviardage avec **{modo_seleziona}** et appuyez sur Suppr. Ctrl+Z annule la dernière modification.",
  "guida.faq.q5": "Où trouver la version et les licences ?",
  "guida.faq.a5": "Sous **{info}**, en bas de la fenêtre.",
  "guida.piu.titolo": "Plusieurs documents à la fois",
  "guida.piu.intro":
    "Avec **{gruppo_apri}**, vous préparez jusqu'à 200 documents à la fois, avec les mêmes cases pour tous :",
  "guida.piu.g1":
    "[1] **{gruppo_scegli}** : choisissez des PDF, des photos, des archives ou des dossiers ; vous pouvez aussi les glisser sur la fenêtre.",
  "guida.piu.g2":
    "[2] **{gruppo_prepara}** : Quarvelo lit et analyse chaque document avec les cases enregistrées. Un document sans doute devient « {stato_pronto} », les autres « {stato_fermo} ».",
  "guida.piu.g3":
    "[3] **{gruppo_rivedi}** ouvre un document à contrôler dans l'espace de travail : contrôlez-le comme un document seul et exportez-le depuis là ; **{gruppo_torna}** ramène à la liste. **{gruppo_controlla}** fait de même avec un document prêt.",
  "guida.piu.g4":
    "[4] **{gruppo_esporta}** : choisissez un dossier ; Quarvelo y crée un nouveau dossier avec les documents prêts et un rapport CSV.",
  "guida.piu.g5":
    "[5] Les noms des fichiers exportés ne révèlent pas les données trouvées : un nom qui en contenait est changé.",
  "guida.piu.fine":
    "Les documents à contrôler ne sont pas exportés d'eux-mêmes : vous les contrôlez, ou ils restent en arrière. Le rapport indique pour chacun comment cela s'est passé.",

  "blocco.apri": "Plusieurs documents…",
  "blocco.titolo": "Plusieurs documents",
  "blocco.intro":
    "Choisissez jusqu'à {max} PDF, photos ou archives. Quarvelo les prépare tous avec les mêmes cases ; vous contrôlez ceux qui s'arrêtent et exportez ceux qui sont prêts dans un nouveau dossier, avec un rapport.",
  "blocco.scegli": "Choisir les fichiers…",
  "blocco.selezione_titolo": "Que caviarder dans tous les documents",
  "blocco.selezione_privacy": "Confidentialité maximale",
  "blocco.selezione_assente": "Aucun choix enregistré : toutes les cases sont actives.",
  "blocco.selezione_illeggibile": "Le choix enregistré n'a pas pu être lu : toutes les cases sont actives.",
  "blocco.selezione_cambiata":
    "Les cases ont changé après la préparation : préparez à nouveau les documents avant de les exporter.",
  "blocco.selezione_da_salvare": "Cases modifiées : enregistrez le choix avant de préparer ou d'exporter.",
  "blocco.salva_selezione": "Enregistrer le choix",
  "blocco.prepara": "Préparer les documents",
  "blocco.ferma": "Arrêter",
  "blocco.stato.in_attesa": "En attente",
  "blocco.stato.in_preparazione": "En préparation…",
  "blocco.stato.pronto": "Prêt pour l'exportation",
  "blocco.stato.fermo": "À contrôler",
  "blocco.stato.errore": "Erreur",
  "blocco.stato.non_elaborato": "Non traité (arrêté)",
  "blocco.stato.in_esportazione": "Exportation en cours…",
  "blocco.stato.esportato": "Exporté",
  "blocco.stato.esportato_a_mano": "Exporté à la main",
  "blocco.motivo.rilevazione": "la recherche des données n'est pas allée jusqu'au bout",
  "blocco.motivo.densita": "trop d'éléments du même type sur une page",
  "blocco.motivo.senza_testo": "pages sans texte lisible",
  "blocco.motivo.ocr": "scan lu par reconnaissance de texte (peut se tromper)",
  "blocco.motivo.ocr_incompleta": "lecture OCR restée incomplète",
  "blocco.motivo.modulo": "champs de formulaire remplis",
  "blocco.motivo.disegnata": "données lues dans la partie dessinée (images, graphiques)",
  "blocco.motivo.disegnata_non_letta": "partie dessinée non lue ou lue en partie seulement",
  "blocco.motivo.prevolo": "zone couverte avec du texte lisible dessous",
  "blocco.motivo.troncato": "le fichier semble incomplet ou endommagé",
  "blocco.motivo.password": "protégé par un mot de passe",
  "blocco.firmato": "signé numériquement : la signature ne suit pas",
  "blocco.rivedi": "Contrôler à la main",
  "blocco.esporta": "Exporter les documents prêts…",
  "blocco.conferma_titolo": "Exporter les documents prêts ?",
  "blocco.conferma_selezione": "Cases : {selezione}",
  "blocco.conferma_limite":
    "La recherche automatique ne trouve pas tout : un document prêt que personne n'a regardé peut encore contenir des données personnelles.",
  "blocco.conferma_si": "Exporter",
  "blocco.annulla": "Annuler",
  "blocco.rapporto_salvato": "Rapport enregistré : {nome}",
  "blocco.rapporto_non_salvato": "Le rapport n'a pas été enregistré.",
  "blocco.rapporto_riprova": "Enregistrer le rapport",
  "blocco.chiudi": "Fermer",
  "blocco.nuovo": "Nouveaux documents…",
  "blocco.n_pronti_uno": "{n} prêt",
  "blocco.n_pronti_altro": "{n} prêts",
  "blocco.n_fermi_uno": "{n} à contrôler",
  "blocco.n_fermi_altro": "{n} à contrôler",
  "blocco.n_errori_uno": "{n} en erreur",
  "blocco.n_errori_altro": "{n} en erreur",
  "blocco.n_attesa_uno": "{n} en attente",
  "blocco.n_attesa_altro": "{n} en attente",
  "blocco.conferma_esporta_uno": "{n} document prêt sera exporté.",
  "blocco.conferma_esporta_altro": "{n} documents prêts seront exportés.",
  "blocco.conferma_restano_uno": "{n} document reste à contrôler.",
  "blocco.conferma_restano_altro": "{n} documents restent à contrôler.",
  "blocco.conferma_cartella":
    "Les fichiers vont dans un nouveau dossier à l'intérieur de celui choisi, avec un rapport CSV.",
  "blocco.selezione_tutti": "toutes",
  "blocco.selezione_esclusi": "toutes sauf {elenco}",
  "blocco.selezione_privacy_si": "confidentialité maximale",
  "blocco.selezione_privacy_no": "sans confidentialité maximale",
  "blocco.rapporto_da_risalvare": "Le lot a changé après le rapport : enregistrez-le à nouveau.",
  "blocco.controlla": "Contrôler",
  "blocco.sottocartella": "Exportés dans le dossier « {nome} »",
  "blocco.motivo.modificato": "modifié après le contrôle : exportez-le depuis le document (« Contrôler à la main »)",

  "gruppo.nota": "Ce document fait partie d'un lot : contrôlez-le et exportez-le ici, puis revenez à la liste.",
  "gruppo.torna": "Retour au lot",

  "avanzamento.lettura": "Lecture du document : {pagina} pages sur {pagine}",
  "avanzamento.ocr": "Lecture du scan : {pagina} pages sur {pagine}",
  "avanzamento.ricerca": "Recherche des données : {pagina} pages sur {pagine}",

  "ingresso.zona": "Déposez ici des PDF, photos, archives ou dossiers",
  "ingresso.zona_blocco": "Déposez ici les fichiers à ajouter au lot",
  "ingresso.aggiungi": "Ajouter des fichiers…",
  "ingresso.contatore": "Documents : {n} sur {max} au plus",
  "ingresso.nt_titolo": "Fichiers non repris",
  "ingresso.nt_residui_uno": "{n} fichier système ignoré",
  "ingresso.nt_residui_altro": "{n} fichiers système ignorés",
  "ingresso.nomi_cambiati_uno": "{n} nom de fichier changé parce qu'il contenait des données personnelles",
  "ingresso.nomi_cambiati_altro": "{n} noms de fichiers changés parce qu'ils contenaient des données personnelles",
  "ingresso.motivo.tipo_non_supportato": "{dettaglio} : type de fichier non traité dans cette version",
  "ingresso.motivo.archivio_con_password": "archive protégée par un mot de passe : extrayez-la et glissez les fichiers",
  "ingresso.motivo.cifratura_non_supportata":
    "archive avec un chiffrement non pris en charge : extrayez-la et glissez les fichiers",
  "ingresso.motivo.archivio_danneggiato": "archive endommagée ou incomplète",
  "ingresso.motivo.archivio_troppo_grande": "archive trop grande ou suspecte : non ouverte",
  "ingresso.motivo.cartella_troppo_grande": "dossier trop grand ou trop profond : pas exploré jusqu'au bout",
  "ingresso.motivo.voce_pericolosa": "nom dangereux dans l'archive : non extrait",
  "ingresso.motivo.link_simbolico": "lien symbolique : non suivi",
  "ingresso.motivo.doppione": "doublon de {dettaglio}",
  "ingresso.motivo.tipo_non_riconosciuto": "type de fichier non reconnu",
  "ingresso.motivo.foto_troppo_grande": "photo trop grande (plus de 100 mégapixels)",
  "ingresso.motivo.foto_non_leggibile": "photo illisible",
  "ingresso.motivo.cartella_illeggibile": "illisible (autorisations ou fichier déplacé)",
  "ingresso.nessuno_titolo": "Aucun document ouvert",
  "ingresso.nessuno_corpo": "Aucun des fichiers ne peut être ouvert comme document. Voici pourquoi :",
  "ingresso.chiudi": "Fermer",
  "ingresso.foto": "d'une photo",
  "ingresso.disegnate_corpo_uno":
    "{n} document est arrêté uniquement pour des données lues dans la partie dessinée (images, graphiques). Voulez-vous le contrôler d'abord ou l'exporter avec les autres ?",
  "ingresso.disegnate_corpo_altro":
    "{n} documents sont arrêtés uniquement pour des données lues dans la partie dessinée (images, graphiques). Voulez-vous les contrôler d'abord ou les exporter avec les autres ?",
  "ingresso.disegnate_controllo": "Contrôler d'abord",
  "ingresso.disegnate_comunque": "Exporter avec les autres",
  "ingresso.disegnate_scelto_uno":
    "{n} document avec des données de la partie dessinée sera exporté avec les autres ; le rapport le signale.",
  "ingresso.disegnate_scelto_altro":
    "{n} documents avec des données de la partie dessinée seront exportés avec les autres ; le rapport les signale.",
  "ingresso.nome_ripulito":
    "Le nom du fichier contenait des données personnelles : il a été changé, pour que le nom ne trahisse pas ce que les pages couvrent.",
  "ingresso.in_corso": "Ouverture des fichiers…",
  "ingresso.ferma": "Arrêter",
};
