/*
  The rows a new Calvane database starts with; run after schema.sql.

  Enough for the program to start and for an administrator to log in and
  set up the installation: the structure version, area 1, one administrator,
  the product types, the work trays and the switches read at start-up.
*/

/*
  Structure and letter-template version: the program's major.minor
  (CALVANE_PRODUCT_VERSION); the start-up refuses a database whose version
  differs.
*/
INSERT INTO DHVERSIE (VERSIENUMMER, DOCVERSIE, PATCHNUMMER) VALUES ('2.5', '2.5', 0);

/* Area 1 holds the installation-wide settings and must always exist. */
INSERT INTO GEBIED (GEBIEDID, BESCHRIJVING) VALUES (1, 'Gemeente');
ALTER SEQUENCE GEN_GEBIEDID RESTART WITH 1;

/* The administrator; without the password setting a name is enough to log in. */
INSERT INTO GEBRUIKER (GEBRUIKERID, NAAM, INLOGNAAM, PASWOORD, GEBRUIKERTYPE)
  VALUES (1, 'Beheerder', 'beheer', '', 1);
ALTER SEQUENCE GEN_GEBRUIKERID RESTART WITH 1;

/*
  The kinds of institution: the administration keeps police teams (1) and
  the departments the users belong to (2).
*/
INSERT INTO TYPEINST (TYPEINSTID, NAAM) VALUES (1, 'Politieteams');
INSERT INTO TYPEINST (TYPEINSTID, NAAM) VALUES (2, 'Afdelingen');
ALTER SEQUENCE GEN_TYPEINSTID RESTART WITH 2;

/*
  Product types: the numbers are fixed in the program. ISVERGUNNING marks the
  kinds a permit can be recorded for (the bye-law permits, 20, are offered per
  module instead).
*/
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (1, 'Drank en Horeca', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (2, 'Gebruiksvergunning', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (3, 'Exploitatie', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (4, 'Terrasvergunning', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (5, 'Aanwezigheidsvergunning', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (6, 'Bouwvergunning', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (7, 'Reclamevergunning', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (8, 'Gedoogverklaring', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (9, 'Tapontheffing', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (10, 'Ontheffing sluitingstijden', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (11, 'Vervallen', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (12, 'Melding milieu', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (13, 'Milieuvergunning', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (14, 'Verlof', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (15, 'Convenant', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (16, 'Ontheffing inrichtingseisen', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (17, 'Bibob', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (18, 'Logiesvergunning', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (19, 'Module handhaving', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (20, 'Module APV', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (21, 'Verhuur terras', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (22, 'Evenementen', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (23, 'Voorlopige vergunning', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (24, 'Seksinrichting', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (25, 'Escortbedrijf', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (26, 'Speelautomatenhal', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (27, 'Nachtontheffing', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (28, 'Bijzonderheid', 0);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (29, 'Overige vergunningen', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (30, 'Exploitatie growshop', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (31, 'Voetbalvergunning', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (32, 'Exploitatie coffeeshop', 1);
INSERT INTO PRODUKTTYPE (PRODUKTTYPEID, BESCHRIJVING, ISVERGUNNING) VALUES (33, 'Bezwaar en beroep', 0);
ALTER SEQUENCE GEN_PRODUKTTYPEID RESTART WITH 33;

/* The work trays; their numbers are the tags of the main window's tray buttons. */
INSERT INTO STATELIST (STATELISTID, DESCRIPTION) VALUES (1, 'Aanvraag');
INSERT INTO STATELIST (STATELISTID, DESCRIPTION) VALUES (2, 'Controle');
INSERT INTO STATELIST (STATELISTID, DESCRIPTION) VALUES (3, 'Hercontrole');
INSERT INTO STATELIST (STATELISTID, DESCRIPTION) VALUES (4, 'Opgevraagd advies');
INSERT INTO STATELIST (STATELISTID, DESCRIPTION) VALUES (5, 'Rappel');
INSERT INTO STATELIST (STATELISTID, DESCRIPTION) VALUES (6, 'Voornemen weigeren van vergunning');
INSERT INTO STATELIST (STATELISTID, DESCRIPTION) VALUES (7, 'Voornemen intrekken van vergunning');
INSERT INTO STATELIST (STATELISTID, DESCRIPTION) VALUES (8, 'Voornemen last onder dwangsom');
INSERT INTO STATELIST (STATELISTID, DESCRIPTION) VALUES (9, 'Weigeren van vergunning');
INSERT INTO STATELIST (STATELISTID, DESCRIPTION) VALUES (10, 'Intrekken van vergunning');
INSERT INTO STATELIST (STATELISTID, DESCRIPTION) VALUES (11, 'Last onder dwangsom');
INSERT INTO STATELIST (STATELISTID, DESCRIPTION) VALUES (12, 'Overtreding');
INSERT INTO STATELIST (STATELISTID, DESCRIPTION) VALUES (13, 'Postkamer');
ALTER SEQUENCE GEN_STATELISTID RESTART WITH 13;

/*
  The switches the start-up reads, with the values that leave every coupling
  off, so that an administrator finds them in the settings screen. Their ids
  are a block of their own, clear of the fixed ids of the settings tree.
  GEBIEDINST keys follow the settings screen's rule: area * 10000 + setting.
*/
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9001, -1, 'wachtwoord', 'Inloggen met wachtwoord', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9002, -1, 'gba_service_aan', 'Meldingen van de persoonsregistratie verwerken', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9003, -1, 'mohis_koppeling_aan', 'Koppeling handhaving', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9004, -1, 'interbase6_compatible', 'Zoekvoorwaarden in hoofdletters naar de database', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9005, -1, 'toon_alle_bedrijven', 'Actie om alle bedrijven te tonen', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9006, -1, 'filter_in_statusbak', 'Filter toepassen in de werkbakken', 'ja', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9007, -1, 'squit_koppeling_aan', 'Koppeling met het zaaksysteem Squit XO', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9008, -1, 'verseon_koppeling', 'Koppeling met Verseon (postkamer)', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9009, -1, 'edocs_koppeling', 'Koppeling met de documentopslag', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9010, -1, 'toon_plaats_overzicht', 'Kolom plaats in het overzicht', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9011, -1, 'aanpassing_titelbalk', 'Tekst achter de titel van het hoofdvenster', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9012, -1, 'front_office_koppeling', 'Aanvragen uit het front office ontvangen', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9013, -1, 'zsdms_service_aan', 'Aanvragen uit het zaaksysteem (ZS-DMS) ontvangen', 'nee', 'janee');

/* Mail: sending through the area's SMTP server, and the IMAP account whose
   folder holds the replies to advice requests. */
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9014, -1, 'usesmtp', 'Mail versturen via de SMTP-server', 'ja', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9015, -1, 'smtp-host', 'Naam of adres van de SMTP-server', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9016, -1, 'smtp-port', 'Poort van de SMTP-server (leeg: 25)', '25', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9017, -1, 'afzender', 'Algemeen afzenderadres van uitgaande mail', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9018, -1, 'gebruik_e-mailadres_gebruiker', 'Het eigen e-mailadres van de gebruiker als afzender', 'ja', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9019, -1, 'inbox_adviesaanvragen', 'Map met antwoorden op adviesaanvragen (mappen gescheiden door komma''s)', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9020, -1, 'imap-server', 'IMAP-server van de adviesmailbox (imaps://server of imap://server[:poort])', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9021, -1, 'imap-gebruiker', 'Gebruikersnaam van de adviesmailbox', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9022, -1, 'imap-wachtwoord', 'Wachtwoord van de adviesmailbox', '', 'string');
ALTER SEQUENCE GEN_INSTELLINGID RESTART WITH 9022;

INSERT INTO GEBIEDINST (GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE)
  SELECT 10000 + INSTELLINGID, 1, INSTELLINGID, WAARDE FROM INSTELLING;

/*
  The person register's settings, empty but for the relay route (the only
  one left); a block of ids of its own.
*/
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9101, -1, 'gba_leverancier_brs', 'Leverancier van de persoonsregistratie (Centric: StUF-bg rechtstreeks, anders via de VariZid-relay)', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9102, -1, 'gba_use_varizidservice', 'Persoonsregistratie via de VariZid-relay', 'ja', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9103, -1, 'gba_varizidservice_address', 'Adres van de VariZid-relay', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9104, -1, 'gba_server_adres_synchroon', 'Adres van de persoonsregistratie voor vragen', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9105, -1, 'gba_server_adres_asynchroon', 'Adres van de persoonsregistratie voor kennisgevingen', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9106, -1, 'gba_zender_organisatie', 'StUF-zender: organisatie', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9107, -1, 'gba_zender_applicatie', 'StUF-zender: applicatie', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9108, -1, 'gba_zender_administratie', 'StUF-zender: administratie', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9109, -1, 'gba_zender_gebruiker', 'StUF-zender: gebruiker', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9110, -1, 'gba_ontvanger_organisatie', 'StUF-ontvanger: organisatie', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9111, -1, 'gba_ontvanger_applicatie', 'StUF-ontvanger: applicatie voor vragen', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9112, -1, 'gba_ontvanger_applicatie_asynchroon', 'StUF-ontvanger: applicatie voor kennisgevingen', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9113, -1, 'gba_ontvanger_administratie', 'StUF-ontvanger: administratie', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9114, -1, 'gba_ontvanger_gebruiker', 'StUF-ontvanger: gebruiker', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9115, -1, 'gemeentepostcode', 'Gemeentecode, begin van elk StUF-referentienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9116, -1, 'gba_versie_soap', 'SOAP-versie voor de VariZid-relay', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9117, -1, 'gba_versie_stufbg', 'StUF-bg-versie voor de VariZid-relay', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9118, -1, 'gba_gebruikt_ssl', 'De VariZid-relay gebruikt SSL', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9119, -1, 'gba_vingerafdruk_certificaat_zav', 'Vingerafdruk van het certificaat voor de VariZid-relay', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9120, -1, 'log_directory', 'Logmap voor de VariZid-relay', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9121, -1, 'duvuvedevazud_temp', 'Logmap voor de VariZid-relay in servicemodus', '', 'string');
ALTER SEQUENCE GEN_INSTELLINGID RESTART WITH 9121;

INSERT INTO GEBIEDINST (GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE)
  SELECT 10000 + INSTELLINGID, 1, INSTELLINGID, WAARDE FROM INSTELLING WHERE INSTELLINGID BETWEEN 9101 AND 9121;

/*
  The GBA-V fallback of the person register, off and empty, and the one row
  that remembers the last run of the register's notifications.
*/
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9131, -1, 'gba_koppeling_gba-v', 'Personen die de persoonsregistratie niet kent in GBA-V opzoeken', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9132, -1, 'gba_server_adres_gba-v', 'Adres van GBA-V', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9133, -1, 'gba_gba-v_gebruiker', 'GBA-V: gebruiker', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9134, -1, 'gba_gba-v_afdeling', 'GBA-V: afdeling', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9135, -1, 'gba_gba-v_afnemerscode', 'GBA-V: afnemerscode', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9136, -1, 'gba_gba-v_applicatie', 'GBA-V: applicatie', '', 'string');
INSERT INTO GEBIEDINST (GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE)
  SELECT 10000 + INSTELLINGID, 1, INSTELLINGID, WAARDE FROM INSTELLING WHERE INSTELLINGID BETWEEN 9131 AND 9136;
INSERT INTO STUFBGUPDATE (LASTUPDATE) VALUES (NULL);

/*
  The ZS-DMS coupling's settings, off and empty; a block of ids of its own.
*/
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9201, -1, 'zsdms_externe_service_aan', 'Koppeling met het zaaksysteem (ZS-DMS)', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9202, -1, 'zsdms_externe_leverancier', 'Leverancier van het ZS-DMS (Halvern, Decos, Exxellence of PerfectView)', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9203, -1, 'zsdms_externe_adres_beantwoordvraag', 'ZS-DMS: adres voor vragen (Lv01)', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9204, -1, 'zsdms_externe_adres_ontvangasynchroon', 'ZS-DMS: adres voor kennisgevingen (Lk01)', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9205, -1, 'zsdms_externe_adres_vrijeberichten', 'ZS-DMS: adres voor vrije berichten (Di02)', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9206, -1, 'zsdms_externe_zender_organisatie', 'ZS-DMS StUF-zender: organisatie', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9207, -1, 'zsdms_externe_zender_applicatie', 'ZS-DMS StUF-zender: applicatie', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9208, -1, 'zsdms_externe_zender_administratie', 'ZS-DMS StUF-zender: administratie', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9209, -1, 'zsdms_externe_zender_gebruiker', 'ZS-DMS StUF-zender: gebruiker', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9210, -1, 'zsdms_externe_ontvanger_organisatie', 'ZS-DMS StUF-ontvanger: organisatie', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9211, -1, 'zsdms_externe_ontvanger_applicatie', 'ZS-DMS StUF-ontvanger: applicatie', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9212, -1, 'zsdms_externe_ontvanger_administratie', 'ZS-DMS StUF-ontvanger: administratie', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9213, -1, 'zsdms_externe_ontvanger_gebruiker', 'ZS-DMS StUF-ontvanger: gebruiker', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9214, -1, 'zsdms_externe_zaakstatus_ontvangen', 'ZS-DMS: zaakstatus ontvangen', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9215, -1, 'zsdms_externe_zaakstatus_ontvangen_vnr', 'ZS-DMS: volgnummer van zaakstatus ontvangen', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9216, -1, 'zsdms_externe_zaakstatus_behandeling', 'ZS-DMS: zaakstatus in behandeling', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9217, -1, 'zsdms_externe_zaakstatus_behandeling_vnr', 'ZS-DMS: volgnummer van zaakstatus in behandeling', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9218, -1, 'zsdms_externe_zaakstatus_opgeschort', 'ZS-DMS: zaakstatus opgeschort', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9219, -1, 'zsdms_externe_zaakstatus_opgeschort_vnr', 'ZS-DMS: volgnummer van zaakstatus opgeschort', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9220, -1, 'zsdms_externe_zaakstatus_afgehandeld', 'ZS-DMS: zaakstatus afgehandeld', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9221, -1, 'zsdms_externe_zaakstatus_afgehandeld_vnr', 'ZS-DMS: volgnummer van zaakstatus afgehandeld', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9222, -1, 'zsdms_externe_vertrouwelijkaanduiding', 'ZS-DMS: vertrouwelijkheid van geüploade documenten', '', 'string');
ALTER SEQUENCE GEN_INSTELLINGID RESTART WITH 9222;

INSERT INTO GEBIEDINST (GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE)
  SELECT 10000 + INSTELLINGID, 1, INSTELLINGID, WAARDE FROM INSTELLING WHERE INSTELLINGID BETWEEN 9201 AND 9222;

-- The case registry, the document store and the Corsa folders (switches off,
-- addresses and credentials empty).
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9223, -1, 'zakenmagazijn_server_adres_base', 'Zakenmagazijn: basisadres van de services', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9224, -1, 'edocs_server_adres', 'Documentopslag: adres van de service', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9225, -1, 'edocs_gebruiker', 'Documentopslag: gebruiker', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9226, -1, 'edocs_wachtwoord', 'Documentopslag: wachtwoord', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9227, -1, 'corsa_koppeling', 'Documenten van het dossier in Corsa', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9228, -1, 'corsa_koppeling_op_zaak', 'Corsa: een map per zaak in plaats van per dossier', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9229, -1, 'zsdms_externe_document_alleen_link', 'ZS-DMS: documenten openen via hun link', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9230, -1, 'corsa_url', 'Corsa: adres van de service', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9231, -1, 'corsa_connection', 'Corsa: verbinding', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9232, -1, 'corsa_user', 'Corsa: gebruiker', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9233, -1, 'corsa_password', 'Corsa: wachtwoord', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9234, -1, 'corsa_foldertype', 'Corsa: soort van een nieuwe map', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9235, -1, 'corsa_docobjecttype', 'Corsa: objectsoort van documenten', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9236, -1, 'corsa_folderobjecttype', 'Corsa: objectsoort van mappen', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9237, -1, 'corsa_doctype', 'Corsa: soort van een nieuw document', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9238, -1, 'corsa_folderrubricid', 'Corsa: rubriek van de map van een document', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9239, -1, 'corsa_folderdocrelation', 'Corsa: relatie tussen map en document', '', 'string');
ALTER SEQUENCE GEN_INSTELLINGID RESTART WITH 9239;

INSERT INTO GEBIEDINST (GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE)
  SELECT 10000 + INSTELLINGID, 1, INSTELLINGID, WAARDE FROM INSTELLING WHERE INSTELLINGID BETWEEN 9223 AND 9239;

-- Verseon's service, communication folder and preview folder (empty).
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9240, -1, 'verseon_serveradres', 'Verseon: adres van de service', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9241, -1, 'verseon_comm_folder', 'Verseon: communicatiemap van de postkamer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9242, -1, 'verseon_temp_folder', 'Verseon: map voor voorbeelden van documenten', '', 'string');
ALTER SEQUENCE GEN_INSTELLINGID RESTART WITH 9242;

INSERT INTO GEBIEDINST (GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE)
  SELECT 10000 + INSTELLINGID, 1, INSTELLINGID, WAARDE FROM INSTELLING WHERE INSTELLINGID BETWEEN 9240 AND 9242;

/*
  The map of event locations: where its tiles come from (a URL template with
  {z}, {x} and {y}; empty gives a plain map, no provider is built in) and the
  centre of the view without locations ("(lat; lon)"; empty: the RD origin).
  Their ids lie above the sample installation's block.
*/
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9401, -1, 'kaart_tegelserver', 'Kaart: adres van de tegels, met {z}, {x} en {y}', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9402, -1, 'kaart_centrum', 'Kaart: midden zonder locaties, als (breedte; lengte)', '', 'string');
ALTER SEQUENCE GEN_INSTELLINGID RESTART WITH 9402;

INSERT INTO GEBIEDINST (GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE)
  SELECT 10000 + INSTELLINGID, 1, INSTELLINGID, WAARDE FROM INSTELLING WHERE INSTELLINGID BETWEEN 9401 AND 9402;

-- Squit XO: the DoraDez relay's address, whether documents travel through it
-- as content (else as a path), and whether this program leads a dossier.
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9403, -1, 'squit_doradezservice_address', 'Squit XO: adres van de DoraDez-relay', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9404, -1, 'squit_use_doradezservice', 'Squit XO: documenten als inhoud via de DoraDez-relay', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9405, -1, 'squit_zav_leidend_vanuit_zav', 'Squit XO: dit programma is leidend voor het locatiedossier', 'nee', 'janee');
ALTER SEQUENCE GEN_INSTELLINGID RESTART WITH 9405;

INSERT INTO GEBIEDINST (GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE)
  SELECT 10000 + INSTELLINGID, 1, INSTELLINGID, WAARDE FROM INSTELLING WHERE INSTELLINGID BETWEEN 9403 AND 9405;

/*
  Front-office intake: the categories of the reasons a request was parked
  for (their ids are the ordinals the intake writes), and the subject's
  shadow fields in which it stores event data and escort numbers.
*/
INSERT INTO FOFOUTREDENCAT (FOFOUTREDENCATID, CATEGORIE) VALUES (0, 'Fout bij verwerking');
INSERT INTO FOFOUTREDENCAT (FOFOUTREDENCATID, CATEGORIE) VALUES (1, 'Inhoudelijk');
INSERT INTO SH_SUBJECT (SH_SUBJECTID, NAAM, ZICHTBAAR) VALUES (9501, 'Evenementdata', 0);
INSERT INTO SH_SUBJECT (SH_SUBJECTID, NAAM, ZICHTBAAR) VALUES (9502, 'Evenementbouwdata', 0);
INSERT INTO SH_SUBJECT (SH_SUBJECTID, NAAM, ZICHTBAAR) VALUES (9503, 'Evenementlocaties', 0);
INSERT INTO SH_SUBJECT (SH_SUBJECTID, NAAM, ZICHTBAAR) VALUES (9504, 'ESCORTTELEFOONNUMMER', 0);
ALTER SEQUENCE GEN_SH_SUBJECTID RESTART WITH 9504;
