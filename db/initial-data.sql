/*
  The rows a new Calvane database starts with; run after schema.sql.

  Enough for the program to start and for an administrator to log in and
  set up the installation: the structure version, area 1, one administrator
  holding every right, the product types, the work trays, every setting the
  program reads, the catalogue of rights and the reference lists an
  administrator starts from (fee kinds, establishment types, subject kinds).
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

/* The limits of every exchange with a coupling: the largest answer and the
   longest exchange, besides the no-traffic watch. */
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9406, -1, 'koppeling_max_antwoord_mb', 'Koppelingen: grootste antwoord in MB', '256', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9407, -1, 'koppeling_max_duur_seconden', 'Koppelingen: langste duur van een uitwisseling in seconden', '600', 'integer');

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
ALTER SEQUENCE GEN_INSTELLINGID RESTART WITH 9407;

INSERT INTO GEBIEDINST (GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE)
  SELECT 10000 + INSTELLINGID, 1, INSTELLINGID, WAARDE FROM INSTELLING WHERE INSTELLINGID BETWEEN 9403 AND 9405;

/*
  The groups of the settings screen: the product types' settings sit under
  them, and so do the screen's pages for sending documents and for extra
  permit conditions, which look their group up by name.
*/
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8001, -1, 'instelling_drank_en_horeca', 'Drank en horeca', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8002, -1, 'instelling_exploitatie', 'Exploitatie', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8003, -1, 'instelling_terras', 'Terrassen', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8004, -1, 'instelling_aanwezigheid', 'Aanwezigheidsvergunningen (speelautomaten)', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8005, -1, 'instelling_artikel_35_dhw', 'Tapontheffingen (artikel 35 Drank- en Horecawet)', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8006, -1, 'instelling_evenementen', 'Evenementen', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8007, -1, 'instelling_seksinrichting', 'Seksinrichtingen', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8008, -1, 'instelling_ontheffing_sluitingstijden', 'Ontheffing sluitingstijden', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8009, -1, 'instelling_growshop', 'Growshops', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8010, -1, 'instelling_speelautomatenhal', 'Speelautomatenhallen', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8011, -1, 'instelling_coffeeshop', 'Coffeeshops', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8012, -1, 'instelling_voorlopige_vergunning', 'Voorlopige vergunningen', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8013, -1, 'instelling_apv', 'Vergunningen op grond van de APV', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8014, -1, 'instelling_handhaving', 'Handhaving', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8015, -1, 'instelling_bezwaar_en_beroep', 'Bezwaar en beroep', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8016, -1, 'instelling_escortbedrijf', 'Escortbedrijven', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8017, -1, 'instelling_bijzonderheden', 'Bijzonderheden', NULL, 'hoofd');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8018, -1, 'instelling_bibob', 'Bibob', NULL, 'hoofd');

/*
  The settings of the product types, under their groups. A maximum handling
  time is read as a whole number of weeks and must be there; the others keep
  what the program does without them (switches off, texts empty).
*/
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8101, 8001, 'documentnummer', 'Voorvoegsel van het documentnummer (ook tapontheffingen)', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8102, 8001, 'artikelnummer', 'Artikelnummer van de verordening in brieven', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8103, 8001, 'dh_leges_bijhouden', 'Leges bijhouden bij het verwerken van een stap', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8104, 8001, 'verlenging_behandeltijd', 'Verlenging van de behandeltijd in weken (zaaksysteem)', '0', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8105, 8001, 'verlenging_behandeltijdparacom', 'Verlenging van de behandeltijd in weken, paracommerciële instellingen (zaaksysteem)', '0', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8106, 8001, 'thg_commercieel', 'Weken tot de hercontrole van een commercieel horecabedrijf zonder vergunning (0: geen)', '0', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8107, 8001, 'thv_commercieel', 'Weken tot de hercontrole van een commercieel horecabedrijf met vergunning (0: geen)', '0', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8108, 8001, 'thg_slijterij', 'Weken tot de hercontrole van een slijterij zonder vergunning (0: geen)', '0', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8109, 8001, 'thv_slijterij', 'Weken tot de hercontrole van een slijterij met vergunning (0: geen)', '0', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8110, 8001, 'thg_paracommercieel', 'Weken tot de hercontrole van een paracommerciële instelling zonder vergunning (0: geen)', '0', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8111, 8001, 'thv_paracommercieel', 'Weken tot de hercontrole van een paracommerciële instelling met vergunning (0: geen)', '0', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8112, 8001, 'thg_alcoholvrij', 'Weken tot de hercontrole van een alcoholvrij bedrijf zonder vergunning (0: geen)', '0', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8113, 8002, 'max_behandeltijd_ex', 'Maximale behandeltijd in weken', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8114, 8002, 'documentnummer_ex', 'Voorvoegsel van het documentnummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8115, 8002, 'artikelnummer_ex', 'Artikelnummer van de verordening in brieven', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8116, 8002, 'exploitatie_leges_bijhouden', 'Leges bijhouden bij het verwerken van een stap (ook voorlopige vergunningen en escortbedrijven)', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8117, 8002, 'oude_naamgeving_ex', 'Oude benaming van de rollen van personen', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8118, 8002, 'gebruik_bijlage_ex', 'Bijlage bij een exploitatievergunning', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8119, 8003, 'max_behandeltijd_vt', 'Maximale behandeltijd in weken', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8120, 8003, 'documentnummer_vt', 'Voorvoegsel van het documentnummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8121, 8004, 'max_behandeltijd_aw', 'Maximale behandeltijd in weken', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8122, 8004, 'documentnummer_aw', 'Voorvoegsel van het documentnummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8123, 8004, 'artikelnummer_aw', 'Artikelnummer van de verordening in brieven', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8124, 8004, 'leges_bijhouden_aw', 'Leges bijhouden bij het verwerken van een stap', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8125, 8004, 'oude_naamgeving_aw', 'Oude benaming van de rollen van personen', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8126, 8005, 'max_behandeltijd_a35', 'Maximale behandeltijd in weken', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8127, 8005, 'artikelnummer_a35', 'Artikelnummer van de verordening in brieven', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8128, 8005, 'leges_bijhouden_a35', 'Leges bijhouden bij het verwerken van een stap', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8129, 8006, 'max_behandeltijd_melding_evn', 'Maximale behandeltijd in weken van een melding', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8130, 8006, 'documentnummer_evn', 'Voorvoegsel van het documentnummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8131, 8006, 'artikelnummer_evn', 'Artikelnummer van de verordening in brieven', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8132, 8006, 'leges_bijhouden_evn', 'Leges bijhouden bij het verwerken van een stap', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8133, 8007, 'max_behandeltijd_si', 'Maximale behandeltijd in weken', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8134, 8007, 'documentnummer_si', 'Voorvoegsel van het documentnummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8135, 8007, 'artikelnummer_si', 'Artikelnummer van de verordening in brieven', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8136, 8007, 'leges_bijhouden_si', 'Leges bijhouden bij het verwerken van een stap', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8137, 8008, 'max_behandeltijd_os', 'Maximale behandeltijd in weken', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8138, 8008, 'documentnummer_os', 'Voorvoegsel van het documentnummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8139, 8008, 'artikelnummer_os', 'Artikelnummer van de verordening in brieven', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8140, 8008, 'leges_bijhouden_os', 'Leges bijhouden bij het verwerken van een stap', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8141, 8009, 'max_behandeltijd_gs', 'Maximale behandeltijd in weken', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8142, 8009, 'documentnummer_gs', 'Voorvoegsel van het documentnummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8143, 8009, 'artikelnummer_gs', 'Artikelnummer van de verordening in brieven', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8144, 8010, 'documentnummer_esh', 'Voorvoegsel van het documentnummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8145, 8010, 'artikelnummer_speelhal', 'Artikelnummer van de verordening in brieven', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8146, 8010, 'leges_bijhouden_esh', 'Leges bijhouden bij het verwerken van een stap', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8147, 8011, 'artikelnummer_cv', 'Artikelnummer van de verordening in brieven', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8148, 8012, 'max_behandeltijd_vv', 'Maximale behandeltijd in weken', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8149, 8012, 'artikelnummer_vv', 'Artikelnummer van de verordening in brieven', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8150, 8013, 'artikelnummer_apv', 'Artikelnummer van de verordening in brieven', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8151, 8013, 'oude_naamgeving_apv', 'Oude benaming van de rollen van personen', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8152, 8013, 'max_behandeltijd_kap_apv', 'Maximale behandeltijd in weken van de module "kap"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8153, 8013, 'max_behandeltijd_rest_apv', 'Maximale behandeltijd in weken van de module "rest"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8154, 8013, 'max_behandeltijd_vwk_apv', 'Maximale behandeltijd in weken van de module "vwk"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8155, 8013, 'max_behandeltijd_demo_apv', 'Maximale behandeltijd in weken van de module "demo"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8156, 8013, 'max_behandeltijd_prom_apv', 'Maximale behandeltijd in weken van de module "prom"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8157, 8013, 'max_behandeltijd_lcht_apv', 'Maximale behandeltijd in weken van de module "lcht"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8158, 8013, 'max_behandeltijd_stpl_apv', 'Maximale behandeltijd in weken van de module "stpl"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8159, 8013, 'max_behandeltijd_vnt_apv', 'Maximale behandeltijd in weken van de module "vnt"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8160, 8013, 'max_behandeltijd_tras_apv', 'Maximale behandeltijd in weken van de module "tras"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8161, 8013, 'max_behandeltijd_rclm_apv', 'Maximale behandeltijd in weken van de module "rclm"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8162, 8013, 'max_behandeltijd_kans_apv', 'Maximale behandeltijd in weken van de module "kans"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8163, 8013, 'max_behandeltijd_lgpl_apv', 'Maximale behandeltijd in weken van de module "lgpl"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8164, 8013, 'max_behandeltijd_pvow_apv', 'Maximale behandeltijd in weken van de module "pvow"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8165, 8013, 'max_behandeltijd_nzml_apv', 'Maximale behandeltijd in weken van de module "nzml"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8166, 8013, 'max_behandeltijd_gld_apv', 'Maximale behandeltijd in weken van de module "gld"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8167, 8013, 'max_behandeltijd_prkr_apv', 'Maximale behandeltijd in weken van de module "prkr"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8168, 8013, 'max_behandeltijd_vrkr_apv', 'Maximale behandeltijd in weken van de module "vrkr"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8169, 8013, 'max_behandeltijd_brnd_apv', 'Maximale behandeltijd in weken van de module "brnd"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8170, 8013, 'max_behandeltijd_wnkl_apv', 'Maximale behandeltijd in weken van de module "wnkl"', '8', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8171, 8014, 'documentnummer_hh', 'Voorvoegsel van het documentnummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8172, 8015, 'documentnummer_bzb', 'Voorvoegsel van het documentnummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8173, 8016, 'artikelnummer_escort', 'Artikelnummer van de verordening in brieven', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8174, 8017, 'max_behandeltijd_incf_bz', 'Maximale behandeltijd in weken van een incident', '8', 'integer');
/* The machines' base amount has the fixed id by which the fee window reads it. */
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (1907, 8004, 'basisbedrag_aw', 'Basisbedrag in euro van de leges voor speelautomaten', '0', 'float');

/*
  The settings of the whole program. Switches that the program tests for
  "nee" start at "ja" and the others at "nee", so that each behaves as the
  program did without the row. The re-inspection switch has the fixed id
  through which the settings screen undoes it.
*/
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (313, -1, 'signaleer_hercontrole', 'Hercontrole signaleren bij alle bedrijven', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8201, -1, 'bronbestanden', 'Map met de sjablonen van brieven en de formulieren', '', 'folder');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8202, -1, 'doelbestanden', 'Map waarin de gemaakte brieven komen', '', 'folder');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8203, -1, 'gebruik_nieuwe_produktiemethode', 'Brieven maken met het externe programma', '', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8204, -1, 'gebruik_van_docx_extensie', 'Sjablonen van brieven zijn .docx-bestanden', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8205, -1, 'melding_ms_word_sluiten', 'Vragen de tekstverwerker te sluiten voor een brief gemaakt wordt', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8206, -1, 'vraag_documentnummer_per_brief', 'Documentnummer vragen bij elke brief', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8207, -1, 'overschrijf_usedot', 'Sjabloon dat in plaats van het genoemde sjabloon gebruikt wordt', '', 'filename');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8208, -1, 'temp_directory', 'Map voor tijdelijke bestanden (leeg: de eigen map van de gebruiker)', '', 'folder');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8209, -1, 'log_verwijderen_na', 'Logbestanden verwijderen na dit aantal dagen (0: nooit)', '0', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8210, -1, 'datumformaat', 'Notatie van datums in overzichten (leeg: de standaardnotatie)', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8211, -1, 'gemeenteplaats', 'Plaatsnaam van de gemeente, voorgesteld bij een nieuw bedrijf', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8212, -1, 'toevoegen_documenten', 'Map die geopend wordt bij het toevoegen van documenten', '', 'folder');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8213, -1, 'knip_externe_documenten', 'Toegevoegde documenten verplaatsen in plaats van kopiëren', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8214, -1, 'altijd_product_doc_toevoegen', 'Bij een nieuw document altijd het product kiezen', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8215, -1, 'doc_toevoegen_in_aanvraag', 'Documenten alleen toevoegen tijdens een aanvraag', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8216, -1, 'inbox_adviesaanvragen_doorzoeken', 'De map met antwoorden op adviesaanvragen doorzoeken', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8217, -1, 'importeer_toegevoegde_vergunning', 'Een toegevoegd vergunningsbestand in het dossier kopiëren', 'ja', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8218, -1, 'forceer_openen_pdf', 'PDF-bestanden openen met het eigen programma', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8219, -1, 'pdf_viewer', 'Programma voor PDF-bestanden', '', 'filename');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8220, -1, 'forceer_openen_tif', 'TIF-bestanden openen met het eigen programma', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8221, -1, 'tif_viewer', 'Programma voor TIF-bestanden', '', 'filename');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8222, -1, 'forceer_openen_msg', 'MSG-bestanden openen met het eigen programma', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8223, -1, 'msg_viewer', 'Programma voor MSG-bestanden', '', 'filename');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8224, -1, 'open_word_met_ole', 'Formulieren in de tekstverwerker openen', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8225, -1, 'conversietool', 'Programma voor de omzetting naar PDF (pdf-xchange of leeg)', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8226, -1, 'locatie_pdfcreator', 'Programma voor de omzetting naar PDF (leeg: LibreOffice)', '', 'filename');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8227, -1, 'pdfcreatie_temp_directory', 'Map voor de omzetting naar PDF', '', 'folder');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8228, -1, 'pdfcreatie_bewaar_origineel', 'Het origineel bewaren na de omzetting naar PDF', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8229, -1, 'alleen_beh_instantie_adm', 'Alleen beheerders beheren de instanties', 'ja', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8230, -1, 'alleen_beh_stadsdeel_adm', 'Alleen beheerders beheren gebieden en stadsdelen', 'ja', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8231, -1, 'alleen_beh_subjectsoort_adm', 'Alleen beheerders beheren de subjectsoorten', 'ja', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8232, -1, 'alleen_vegen_adm', 'Alleen beheerders verwijderen subjecten en legen de prullenbak', 'ja', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8233, -1, 'alleen_doc_vegen_adm', 'Alleen beheerders verwijderen documenten', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8234, -1, 'alleen_leges_adm', 'Alleen beheerders wijzigen leges', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8235, -1, 'alleen_vrijgeven_adm', 'Alleen beheerders geven geblokkeerde subjecten vrij', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8236, -1, 'bronbestanden_als_gebruiker', 'Gebruikers mogen de sjablonen van brieven openen', 'ja', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8237, -1, 'wachtwoord_bedrijf', 'Wachtwoord vragen bij het openen van een bedrijf', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8238, -1, 'aanpassen_vergunning_digdos', 'Vergunningen aanpassen in het digitale dossier', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8239, -1, 'overzicht_met_vergunning', 'Overzicht met vergunning in het digitale dossier', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8240, -1, 'toon_rechtspersoon', 'Rechtspersonen tonen in het digitale dossier', 'ja', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8241, -1, 'toon_altijd_besluit', 'Altijd het besluit tonen in het zaakoverzicht', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8242, -1, 'toon_aanschrijfnaam', 'Aanschrijfnaam van personen tonen', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8243, -1, 'toon_gebied_ipv_plaats', 'Gebied tonen in plaats van plaats', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8244, -1, 'toon_stadsdeel_ipv_plaats', 'Stadsdeel tonen in plaats van plaats', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8245, -1, 'onthoud_personen', 'Personen bewaren als hun subject verwijderd wordt', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8246, -1, 'meld_te_lage_hoogte', 'Waarschuwen bij een te lage hoogte van een lokaliteit', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8247, -1, 'max_melding', 'Maximum aantal meldingen per jaar (activiteitenbesluit)', '-1', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8248, -1, 'max_ontheffing', 'Maximum aantal ontheffingen per jaar (activiteitenbesluit)', '-1', 'integer');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8249, -1, 'zsdms_externe_url_zaak', 'ZS-DMS: adres om een zaak te openen', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8250, -1, 'zsdms_service_temp', 'ZS-DMS: logmap in servicemodus', '', 'folder');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8251, -1, 'alleen_vrg_vegen_adm', 'Alleen beheerders verwijderen vergunningen', 'nee', 'janee');

/*
  The model folders, the registration numbers and the step frame's switches;
  the first start fills in the model folders of the sample.
*/
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9301, -1, 'kennisbestanden', 'Map met de stapmodellen', '', 'folder');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9302, -1, 'apvbestanden', 'Map met de stapmodellen van de APV', '', 'folder');

/*
  Registration numbers: the proposals, empty until the municipality sets its
  pattern, sit under their product type's group.
*/
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9303, 8001, 'regnummervoorstel', 'Voorstel registratienummer drank en horeca', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9304, 8002, 'regnummervoorstel_ex', 'Voorstel registratienummer exploitatie', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9305, 8003, 'regnummervoorstel_vt', 'Voorstel registratienummer terrassen', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9306, -1, 'lengte_registratienummer', 'Aantal cijfers van het subjectnummer in een registratienummer (0: zoveel als nodig)', '0', 'integer');

/* The step frame's switches, off. */
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9307, -1, 'koppeling_stratentabel', 'Adressen opzoeken in de stratentabel', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9308, -1, 'gba_koppeling_aan', 'Personen opzoeken in de persoonsregistratie', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9309, -1, 'eigenaar_dynamisch', 'Wie een stap uitvoert wordt behandelaar van het proces', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (9310, -1, 'zakenmagazijn_koppeling', 'Afgehandelde zaken melden aan het zakenmagazijn', 'nee', 'janee');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8175, 8004, 'regnummervoorstel_aw', 'Voorstel registratienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8176, 8005, 'regnummervoorstel_a35', 'Voorstel registratienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8177, 8006, 'regnummervoorstel_evn', 'Voorstel registratienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8178, 8007, 'regnummervoorstel_si', 'Voorstel registratienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8179, 8008, 'regnummervoorstel_os', 'Voorstel registratienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8180, 8009, 'regnummervoorstel_gs', 'Voorstel registratienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8181, 8010, 'regnummervoorstel_esh', 'Voorstel registratienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8182, 8011, 'regnummervoorstel_cv', 'Voorstel registratienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8183, 8012, 'regnummervoorstel_vv', 'Voorstel registratienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8184, 8013, 'regnummervoorstel_apv', 'Voorstel registratienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8185, 8014, 'regnummervoorstel_hh', 'Voorstel registratienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8186, 8015, 'regnummervoorstel_bzb', 'Voorstel registratienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8187, 8016, 'regnummervoorstel_escort', 'Voorstel registratienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8188, 8017, 'regnummervoorstel_bz', 'Voorstel registratienummer', '', 'string');
INSERT INTO INSTELLING (INSTELLINGID, PAPAID, NAAM, BESCHRIJVING, WAARDE, TYPEWAARDE)
  VALUES (8189, 8018, 'regnummervoorstel_bb', 'Voorstel registratienummer', '', 'string');
INSERT INTO GEBIEDINST (GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE)
  SELECT 10000 + INSTELLINGID, 1, INSTELLINGID, WAARDE FROM INSTELLING WHERE INSTELLINGID BETWEEN 9301 AND 9310;

INSERT INTO GEBIEDINST (GEBIEDINSTID, GEBIEDNR, INSTELLINGNR, WAARDE)
  SELECT 10000 + INSTELLINGID, 1, INSTELLINGID, WAARDE FROM INSTELLING
  WHERE INSTELLINGID BETWEEN 8001 AND 8251 OR INSTELLINGID IN (313, 1907);

/*
  The catalogue of rights: one row for every page right the program checks,
  described by the page's caption (unique within its list, as the users
  dialog finds a right by its text when it saves). "ba" + page number: the
  pages of the company entry; "bt" + page tag: the company dossier; "pt" +
  page tag: the person dossier; "pa" + page number: the person dialog; bt27
  and pt13 let the enforcement processes of a company or a person show in
  its dossier. Process rights ("<model>.mdlwf") come with the process models.
*/
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ba0', 'Status');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ba1', 'KvK');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ba2', 'Vergunningen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ba3', 'Adres');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ba4', 'Memo');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ba5', 'Beschrijving');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ba6', 'Betrokkenen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ba7', 'Lokaliteit');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ba8', 'Terras');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ba9', 'Openingstijden');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ba10', 'Schenktijden');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ba11', 'Automaten');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ba12', 'Extra info');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('ba13', 'Pandeigenaars');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt0', 'Overzicht - vergunning');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt1', 'Overzicht');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt2', 'Documenten');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt3', 'Bedrijf');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt4', 'Leidinggevenden');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt5', 'Lokaliteiten');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt6', 'Terrassen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt7', 'Automaten');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt8', 'Beschrijving');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt9', 'Openingstijden');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt10', 'Schenktijden');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt11', 'Politieteam');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt12', 'Vergunningen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt13', 'Ontheffingen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt14', 'Last onder dwangsom');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt15', 'Leges');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt16', 'Meldingen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt17', 'Bijzonderheden');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt18', 'Extra info');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt19', 'Zaak');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt20', 'Geschiedenis');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt21', 'Bibob');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt22', 'Handhaving');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt23', 'Pandeigenaar');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt24', 'Toezicht');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt25', 'Bezwaar en beroep');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt26', 'Bestuurlijke maatregelen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('bt27', 'Handhavingsprocessen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pt0', 'Overzicht');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pt1', 'Vergunningen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pt2', 'Documenten');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pt3', 'Leidinggevenden');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pt4', 'Bijzonderheden');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pt5', 'Geschiedenis');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pt6', 'Last onder dwangsom');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pt7', 'Ontheffingen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pt8', 'Leges');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pt9', 'Extra info');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pt10', 'Zaak');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pt11', 'Bezwaar en beroep');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pt12', 'Bestuurlijke maatregelen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pt13', 'Handhavingsprocessen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pa0', 'Algemeen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pa1', 'Vergunningen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pa2', 'Memo');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pa3', 'Betrokkenen');
INSERT INTO ONDERDEEL (ONDERDEELID, BESCHRIJVING) VALUES ('pa4', 'Extra info');

/* The administrator holds every right of the catalogue. */
INSERT INTO GEBRUIKERRECHTEN (GEBRUIKERNR, ONDERDEELNR, STATUS) SELECT 1, ONDERDEELID, 1 FROM ONDERDEEL;

/*
  Fee kinds: the fee editor lists the product types that have them. Kind 0
  of the presence permits is what their renewal charges per machine.
  Bye-law modules get their first kind when the editor first shows them.
*/
INSERT INTO LEGESNAAM (PRODUKTTYPENR, APVMODULENR, SOORTLEGES, NAAM) VALUES (1, -1, 0, 'Drank- en horecavergunning');
INSERT INTO LEGESNAAM (PRODUKTTYPENR, APVMODULENR, SOORTLEGES, NAAM) VALUES (1, -1, 1, 'Wijziging leidinggevenden');
INSERT INTO LEGESNAAM (PRODUKTTYPENR, APVMODULENR, SOORTLEGES, NAAM) VALUES (3, -1, 0, 'Exploitatievergunning');
INSERT INTO LEGESNAAM (PRODUKTTYPENR, APVMODULENR, SOORTLEGES, NAAM) VALUES (4, -1, 0, 'Terrasvergunning');
INSERT INTO LEGESNAAM (PRODUKTTYPENR, APVMODULENR, SOORTLEGES, NAAM) VALUES (5, -1, 0, 'Aanwezigheidsvergunning per speelautomaat');

/* Establishment types, for the documents an application must come with. */
INSERT INTO INSTBEDRIJFTYPE (INSTBEDRIJFTYPEID, BESCHRIJVING) VALUES (1, 'Horecabedrijf');
INSERT INTO INSTBEDRIJFTYPE (INSTBEDRIJFTYPEID, BESCHRIJVING) VALUES (2, 'Slijtersbedrijf');
INSERT INTO INSTBEDRIJFTYPE (INSTBEDRIJFTYPEID, BESCHRIJVING) VALUES (3, 'Paracommerciële instelling');
INSERT INTO INSTBEDRIJFTYPE (INSTBEDRIJFTYPEID, BESCHRIJVING) VALUES (4, 'Alcoholvrij bedrijf');
ALTER SEQUENCE GEN_INSTBEDRIJFTYPEID RESTART WITH 4;

/* Kinds of subject: every new person subject takes "Persoon". */
INSERT INTO SUBJECTSOORT (SUBJECTSOORTID, BESCHRIJVING) VALUES (1, 'Horeca');
INSERT INTO SUBJECTSOORT (SUBJECTSOORTID, BESCHRIJVING) VALUES (2, 'Persoon');
ALTER SEQUENCE GEN_SUBJECTSOORTID RESTART WITH 2;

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
